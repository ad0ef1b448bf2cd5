#include "core/IServerTime.h"

#include <chrono>
#include <mutex>
#include <utility>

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
  auto source = Source();
  return source ? source->NowUnixMilliseconds() : DeviceNow();
}

int64_t ServerTime::DeviceNow() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace kivo
