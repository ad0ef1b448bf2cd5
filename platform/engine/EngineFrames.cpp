/*
 * Advances the world by one frame and calls the per-frame hooks of the components. Frame() turns
 * the clock's step into scaled and unscaled time, then runs the phases in a fixed order. The
 * fixed, update and late-update phases walk running lists sorted by creation slot, which
 * SetEnableCalled keeps up to date and EachRunning visits while hooks may change them. Every hook
 * runs under Guard, after a check that its component may still be called.
 */
#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/EngineInternal.h"
#include "platform/engine/WallClock.h"

namespace engine {

using internal::kTimeSlack;

namespace {
constexpr int kMaxFixedStepsPerFrame = 8;
}  // namespace

// --- Frames ------------------------------------------------------------------------------------

void Engine::SetClock(std::unique_ptr<Clock> clock) {
  _clock = std::move(clock);
}

void Engine::Frame() {
  if (_quit) return;
  double dt = std::min(_clock->NextFrameSeconds(), _time.maximumDeltaTime);
  // Written as a negated test so that NaN, which fails every comparison, becomes 0 along with
  // negative steps.
  if (!(dt >= 0.0)) dt = 0.0;
  ++_time.frameCount;
  // Raises lines that other threads queued since the last frame, as they cannot raise them
  // themselves.
  RaiseLogLines();
  _time.unscaledDeltaTime = dt;
  _time.unscaledTime += dt;
  // With a step of 0.02 and a timeScale of 0.5, deltaTime is 0.01 while unscaledTime still grows
  // by 0.02.
  _time.deltaTime = dt * _time.timeScale;
  _time.time += _time.deltaTime;
  WallClock::Advance(dt);

  ForEachSystem([](EngineSystem& s) { s.SampleInput(); });
  RunFixedSteps();
  ForEachSystem([](EngineSystem& s) { s.PointerEvents(); });
  RunUpdates();
  RunRoutines();
  RunInvokes();
  ForEachSystem([dt = static_cast<float>(_time.deltaTime)](EngineSystem& s) { s.Animate(dt); });
  RunLateUpdates();
  RunGui();
  EndOfFrame();
}

void Engine::RunFrames(int count) {
  for (int i = 0; i < count && !_quit; ++i) Frame();
}

// Asks before each frame and once more after the last, so a maxFrames of 0 still tests the
// condition without running a frame.
bool Engine::RunUntil(const std::function<bool()>& done, int maxFrames) {
  for (int i = 0; i < maxFrames && !_quit; ++i) {
    if (done()) return true;
    Frame();
  }
  return done();
}

void Engine::RunSeconds(double seconds) {
  // The slack keeps rounding in the summed steps from costing an extra frame. Unscaled time is
  // used, so a timeScale of 0 does not stall the wait.
  double end = _time.unscaledTime + seconds - kTimeSlack;
  while (_time.unscaledTime < end && !_quit) Frame();
}

namespace {
// Indexed by RunningKind, so the order must match that enum.
constexpr uint8_t kRunningHooks[] = {kStartHook, kFixedUpdateHook, kLateUpdateHook};
}  // namespace

void Engine::SetEnableCalled(Component& c, bool on) {
  c.life().enableCalled = on;
  if (!c.life().behaviour || c.life().slot < 0) return;
  int64_t slot = c.life().slot;
  for (int k = 0; k < kRunningKinds; ++k) {
    if (!(c.life().hooks & kRunningHooks[k])) continue;
    RunningList& list = _running[k];
    // The list is sorted by slot, so this finds the entry or the place for it: with slots 3, 5 and
    // 9, slot 7 goes in before 9.
    auto it = std::lower_bound(list.items.begin(), list.items.end(), slot,
                               [](const auto& e, int64_t s) { return e.first < s; });
    bool here = it != list.items.end() && it->first == slot;
    if (on) {
      if (here) {
        // Refills the hole left by an earlier disable. Nothing moves, so insertions stays
        // unchanged and a walk in progress keeps its index.
        it->second = &c;
      } else {
        list.items.insert(it, {slot, &c});
        ++list.insertions;
      }
    } else if (here && it->second == &c) {
      // Nulled, not erased, because erasing would shift the entries under a walk in progress.
      it->second = nullptr;
      list.holes = true;
    }
  }
}

template <typename F>
void Engine::EachRunning(RunningKind kind, F&& call) {
  RunningList& list = _running[kind];
  // A component created during the walk gets a slot at or past this limit and waits for a later
  // walk.
  auto limit = static_cast<int64_t>(_components.size());
  size_t i = 0;
  while (i < list.items.size()) {
    // Copied out, since an insertion during the call can reallocate the list.
    auto [slot, c] = list.items[i];
    if (slot >= limit) break;
    uint64_t insertions = list.insertions;
    if (c) call(c);
    if (list.insertions == insertions) {
      ++i;
    } else {
      // Someone joined during the call: find our place again.
      i = static_cast<size_t>(std::upper_bound(list.items.begin(), list.items.end(), slot,
                                               [](int64_t s, const auto& e) { return s < e.first; }) -
                              list.items.begin());
    }
  }
}

void Engine::CompactRunning() {
  for (auto& list : _running) {
    // Nulls must go first, as the loop below dereferences each entry to refresh its slot. Must not
    // run during a walk, whose index would then be wrong.
    if (list.holes) std::erase_if(list.items, [](const auto& e) { return e.second == nullptr; });
    list.holes = false;
    for (auto& e : list.items) e.first = e.second->life().slot;
  }
}

void Engine::RunFixedSteps() {
  _fixedAccumulator += _time.deltaTime;
  int steps = 0;
  // With a step of 0.02, an accumulator of 0.05 gives two steps and keeps 0.01 for the next frame.
  while (_fixedAccumulator + kTimeSlack >= _time.fixedDeltaTime && steps < kMaxFixedStepsPerFrame) {
    _fixedAccumulator -= _time.fixedDeltaTime;
    _time.fixedTime += _time.fixedDeltaTime;
    ++steps;
    _time.inFixedStep = true;
    EachRunning(kFixedUpdating, [this](Component* c) {
      if (!c->enabled() || !Dispatchable(*c)) return;
      Guard(*c, "FixedUpdate", [c] { c->FixedUpdate(); });
    });
    ForEachSystem([dt = static_cast<float>(_time.fixedDeltaTime)](EngineSystem& s) { s.FixedStep(dt); });
    _time.inFixedStep = false;
  }
  // At the cap, whole steps still owed are dropped so a slow frame does not burden the next ones:
  // 0.25 at 0.02 runs eight steps, leaves 0.09 and keeps 0.01.
  if (steps == kMaxFixedStepsPerFrame) _fixedAccumulator = std::fmod(_fixedAccumulator, _time.fixedDeltaTime);
}

void Engine::RunUpdates() {
  EachRunning(kStarting, [this](Component* c) {
    if (!c->enabled() || !Dispatchable(*c)) return;
    if (!c->life().started) {
      // Set before the call, so a Start that throws is not tried again.
      c->life().started = true;
      // Start may destroy its own component, so this reference is tested before the pointer is
      // used again.
      Ref<Component> alive(c);
      Guard(*c, "Start", [c] { c->Start(); });
      if (!alive || !c->enabled() || !Dispatchable(*c)) return;
    }
    // The list also holds components that only need Start or another hook, hence the test.
    if (c->life().hooks & kUpdateHook) Guard(*c, "Update", [c] { c->Update(); });
  });
}

void Engine::RunLateUpdates() {
  EachRunning(kLateUpdating, [this](Component* c) {
    // One that was created or enabled too late for this frame's update walk has not started yet
    // and waits for the next.
    if (!c->life().started || !c->enabled() || !Dispatchable(*c)) return;
    Guard(*c, "LateUpdate", [c] { c->LateUpdate(); });
  });
}

void Engine::RunGui() {
  if (_gui.empty()) return;
  ForEachSystem([](EngineSystem& s) { s.BeginGui(); });
  size_t n = _gui.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = _gui[i].get();
    if (!c || !c->life().started || !c->enabled() || !Dispatchable(*c)) continue;
    Guard(*c, "OnGUI", [c] { c->OnGUI(); });
  }
}

// Tests only the object and its scene, not the component's enabled flag; callers that care check
// that themselves. A frozen scene silences its components without deactivating them.
bool Engine::Dispatchable(const Component& c) const {
  if (c.life().destroyed || !c.HasGameObject()) return false;
  const GameObject& o = c.gameObject();
  return o.activeInHierarchy() && !(o.scene() && o.scene()->frozen());
}

}  // namespace engine
