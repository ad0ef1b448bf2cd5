#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

namespace kivo {

// The backend-corrected clock every framework time comes from, in Unix milliseconds. The backend client
// installs itself as the source once it runs; until then (and in tests without one) the device's clock
// answers: the system's one clock (engine::WallClock).
class IServerTime {
 public:
  virtual ~IServerTime() = default;
  virtual int64_t NowUnixMilliseconds() const = 0;
};

// A clock that moves only when told to; for tests.
class ManualServerTime final : public IServerTime {
 public:
  explicit ManualServerTime(int64_t now = 1'700'000'000'000) : _now(now) {}
  int64_t NowUnixMilliseconds() const override { return _now.load(); }
  void Set(int64_t now) { _now.store(now); }
  void Advance(int64_t milliseconds) { _now.fetch_add(milliseconds); }

 private:
  std::atomic<int64_t> _now;
};

class ServerTime {
 public:
  // Null restores the device clock.
  static void SetSource(std::shared_ptr<IServerTime> source);
  static int64_t Now();
  static int64_t DeviceNow();
};

}  // namespace kivo
