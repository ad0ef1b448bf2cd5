/*
 * Runs posted callbacks on the main thread once their delay has passed. Posts land in the inbox;
 * Update counts down the entries it already holds, runs those that are due, and then collects the
 * inbox.
 */
#include "core/KivoMainThreadHost.h"

#include <cxxabi.h>

#include <cstdlib>
#include <exception>
#include <string>
#include <typeinfo>

#include "platform/engine/Log.h"
#include "platform/engine/Time.h"

namespace kivo {

// Since std::exception is polymorphic, typeid yields the thrown type: a std::runtime_error holding
// "x" gives "std::runtime_error: x".
std::string ExceptionFullText(const std::exception& e) {
  const char* mangled = typeid(e).name();
  int status = 0;
  char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string type = (status == 0 && demangled) ? demangled : mangled;
  std::free(demangled);  // NOLINT: the demangler hands out malloc'd text
  return type + ": " + e.what();
}

void KivoMainThreadHost::AddMainThreadCallback(std::function<void()> action, float delay, bool useScaledTime) {
  if (!action) return;
  _inbox->Post(MainThreadCallback{delay, useScaledTime, std::move(action)});
}

engine::RoutineId KivoMainThreadHost::DoAfter(std::function<bool()> condition, std::function<void()> callback) {
  auto routine = [](std::function<bool()> cond, std::function<void()> cb) -> engine::Routine {
    co_await engine::WaitUntil(std::move(cond));
    if (cb) cb();
  };
  return StartCoroutine(routine(std::move(condition), std::move(callback)));
}

void KivoMainThreadHost::ReportThrow(const char* message, const char* fullText) {
  // No stack trace is kept for a C++ exception; the slot stays empty.
  engine::Log::Info(std::string("[KIVO-PLATFORM] Error: ") + message + ", Stack Trace: \n" + fullText);
}

void KivoMainThreadHost::Update() {
  _executedCount = 0;
  if (!_callbackList.empty()) {
    const float scaled = engine::Time::deltaTime();
    const float unscaled = engine::Time::unscaledDeltaTime();
    _kept.clear();
    // Entries are moved out first: an action may post (into the inbox) but never touches this list.
    for (auto& entry : _callbackList) {
      // With frames of 0.02, a delay of 0.05 falls to 0.03, 0.01 and -0.01, so it runs on the
      // third countdown.
      entry._delay -= entry._useScaledTime ? scaled : unscaled;
      if (entry._delay > 0.0f) {
        _kept.push_back(std::move(entry));
        continue;
      }
      ++_executedCount;
      // Caught per entry, so one failing action neither stops the others nor skips the swap that
      // saves the waiting entries.
      try {
        entry._action();
      } catch (const std::exception& e) {
        ReportThrow(e.what(), ExceptionFullText(e).c_str());
      } catch (...) {
        ReportThrow("unknown exception", "unknown exception");
      }
    }
    _callbackList.swap(_kept);
    _kept.clear();
  }
  // Collected last, so an action that posts itself again waits for the next Update instead of
  // looping here.
  _inbox->MoveInto(_callbackList);
}

void KivoMainThreadHost::OnApplicationQuit() {
  SetIsPaused(true);
  _applicationQuitting.Raise();
}

void KivoMainThreadHost::SetIsPaused(bool paused) {
  if (_isPaused == paused) return;
  // Set before raising, so handlers see the new state.
  _isPaused = paused;
  _pauseStatusChanged.Raise(paused);
}

}  // namespace kivo
