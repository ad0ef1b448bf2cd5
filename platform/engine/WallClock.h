#pragma once

#include <chrono>
#include <cstdint>

namespace engine {

// The one clock of date and time that the whole system reads: records, sessions, timelines, ad rules,
// SDK stand-ins and the backend client's device time. On simulated time it starts at the launch's wall
// time and moves on only by the seconds the engine simulates, so a run played faster than real time
// still sees the time it played; otherwise (and until a run asks for simulated time) it is the system
// clock, or that a set time ahead. Read from any thread.
class WallClock {
 public:
  using time_point = std::chrono::system_clock::time_point;

  static time_point Now();
  static int64_t NowUnixMilliseconds();

  // Simulated time from now on, starting at `start`.
  static void StartSimulated(time_point start = std::chrono::system_clock::now());
  // The system clock from now on, `ahead` later than it: a run on the wall clock that follows one which
  // went past the wall clock on the same data starts where that one left off.
  static void UseSystemClock(std::chrono::nanoseconds ahead = {});
  static bool IsSimulated();
  // Moves simulated time on by `seconds`; nothing on the system clock. The engine calls it once per
  // frame with the frame's unscaled seconds.
  static void Advance(double seconds);
};

}  // namespace engine
