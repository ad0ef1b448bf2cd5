#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
  LogLevel level;
  std::string text;
  bool exception = false;  // a throw caught at a boundary (written at error level)
  std::string stackTrace;
};

// The engine log. Every part writes its lines here with its bracketed tag already in the text;
// listeners see each line (on the writing thread). Thread-safe.
class Log {
 public:
  using Listener = std::function<void(const LogEntry&)>;

  static void Info(std::string_view text) { Write(LogLevel::Info, text); }
  static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
  static void Error(std::string_view text) { Write(LogLevel::Error, text); }
  static void Write(LogLevel level, std::string_view text);
  // A throw caught at a boundary: an error line that says where it was caught.
  static void Exception(std::string_view text, std::string_view where);

  // Returns a key for RemoveListener.
  static int AddListener(Listener listener);
  // Once it returns, the listener runs on no thread (a call under way elsewhere is waited for).
  static void RemoveListener(int key);

  // Lines also go to stderr when set (the app sets it for --verbose); off by default.
  static void SetEcho(bool echo);
  static const char* LevelName(LogLevel level);

 private:
  static void Emit(const LogEntry& entry);
};

// Collects every line written while it lives; for tests.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<LogEntry> Entries() const;
  bool Contains(std::string_view fragment) const;
  bool Contains(LogLevel level, std::string_view fragment) const;
  size_t Count(std::string_view fragment) const;
  std::string Joined() const;
  void Clear();

 private:
  mutable std::mutex _mutex;
  std::vector<LogEntry> _entries;
  int _key;
};

}  // namespace engine
