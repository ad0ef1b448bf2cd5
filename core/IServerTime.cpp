/*
 * Answers the framework's time from an installed source or else from the device clock, with the
 * source pointer guarded by one mutex.
 */
#include "core/IServerTime.h"

#include <mutex>
#include <utility>

#include "platform/engine/WallClock.h"

namespace kivo {
namespace {

std::mutex g_mutex;
std::shared_ptr<IServerTime> g_source;

std::shared_ptr<IServerTime> Source() {
  std::lock_guard lock(g_mutex);
  return g_source;
}

}  // namespace

void ServerTime::SetSource(std::shared_ptr<IServerTime> source) {
  std::lock_guard lock(g_mutex);
  g_source = std::move(source);
}

int64_t ServerTime::Now() {
  // The copy keeps the source alive and lets its clock run outside the lock.
  auto source = Source();
  return source ? source->NowUnixMilliseconds() : DeviceNow();
}

int64_t ServerTime::DeviceNow() {
  return engine::WallClock::NowUnixMilliseconds();
}

}  // namespace kivo
