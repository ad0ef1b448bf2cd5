/*
 * Serves either the system clock plus a set lead, or a simulated clock made of a start time and
 * accumulated seconds. The state is process-wide and atomic, and one flag selects which source
 * Now() reads.
 */
#include "platform/engine/WallClock.h"

#include <atomic>
#include <cmath>

namespace engine {
namespace {

using Nanoseconds = std::chrono::nanoseconds;

std::atomic<bool> g_simulated{false};
// Simulated time: its start and the seconds added since, kept apart so that many small frames add up
// without rounding drift.
std::atomic<int64_t> g_startNs{0};
std::atomic<double> g_seconds{0.0};
std::atomic<int64_t> g_aheadNs{0};

int64_t ToNs(WallClock::time_point t) {
  return std::chrono::duration_cast<Nanoseconds>(t.time_since_epoch()).count();
}

}  // namespace

WallClock::time_point WallClock::Now() {
  if (!g_simulated.load())
    return std::chrono::system_clock::now() +
           std::chrono::duration_cast<time_point::duration>(Nanoseconds(g_aheadNs.load()));
  // Rounded to whole nanoseconds only on reading, so 0.5 s becomes 500000000 ns and the running
  // sum keeps its fraction.
  const auto offset = static_cast<int64_t>(std::llround(g_seconds.load() * 1e9));
  return time_point(std::chrono::duration_cast<time_point::duration>(Nanoseconds(g_startNs.load() + offset)));
}

int64_t WallClock::NowUnixMilliseconds() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Now().time_since_epoch()).count();
}

void WallClock::StartSimulated(time_point start) {
  g_seconds = 0.0;
  g_startNs = ToNs(start);
  // Set last, so a thread that sees the switch from the system clock also sees the new start and
  // the zeroed seconds.
  g_simulated = true;
}

void WallClock::UseSystemClock(std::chrono::nanoseconds ahead) {
  g_aheadNs = ahead.count();
  g_simulated = false;
}

bool WallClock::IsSimulated() {
  return g_simulated.load();
}

void WallClock::Advance(double seconds) {
  // Written as a negated comparison so that NaN is rejected along with zero and negative values.
  if (!g_simulated.load() || !(seconds > 0.0)) return;
  double current = g_seconds.load();
  // A failed exchange reloads current, so an amount added by another thread meanwhile is kept.
  while (!g_seconds.compare_exchange_weak(current, current + seconds)) {
  }
}

}  // namespace engine
