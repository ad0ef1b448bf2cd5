/*
 * Stores what a coroutine waits for in its promise; each tick then walks from the top routine down
 * the child links to the innermost one and resumes it once its wait is over. A child that finishes
 * passes control straight back to its parent through the final awaiter, so several levels can
 * advance within one tick.
 */
#include "platform/engine/Routine.h"

#include <string>
#include <typeinfo>

#include "platform/engine/Log.h"
#include "platform/engine/Time.h"

namespace engine {

void Routine::promise_type::unhandled_exception() {
  failed = true;
  try {
    // Rethrowing only recovers the exception's type for the log. It ends here, so the coroutine
    // still reaches its final suspend and a waiting parent carries on.
    throw;
  } catch (const std::exception& e) {
    Log::Error(std::string("[ENGINE] Routine stopped by exception: ") + e.what());
  } catch (...) {
    Log::Error("[ENGINE] Routine stopped by an unknown exception");
  }
}

void WaitAwaiter::await_suspend(Routine::Handle h) {
  auto& p = h.promise();
  p.wait = kind;
  p.waitSeconds = seconds;
  p.waitFrame = Time::frameCount();
  p.waitStart = kind == Routine::WaitKind::Realtime ? Time::unscaledTimeAsDouble() : Time::timeAsDouble();
  p.until = std::move(until);
}

WaitAwaiter Wait(float seconds) {
  return {seconds <= 0.0f ? Routine::WaitKind::NextFrame : Routine::WaitKind::Scaled, seconds, {}};
}
WaitAwaiter WaitRealtime(float seconds) {
  return {seconds <= 0.0f ? Routine::WaitKind::NextFrame : Routine::WaitKind::Realtime, seconds, {}};
}
WaitAwaiter NextFrame() { return {Routine::WaitKind::NextFrame, 0.0, {}}; }
WaitAwaiter WaitUntil(std::function<bool()> condition) {
  return {Routine::WaitKind::Until, 0.0, std::move(condition)};
}
WaitAwaiter WaitWhile(std::function<bool()> condition) {
  return {Routine::WaitKind::Until, 0.0, [c = std::move(condition)] { return !c(); }};
}

bool Routine::ChildAwaiter::await_ready() {
  if (!child) return true;
  // The child's parent link is not set yet, so a child that finishes inside Begin returns here
  // instead of resuming the parent, which then goes on without suspending.
  Begin(child);
  return child.done();
}

void Routine::ChildAwaiter::await_suspend(Handle parent) {
  parent.promise().wait = WaitKind::Child;
  parent.promise().child = child;
  child.promise().parent = parent;
}

void Routine::Begin(Handle top) {
  if (top && !top.done()) top.resume();
}

namespace {
// Slack for the float sums of fixed steps: 60 steps of 1/60 s count as one second.
constexpr double kTimeSlack = 1e-6;

bool WaitOver(Routine::promise_type& p, double scaledTime, double realTime, int64_t frame) {
  using K = Routine::WaitKind;
  switch (p.wait) {
    case K::None: return true;
    case K::NextFrame: return frame > p.waitFrame;
    // The frame check keeps a wait from ending on the frame it began, however large the slack or
    // small the wait.
    case K::Scaled: return frame > p.waitFrame && scaledTime - p.waitStart + kTimeSlack >= p.waitSeconds;
    case K::Realtime: return frame > p.waitFrame && realTime - p.waitStart + kTimeSlack >= p.waitSeconds;
    case K::Until: return p.until && p.until();
    case K::Child: return false;
  }
  return true;
}
}  // namespace

bool Routine::Tick(Handle top, double scaledTime, double realTime, int64_t frame) {
  if (!top || top.done()) return false;
  Handle leaf = top;
  while (leaf.promise().wait == WaitKind::Child && leaf.promise().child) leaf = leaf.promise().child;
  if (leaf.done()) return !top.done();
  if (WaitOver(leaf.promise(), scaledTime, realTime, frame)) {
    // Cleared before the resume because the coroutine may record its next wait while running;
    // clearing afterwards would erase that one.
    leaf.promise().wait = WaitKind::None;
    leaf.promise().until = nullptr;
    leaf.resume();
  }
  return !top.done();
}

}  // namespace engine
