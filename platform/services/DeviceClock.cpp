/*
 * Answers the local time either from the process's wall clock or from a time set by the caller,
 * which then advances with the engine's unscaled time. SetLocalNow stores the set time together
 * with the engine time of that moment, and LocalNow adds the whole seconds passed since. Both
 * values sit in one mutex-guarded state, and Reset returns to the wall clock.
 */
#include "platform/services/DeviceClock.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <optional>

#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"
#include "platform/engine/WallClock.h"

namespace services {
namespace {

using std::chrono::seconds;

struct State {
  std::mutex mutex;
  std::optional<DeviceClock::LocalTime> setTo;
  double setAtEngineTime = 0.0;
};

// Built on first use, which C++ makes thread-safe, so callers need no set-up order.
State& S() {
  static State state;
  return state;
}

double EngineTime() {
  return engine::Engine::HasCurrent() ? engine::Time::unscaledTimeAsDouble() : 0.0;
}

// The one clock in the process's time zone: on simulated time the phone shows the time played.
DeviceClock::LocalTime SystemLocalNow() {
  std::time_t now = std::chrono::system_clock::to_time_t(engine::WallClock::Now());
  // localtime_r writes into the caller's own struct, unlike localtime with its shared buffer.
  std::tm local{};
  localtime_r(&now, &local);
  return DeviceClock::At(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                         local.tm_sec);
}

}  // namespace

DeviceClock::LocalTime DeviceClock::LocalNow() {
  auto& s = S();
  std::lock_guard lock(s.mutex);
  if (!s.setTo) return SystemLocalNow();
  // If the engine has gone, its time reads 0: set at 50, the difference is -50 and counts as 0
  // rather than turning the clock back.
  double elapsed = std::max(0.0, EngineTime() - s.setAtEngineTime);
  // The small addition absorbs rounding: 2.9999999 elapsed seconds count as 3, not 2.
  return *s.setTo + seconds(static_cast<int64_t>(std::floor(elapsed + 1e-6)));
}

void DeviceClock::SetLocalNow(LocalTime now) {
  auto& s = S();
  std::lock_guard lock(s.mutex);
  s.setTo = now;
  s.setAtEngineTime = EngineTime();
}

void DeviceClock::Reset() {
  auto& s = S();
  std::lock_guard lock(s.mutex);
  s.setTo.reset();
}

DeviceClock::LocalTime DeviceClock::At(int year, int month, int day, int hour, int minute, int second) {
  using namespace std::chrono;
  auto date = local_days{std::chrono::year{year} / static_cast<unsigned>(month) / static_cast<unsigned>(day)};
  // Times of day past the limit carry over: hour 25 on May 3 gives 01:00 on May 4.
  return date + hours{hour} + minutes{minute} + seconds{second};
}

std::string DeviceClock::Text(LocalTime time) {
  using namespace std::chrono;
  // Rounds down even before 1970, so the remainder is never negative.
  auto day = floor<days>(time);
  year_month_day ymd{day};
  hh_mm_ss hms{time - day};
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u %02d:%02d:%02d", static_cast<int>(ymd.year()),
                static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                static_cast<int>(hms.hours().count()), static_cast<int>(hms.minutes().count()),
                static_cast<int>(hms.seconds().count()));
  return text;
}

}  // namespace services
