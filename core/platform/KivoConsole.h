#pragma once

#include <iosfwd>
#include <mutex>
#include <streambuf>
#include <string>
#include <string_view>

namespace kivo {

// The process console the backend client writes its progress lines to (standard output). In debug mode
// the wrapper redirects it into the engine log.
class KivoConsole {
 public:
  // One whole line per call, so lines of different threads never mix.
  static void WriteLine(std::string_view text);
};

// Collects written text and logs it at information level as "[CONSOLE] " + text whenever a write ends
// with a line feed. Thread-safe.
class LogTextWriter final : public std::streambuf {
 protected:
  int_type overflow(int_type ch) override;
  std::streamsize xsputn(const char* s, std::streamsize n) override;

 private:
  void Append(const char* s, size_t n);
  std::mutex _mutex;
  std::string _buffer;
};

// Replaces standard output and standard error by one LogTextWriter; Restore puts them back.
class SystemConsoleRedirector {
 public:
  static void Redirect();
  static void Restore();
  static bool IsRedirected();
};

}  // namespace kivo
