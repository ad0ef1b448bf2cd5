#pragma once

#include <chrono>
#include <functional>

namespace kivo {

// The device's local clock as the ad module reads it (fail times and the delay after a fail). Tests
// set a clock of their own; null restores the device clock.
class AdClock {
 public:
  using time_point = std::chrono::system_clock::time_point;
  static time_point Now();
  static void SetSource(std::function<time_point()> source);
  // Seconds from `earlier` to `later`, safe for the earliest representable time.
  static double SecondsBetween(time_point earlier, time_point later);
};

}  // namespace kivo
