#pragma once

#include <chrono>
#include <cstdint>
#include <memory>

namespace engine {

// Where frame times come from: a fixed step (tests, autoplay on simulated time) or the wall clock.
class Clock {
 public:
  virtual ~Clock() = default;
  // Seconds since the previous call (the first call answers the first frame's length).
  virtual double NextFrameSeconds() = 0;
};

class FixedStepClock final : public Clock {
 public:
  explicit FixedStepClock(double step = 1.0 / 60.0) : _step(step) {}
  double NextFrameSeconds() override { return _step; }
  void SetStep(double step) { _step = step; }

 private:
  double _step;
};

class RealClock final : public Clock {
 public:
  RealClock() : _last(std::chrono::steady_clock::now()) {}
  double NextFrameSeconds() override;

 private:
  std::chrono::steady_clock::time_point _last;
};

// Frame time as the engine counts it. Read through the static facade; the engine writes it.
struct TimeState {
  double time = 0.0;           // scaled seconds since start
  double unscaledTime = 0.0;   // unscaled seconds since start
  double deltaTime = 0.0;      // scaled
  double unscaledDeltaTime = 0.0;
  double timeScale = 1.0;
  double fixedDeltaTime = 1.0 / 50.0;
  double fixedTime = 0.0;
  double maximumDeltaTime = 1.0 / 3.0;
  int64_t frameCount = 0;
  bool inFixedStep = false;
};

class Time {
 public:
  static float deltaTime();
  static float unscaledDeltaTime();
  static float time();
  static float unscaledTime();
  static double timeAsDouble();
  static double unscaledTimeAsDouble();
  static float timeScale();
  static void SetTimeScale(float scale);
  static float fixedDeltaTime();
  static void SetFixedDeltaTime(float step);
  static float fixedTime();
  static int64_t frameCount();
  static float realtimeSinceStartup();
  static float timeSinceLevelLoad();

  static TimeState& State();
};

}  // namespace engine
