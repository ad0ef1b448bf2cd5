#include "core/platform/KivoConsole.h"

#include <iostream>
#include <memory>

#include "platform/engine/Log.h"

namespace kivo {
namespace {

struct Redirection {
  std::mutex mutex;
  // Kept for the whole run once made: a thread still writing after Restore must not meet a freed buffer.
  std::unique_ptr<LogTextWriter> writer;
  bool active = false;
  std::streambuf* out = nullptr;
  std::streambuf* err = nullptr;
  // At process exit the standard streams are flushed after this goes: give them their own buffers back.
  ~Redirection() {
    if (!active) return;
    std::cout.rdbuf(out);
    std::cerr.rdbuf(err);
  }
};

Redirection& State() {
  static Redirection r;
  return r;
}

}  // namespace

void KivoConsole::WriteLine(std::string_view text) {
  std::string line(text);
  line.push_back('\n');
  std::cout.write(line.data(), static_cast<std::streamsize>(line.size()));
  std::cout.flush();
}

LogTextWriter::int_type LogTextWriter::overflow(int_type ch) {
  if (traits_type::eq_int_type(ch, traits_type::eof())) return traits_type::not_eof(ch);
  char c = traits_type::to_char_type(ch);
  Append(&c, 1);
  return ch;
}

std::streamsize LogTextWriter::xsputn(const char* s, std::streamsize n) {
  Append(s, static_cast<size_t>(n));
  return n;
}

void LogTextWriter::Append(const char* s, size_t n) {
  if (n == 0) return;
  std::string flushed;
  {
    std::lock_guard lock(_mutex);
    _buffer.append(s, n);
    if (s[n - 1] != '\n') return;
    flushed.swap(_buffer);
  }
  flushed.pop_back();  // the log keeps lines without their line feed
  engine::Log::Info("[CONSOLE] " + flushed);
}

void SystemConsoleRedirector::Redirect() {
  auto& r = State();
  std::lock_guard lock(r.mutex);
  if (r.active) return;
  if (!r.writer) r.writer = std::make_unique<LogTextWriter>();
  r.active = true;
  r.out = std::cout.rdbuf(r.writer.get());
  r.err = std::cerr.rdbuf(r.writer.get());
}

void SystemConsoleRedirector::Restore() {
  auto& r = State();
  std::lock_guard lock(r.mutex);
  if (!r.active) return;
  std::cout.rdbuf(r.out);
  std::cerr.rdbuf(r.err);
  r.active = false;
}

bool SystemConsoleRedirector::IsRedirected() {
  auto& r = State();
  std::lock_guard lock(r.mutex);
  return r.active;
}

}  // namespace kivo
