#pragma once

#include <chrono>
#include <functional>

namespace kivo {

// The device's local clock as the ad module reads it (fail times, the delay after a fail, load
// cool-offs): the system's one clock unless a test sets one of its own; null restores it.
class AdClock {
 public:
  using time_point = std::chrono::system_clock::time_point;
  static time_point Now();
  static void SetSource(std::function<time_point()> source);
  // Seconds from `earlier` to `later`, safe for the earliest representable time.
  static double SecondsBetween(time_point earlier, time_point later);
};

}  // namespace kivo
