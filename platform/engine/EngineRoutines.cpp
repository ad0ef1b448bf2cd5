/*
 * Runs coroutines and delayed method calls on behalf of components. StartRoutine and Invoke add
 * entries to _routines and _invokes, and RunRoutines and RunInvokes work through them. Stopping or
 * cancelling marks an entry, and the run functions erase marked entries at their end. User code
 * called from here may start or stop more, so entries are found again by id or index after such
 * calls instead of being held by reference.
 */
#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/EngineInternal.h"
#include "platform/engine/Log.h"

namespace engine {

using internal::kTimeSlack;

// --- Routines and delayed calls -----------------------------------------------------------------

RoutineId Engine::StartRoutine(Component& owner, Routine routine) {
  // Zero tells the caller that nothing was started.
  if (!routine.Valid()) return 0;
  if (!owner.HasGameObject() || !owner.gameObject().activeInHierarchy() || owner.life().destroyed) {
    Log::Error("[ENGINE] Coroutine couldn't be started because '" + owner.name() + "' is inactive");
    return 0;
  }
  RoutineId id = _nextRoutineId++;
  _routines.push_back({id, Ref<Component>(&owner), &owner, routine.Release()});
  // The handle is copied out, because the routine may start others and make _routines reallocate.
  Routine::Handle h = _routines.back().handle;
  _runningRoutines.push_back(id);
  Routine::Begin(h);
  _runningRoutines.pop_back();
  for (auto& e : _routines) {
    if (e.id != id) continue;
    // Covers a routine that finished in its first stretch or stopped itself there; its frame can
    // be destroyed now that it is no longer executing.
    if (e.stopped || h.done()) {
      if (e.handle) e.handle.destroy();
      e.handle = {};
      e.stopped = true;
    }
    break;
  }
  return id;
}

void Engine::StopRoutine(RoutineId id) {
  for (auto& e : _routines) {
    if (e.id != id || e.stopped) continue;
    e.stopped = true;
    // A coroutine frame must not be destroyed while it executes. A running one is only marked, and
    // the function that resumed it destroys the frame afterwards.
    bool running = std::find(_runningRoutines.begin(), _runningRoutines.end(), id) != _runningRoutines.end();
    if (!running && e.handle) {
      e.handle.destroy();
      e.handle = {};
    }
  }
}

void Engine::StopRoutines(const Component& owner) {
  std::vector<RoutineId> ids;
  for (auto& e : _routines)
    if (e.ownerKey == &owner && !e.stopped) ids.push_back(e.id);
  for (auto id : ids) StopRoutine(id);
}

void Engine::RunRoutines() {
  double scaled = _time.time;
  double real = _time.unscaledTime;
  int64_t frame = _time.frameCount;
  // The count is fixed here, so routines started during this pass get their first tick in the next
  // one.
  size_t n = _routines.size();
  for (size_t i = 0; i < n; ++i) {
    if (_routines[i].stopped) continue;
    Component* owner = _routines[i].owner.get();
    if (!owner) {
      StopRoutine(_routines[i].id);
      continue;
    }
    // The routine is paused, not stopped, and goes on once its owner is dispatchable again.
    if (!Dispatchable(*owner)) continue;
    RoutineId id = _routines[i].id;
    Routine::Handle h = _routines[i].handle;
    _runningRoutines.push_back(id);
    bool alive = Routine::Tick(h, scaled, real, frame);
    _runningRoutines.pop_back();
    auto& e = _routines[i];
    if (!alive || e.stopped) {
      if (e.handle) e.handle.destroy();
      e.handle = {};
      e.stopped = true;
    }
  }
  // Erasing shifts indices, so it waits until no routine is running, as an outer call may still be
  // looping.
  if (_runningRoutines.empty()) std::erase_if(_routines, [](const RoutineEntry& e) { return e.stopped; });
}

void Engine::Invoke(Component& owner, std::string_view method, double delay, double repeat) {
  // At time 10, a delay of 2 and a repeat of 0.5 give 12 and then 12.5. A repeat of zero or less
  // is stored as -1, meaning a single call.
  _invokes.push_back({_nextInvokeId++, Ref<Component>(&owner), &owner, std::string(method),
                      _time.time + std::max(0.0, delay), repeat > 0.0 ? repeat : -1.0, false});
  _invokes.back().due = std::max(_invokes.back().due, _time.time);
  // A call made this frame never runs before the next one.
  _invokes.back().cancelled = false;
}

void Engine::CancelInvokes(const Component& owner, std::string_view method) {
  // Only marks the entries, so a method may cancel calls while RunInvokes is looping. An empty
  // method name matches every call of the owner.
  for (auto& e : _invokes)
    if (e.ownerKey == &owner && (method.empty() || e.method == method)) e.cancelled = true;
}

bool Engine::IsInvoking(const Component& owner, std::string_view method) const {
  for (const auto& e : _invokes)
    if (!e.cancelled && e.ownerKey == &owner && (method.empty() || e.method == method)) return true;
  return false;
}

void Engine::RunInvokes() {
  std::vector<size_t> due;
  for (size_t i = 0; i < _invokes.size(); ++i) {
    const auto& e = _invokes[i];
    if (!e.cancelled && e.due <= _time.time + kTimeSlack && e.id < _nextInvokeId) due.push_back(i);
  }
  // Stable, so calls due at the same moment keep the order in which they were made.
  std::stable_sort(due.begin(), due.end(), [this](size_t a, size_t b) { return _invokes[a].due < _invokes[b].due; });
  int64_t madeBefore = _nextInvokeId;
  // Ids stay valid when a called method adds entries; indices and iterators might not.
  std::vector<int64_t> dueIds;
  for (size_t i : due) dueIds.push_back(_invokes[i].id);
  for (int64_t id : dueIds) {
    auto it = std::find_if(_invokes.begin(), _invokes.end(), [id](const InvokeEntry& e) { return e.id == id; });
    // An earlier call in this pass may have cancelled this one.
    if (it == _invokes.end() || it->cancelled || id >= madeBefore) continue;
    Component* owner = it->owner.get();
    if (!owner) {
      it->cancelled = true;
      continue;
    }
    if (!Dispatchable(*owner)) continue;
    // Copied along with the bookkeeping below before the call, since the call may reallocate
    // _invokes and leave the iterator dangling.
    std::string method = it->method;
    if (it->repeat > 0.0) {
      // Counted from the due time, not from now, so it does not drift. With due 1.0, repeat 0.1
      // and time 1.35 it fires once and becomes 1.1; the backlog is worked off one call per pass.
      it->due += it->repeat;
    } else {
      it->cancelled = true;
    }
    if (!owner->ReceiveMessage(method, {})) {
      Log::Error("[ENGINE] Trying to Invoke method: " + owner->name() + "." + method + " couldn't be called.");
    }
  }
  std::erase_if(_invokes, [](const InvokeEntry& e) { return e.cancelled; });
}

}  // namespace engine
