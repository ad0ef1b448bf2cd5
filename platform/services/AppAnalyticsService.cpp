#include "platform/services/AppAnalyticsService.h"

#include <array>

namespace services {
namespace {

std::mutex& CurrentMutex() {
  static std::mutex m;
  return m;
}
std::shared_ptr<AppAnalyticsService>& CurrentSlot() {
  static std::shared_ptr<AppAnalyticsService> current = std::make_shared<AppAnalyticsService>();
  return current;
}

}  // namespace

std::string_view DependencyStatusName(DependencyStatus status) {
  static constexpr std::array<std::string_view, 8> names = {
      "Available",           "UnavailableDisabled",   "UnavailableInvalid",
      "UnavailableMissing",  "UnavailablePermission", "UnavailableUpdateRequired",
      "UnavailableUpdating", "UnavailableOther"};
  auto i = static_cast<size_t>(status);
  return i < names.size() ? names[i] : std::string_view("Unknown");
}

std::shared_ptr<AppAnalyticsService> AppAnalyticsService::Current() {
  std::lock_guard lock(CurrentMutex());
  return CurrentSlot();
}

void AppAnalyticsService::SetCurrent(std::shared_ptr<AppAnalyticsService> service) {
  std::shared_ptr<AppAnalyticsService> old;
  {
    std::lock_guard lock(CurrentMutex());
    old = std::exchange(CurrentSlot(), std::move(service));
  }
  // `old` goes here, outside the lock: its worker may still be answering.
}

void AppAnalyticsService::Reset() {
  SetCurrent(std::make_shared<AppAnalyticsService>());
}

void AppAnalyticsService::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) {
  _calls.Add("CheckAndFixDependenciesAsync");
  DependencyStatus status;
  double latency;
  {
    std::lock_guard lock(_mutex);
    if (_neverAnswer) return;
    status = _status;
    latency = _latency;
  }
  _worker.Post(
      [this, status, done = std::move(done)] {
        {
          std::lock_guard lock(_mutex);
          if (status == DependencyStatus::Available) _available = true;
        }
        if (done) done(status);
      },
      latency);
}

std::optional<AppAnalyticsService::App> AppAnalyticsService::DefaultInstance() {
  _calls.Add("DefaultInstance");
  std::lock_guard lock(_mutex);
  if (!_available) return std::nullopt;
  return App{};
}

void AppAnalyticsService::ScriptDependencyCheck(DependencyStatus status) {
  std::lock_guard lock(_mutex);
  _status = status;
  _neverAnswer = false;
}

void AppAnalyticsService::ScriptDependencyCheckNeverAnswers() {
  std::lock_guard lock(_mutex);
  _neverAnswer = true;
}

void AppAnalyticsService::SetLatency(double seconds) {
  std::lock_guard lock(_mutex);
  _latency = seconds;
}

}  // namespace services
