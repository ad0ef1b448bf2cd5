/*
 * Passes each log line to the registered listeners on the thread that wrote it, and to stderr when
 * echo is on. Write and Exception build an entry and hand it to Emit, which walks a snapshot of
 * the listener list. Adding or removing a listener swaps in a new list under g_mutex, so an Emit
 * under way keeps the list it started with. LogCapture is one such listener, storing entries under
 * its own mutex.
 */
#include "platform/engine/Log.h"

#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>

namespace engine {
namespace {

// A listener runs under its sink's lock, and removing it takes that lock: once RemoveListener has
// returned, no thread is still inside the listener, so its owner may go. Recursive, so that a listener
// may log or remove itself.
struct SinkState {
  std::recursive_mutex mutex;
  // Guarded by mutex. An Emit that took its snapshot before the removal still reaches this sink,
  // and this flag makes it skip the call.
  bool removed = false;
  Log::Listener listener;
};

struct Sink {
  int key;
  std::shared_ptr<SinkState> state;
};

std::mutex g_mutex;
std::shared_ptr<const std::vector<Sink>> g_sinks = std::make_shared<std::vector<Sink>>();
int g_nextKey = 1;
std::atomic<bool> g_echo{false};

std::shared_ptr<const std::vector<Sink>> Current() {
  std::lock_guard lock(g_mutex);
  return g_sinks;
}

}  // namespace

const char* Log::LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "?";
}

void Log::Write(LogLevel level, std::string_view text) {
  Emit(LogEntry{level, std::string(text), false, {}});
}

void Log::Exception(std::string_view text, std::string_view where) {
  Emit(LogEntry{LogLevel::Error, std::string(text), true, std::string(where)});
}

void Log::Emit(const LogEntry& entry) {
  if (g_echo.load(std::memory_order_relaxed)) {
    std::fprintf(stderr, "[%s] %s\n", LevelName(entry.level), entry.text.c_str());
  }
  // g_mutex is released again before any listener runs, so a listener can log or call AddListener
  // without blocking on it.
  auto sinks = Current();
  for (const auto& sink : *sinks) {
    std::lock_guard lock(sink.state->mutex);
    if (!sink.state->removed) sink.state->listener(entry);
  }
}

int Log::AddListener(Listener listener) {
  std::lock_guard lock(g_mutex);
  auto next = std::make_shared<std::vector<Sink>>(*g_sinks);
  int key = g_nextKey++;
  auto state = std::make_shared<SinkState>();
  state->listener = std::move(listener);
  next->push_back({key, std::move(state)});
  g_sinks = std::move(next);
  return key;
}

void Log::RemoveListener(int key) {
  std::shared_ptr<SinkState> state;
  {
    // Released before the wait on the sink below: a listener under way may itself log, which needs
    // g_mutex.
    std::lock_guard lock(g_mutex);
    auto next = std::make_shared<std::vector<Sink>>(*g_sinks);
    for (const auto& s : *next)
      if (s.key == key) state = s.state;
    std::erase_if(*next, [key](const Sink& s) { return s.key == key; });
    g_sinks = std::move(next);
  }
  // An unknown key, or one already removed, leaves nothing to wait for.
  if (!state) return;
  std::lock_guard lock(state->mutex);  // waits for a call under way on another thread
  state->removed = true;
}

void Log::SetEcho(bool echo) { g_echo = echo; }

LogCapture::LogCapture() {
  _key = Log::AddListener([this](const LogEntry& e) {
    std::lock_guard lock(_mutex);
    _entries.push_back(e);
  });
}

// Unregisters while the members still exist; after this no thread can push into _entries through
// the captured pointer.
LogCapture::~LogCapture() { Log::RemoveListener(_key); }

std::vector<LogEntry> LogCapture::Entries() const {
  std::lock_guard lock(_mutex);
  return _entries;
}

// Takes no lock here, because Count locks _mutex itself and that mutex is not recursive.
bool LogCapture::Contains(std::string_view fragment) const { return Count(fragment) > 0; }

bool LogCapture::Contains(LogLevel level, std::string_view fragment) const {
  std::lock_guard lock(_mutex);
  for (const auto& e : _entries)
    if (e.level == level && e.text.find(fragment) != std::string::npos) return true;
  return false;
}

// Counts entries, not occurrences: "ab" in the single line "abab" adds one. An empty fragment
// matches every entry.
size_t LogCapture::Count(std::string_view fragment) const {
  std::lock_guard lock(_mutex);
  size_t n = 0;
  for (const auto& e : _entries)
    if (e.text.find(fragment) != std::string::npos) ++n;
  return n;
}

std::string LogCapture::Joined() const {
  std::lock_guard lock(_mutex);
  std::string out;
  for (const auto& e : _entries) {
    out += e.text;
    out += '\n';
  }
  return out;
}

void LogCapture::Clear() {
  std::lock_guard lock(_mutex);
  _entries.clear();
}

}  // namespace engine
