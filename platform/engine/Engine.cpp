/*
 * Sets up and tears down an engine, tracks which one is current, and turns log entries into
 * messages for listeners. Each new engine becomes current and remembers the one before, so nested
 * engines must be destroyed in reverse order of creation. Log entries from any thread enter a
 * queue guarded by a mutex, and only the main thread, the one that built the engine, raises them.
 */
#include "platform/engine/Engine.h"

#include <atomic>

#include "platform/engine/Log.h"

namespace engine {
namespace {

Engine* g_current = nullptr;
uint64_t g_hierarchyRevision = 1;
// Starts at 1 because System<T>() uses 0 for "no engine known yet", so its cache cannot match a
// real engine by accident.
std::atomic<uint64_t> g_nextEngineSerial{1};

}  // namespace

Engine::Engine()
    : _serial(g_nextEngineSerial++),
      _clock(std::make_unique<FixedStepClock>()),
      _active(std::make_unique<Scene>("Untitled", -1)),
      _kept(std::make_unique<Scene>("DontDestroyOnLoad", -1, Scene::Kind::KeptAcrossLoads)),
      _templates(std::make_unique<Scene>("Templates", -1, Scene::Kind::Templates)) {
  _active->SetLoaded(true);
  _kept->SetLoaded(true);
  _previous = g_current;
  g_current = this;
  _mainThread = std::this_thread::get_id();
  _logListener = Log::AddListener([this](const LogEntry& e) { QueueLogLine(e); });
}

Engine::~Engine() {
  // The listener captures this engine, so it must be gone before the members it writes to are.
  Log::RemoveListener(_logListener);
  // Objects go first: their destroy hooks may still reach systems and the engine.
  for (Scene* s : {_active.get(), _kept.get(), _templates.get()}) {
    // A copy, because destroying a root may change the scene's own list during the walk.
    auto roots = s->roots();
    for (auto* r : roots) Destroy(*r);
  }
  for (auto& e : _routines)
    if (e.handle) e.handle.destroy();
  _routines.clear();
  _systems.clear();
  // Restored last, so that hooks and destructors run above still find this engine through
  // Current().
  g_current = _previous;
}

Engine& Engine::Current() {
  // Needs a living engine; callers that may run without one ask HasCurrent() first.
  return *g_current;
}
bool Engine::HasCurrent() {
  return g_current != nullptr;
}
uint64_t Engine::hierarchyRevision() {
  return g_hierarchyRevision;
}
void Engine::HierarchyChanged() {
  ++g_hierarchyRevision;
}

// Names the hook and component in place of a stack trace, which a caught C++ exception does not
// carry.
void Engine::ReportThrow(const Component& c, const char* hook, const char* what) {
  Log::Exception(std::string("[ENGINE] ") + hook + " of '" + c.name() + "' threw: " + what,
                 std::string("  at ") + hook + " of '" + c.name() + "'");
}

// --- Log messages -------------------------------------------------------------------------------

void Engine::QueueLogLine(const LogEntry& entry) {
  {
    std::lock_guard lock(_logMutex);
    _logLines.push_back(entry);
  }
  // A line written by a listener of the message waits until that listener returns.
  if (std::this_thread::get_id() == _mainThread && !_raisingLog) RaiseLogLines();
}

void Engine::RaiseLogLines() {
  _raisingLog = true;
  for (;;) {
    std::vector<LogEntry> lines;
    {
      // Held only for the swap: a listener that logs comes back through QueueLogLine and would
      // deadlock if the mutex were still locked. Its new line is picked up by the next round of
      // the outer loop.
      std::lock_guard lock(_logMutex);
      lines.swap(_logLines);
    }
    if (lines.empty()) break;
    for (const auto& e : lines) {
      LogType type = e.exception                    ? LogType::Exception
                     : e.level == LogLevel::Error   ? LogType::Error
                     : e.level == LogLevel::Warning ? LogType::Warning
                                                    : LogType::Log;
      // A throwing listener must not take the log down with it, nor log about itself in a loop.
      try {
        _logMessage.Raise(e.text, e.stackTrace, type);
      } catch (...) {
      }
    }
  }
  _raisingLog = false;
}

}  // namespace engine
