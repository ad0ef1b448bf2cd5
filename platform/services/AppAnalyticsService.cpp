/*
 * Keeps analytics events, user ids and user properties in memory, and lets events through only
 * after a dependency check has answered Available. CheckAndFixDependenciesAsync copies the
 * scripted status and posts the answer to the worker; the posted task sets _available, which
 * DefaultInstance and Event then read. An event logged before that task has run is recorded as
 * refused and not kept, so callers wait for the callback or WaitIdle first. User ids and
 * properties do not depend on the flag. _mutex guards the state, while the call log has its own
 * lock.
 */
#include "platform/services/AppAnalyticsService.h"

#include <array>

#include "platform/services/ServiceSlot.h"

namespace services {
namespace {

// The type tag keeps equal-looking values apart: the integer 3 gives "level:int=3" and the double
// 3.0 gives "level:double=3".
std::string ParameterText(const AppAnalyticsService::Parameter& p) {
  struct Typed {
    std::string operator()(const std::string& v) const { return ":text=" + v; }
    std::string operator()(int64_t v) const { return ":int=" + std::to_string(v); }
    std::string operator()(double v) const { return ":double=" + NumberText(v); }
  };
  return p.name + std::visit(Typed{}, p.value);
}

}  // namespace

std::string_view DependencyStatusName(DependencyStatus status) {
  static constexpr std::array<std::string_view, 8> names = {
      "Available",           "UnavailableDisabled",   "UnavailableInvalid",
      "UnavailableMissing",  "UnavailablePermission", "UnavailableUpdateRequired",
      "UnavailableUpdating", "UnavailableOther"};
  // The table follows the enum's order, so a new status needs its name at the same position; a
  // value past the end reads "Unknown".
  auto i = static_cast<size_t>(status);
  return i < names.size() ? names[i] : std::string_view("Unknown");
}

std::shared_ptr<AppAnalyticsService> AppAnalyticsService::Current() {
  return ServiceSlot<AppAnalyticsService>::Get();
}

void AppAnalyticsService::SetCurrent(std::shared_ptr<AppAnalyticsService> service) {
  ServiceSlot<AppAnalyticsService>::Set(std::move(service));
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
    // The call is already recorded, but nothing is posted: `done` is never called and _available
    // keeps its value.
    if (_neverAnswer) return;
    status = _status;
    latency = _latency;
  }
  // The status was copied above, so scripting another one now does not alter an answer already on
  // its way.
  _worker.Post(
      [this, status, done = std::move(done)] {
        {
          std::lock_guard lock(_mutex);
          // The flag is only ever raised here; a later unavailable answer leaves an existing
          // default app in place.
          if (status == DependencyStatus::Available) _available = true;
        }
        // Runs on the worker after the lock is released, so the callback may itself call
        // DefaultInstance or LogEvent, which take the same non-recursive mutex.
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
  // Scripting a status also ends an earlier never-answers script.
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

// --- Analytics and crash reporter ---------------------------------------------------------------------

void AppAnalyticsService::Event(std::string record) {
  // Held across both the check and the append, so the flag cannot change in between. The log's own
  // mutex is taken inside this one; CallLog never calls back, so the order cannot invert.
  std::lock_guard lock(_mutex);
  // Without the default app the SDK has nowhere to send to.
  if (!_available) {
    _calls.Add(record + " refused: no default app");
    return;
  }
  _calls.Add(record);
  _received.push_back(std::move(record));
}

void AppAnalyticsService::LogEvent(const std::string& name) {
  Event("LogEvent(" + name + ")");
}

void AppAnalyticsService::LogEvent(const std::string& name, const std::vector<Parameter>& parameters) {
  std::string record = "LogEvent(" + name + ", {";
  // An empty list still writes its braces, "LogEvent(x, {})", which differs from the "LogEvent(x)"
  // of the other overload.
  for (size_t i = 0; i < parameters.size(); ++i) record += (i ? ", " : "") + ParameterText(parameters[i]);
  Event(record + "})");
}

void AppAnalyticsService::SetUserId(const std::string& userId) {
  _calls.Add("SetUserId(" + userId + ")");
  std::lock_guard lock(_mutex);
  _userId = userId;
}

void AppAnalyticsService::SetUserProperty(const std::string& name, const std::string& value) {
  _calls.Add("SetUserProperty(" + name + ", " + value + ")");
  std::lock_guard lock(_mutex);
  // Overwriting in place keeps one entry per name, at the position where it was first set.
  for (auto& [key, v] : _userProperties) {
    if (key != name) continue;
    v = value;
    return;
  }
  _userProperties.emplace_back(name, value);
}

void AppAnalyticsService::SetCrashReporterUserId(const std::string& userId) {
  _calls.Add("CrashReporter.SetUserId(" + userId + ")");
  std::lock_guard lock(_mutex);
  _crashReporterUserId = userId;
}

std::vector<std::string> AppAnalyticsService::ReceivedEvents() const {
  std::lock_guard lock(_mutex);
  return _received;
}

size_t AppAnalyticsService::ReceivedEventCount() const {
  std::lock_guard lock(_mutex);
  return _received.size();
}

std::string AppAnalyticsService::UserId() const {
  std::lock_guard lock(_mutex);
  return _userId;
}

std::string AppAnalyticsService::CrashReporterUserId() const {
  std::lock_guard lock(_mutex);
  return _crashReporterUserId;
}

std::optional<std::string> AppAnalyticsService::UserProperty(const std::string& name) const {
  std::lock_guard lock(_mutex);
  for (const auto& [key, value] : _userProperties)
    if (key == name) return value;
  return std::nullopt;
}

}  // namespace services
