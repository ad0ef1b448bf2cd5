#include "ads/AdClock.h"

#include <mutex>

#include "platform/engine/WallClock.h"

namespace kivo {
namespace {

std::mutex g_mutex;
std::function<AdClock::time_point()> g_source;

}  // namespace

AdClock::time_point AdClock::Now() {
  std::function<time_point()> source;
  {
    std::lock_guard lock(g_mutex);
    source = g_source;
  }
  return source ? source() : engine::WallClock::Now();
}

void AdClock::SetSource(std::function<time_point()> source) {
  std::lock_guard lock(g_mutex);
  g_source = std::move(source);
}

double AdClock::SecondsBetween(time_point earlier, time_point later) {
  // In double seconds: the earliest time point is too far back for a difference in ticks.
  using Seconds = std::chrono::duration<double>;
  return std::chrono::duration_cast<Seconds>(later.time_since_epoch()).count() -
         std::chrono::duration_cast<Seconds>(earlier.time_since_epoch()).count();
}

}  // namespace kivo
