#pragma once

#include <chrono>
#include <functional>
#include <string>

namespace services {

// The phone's local wall clock, the time of day a person sees on it. By default the one clock
// (engine::WallClock) in the process's time zone; tests set it to any local time, from where it runs on with the
// engine's unscaled time (or stands still outside an engine). A static facade over one instance that tests can reset.
class DeviceClock {
 public:
  using LocalTime = std::chrono::local_time<std::chrono::seconds>;

  static LocalTime LocalNow();
  // From now on the clock reads `now`, running on from there.
  static void SetLocalNow(LocalTime now);
  // Back to the system clock.
  static void Reset();

  // "2024-05-03 18:30:00".
  static std::string Text(LocalTime time);
  // A local time of a date and time of day.
  static LocalTime At(int year, int month, int day, int hour, int minute, int second = 0);
};

}  // namespace services
