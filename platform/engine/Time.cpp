/*
 * Answers time queries from the current engine's TimeState and measures real frame lengths on a
 * steady clock. During a fixed step, deltaTime() and time() switch to the fixed values, while
 * timeAsDouble() keeps returning frame time.
 */
#include "platform/engine/Time.h"

#include "platform/engine/Engine.h"

namespace engine {

double RealClock::NextFrameSeconds() {
  auto now = std::chrono::steady_clock::now();
  double dt = std::chrono::duration<double>(now - _last).count();
  // Keeping the same reading that ended this interval makes successive intervals join without
  // gaps, so their sum matches the elapsed time.
  _last = now;
  return dt;
}

TimeState& Time::State() { return Engine::Current().time(); }

float Time::deltaTime() {
  auto& s = State();
  return static_cast<float>(s.inFixedStep ? s.fixedDeltaTime : s.deltaTime);
}
float Time::unscaledDeltaTime() { return static_cast<float>(State().unscaledDeltaTime); }
float Time::time() {
  auto& s = State();
  return static_cast<float>(s.inFixedStep ? s.fixedTime : s.time);
}
float Time::unscaledTime() { return static_cast<float>(State().unscaledTime); }
double Time::timeAsDouble() { return State().time; }
double Time::unscaledTimeAsDouble() { return State().unscaledTime; }
float Time::timeScale() { return static_cast<float>(State().timeScale); }
// A negative scale is stored as 0, so -0.5 stops scaled time instead of reversing it.
void Time::SetTimeScale(float scale) { State().timeScale = scale < 0.0f ? 0.0 : scale; }
float Time::fixedDeltaTime() { return static_cast<float>(State().fixedDeltaTime); }
void Time::SetFixedDeltaTime(float step) {
  // Zero, negative and NaN steps are ignored and the previous step stays.
  if (step > 0.0f) State().fixedDeltaTime = step;
}
float Time::fixedTime() { return static_cast<float>(State().fixedTime); }
int64_t Time::frameCount() { return State().frameCount; }
float Time::realtimeSinceStartup() { return static_cast<float>(State().unscaledTime); }
float Time::timeSinceLevelLoad() { return static_cast<float>(State().time - Engine::Current().sceneLoadTime()); }

}  // namespace engine
