#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/services/CallLog.h"
#include "platform/services/WorkerThread.h"

namespace services {

enum class DependencyStatus {
  Available,
  UnavailableDisabled,
  UnavailableInvalid,
  UnavailableMissing,
  UnavailablePermission,
  UnavailableUpdateRequired,
  UnavailableUpdating,
  UnavailableOther,
};
std::string_view DependencyStatusName(DependencyStatus status);

// Stand-in of the app-analytics SDK: its core (the check and fix of its dependencies, answered on its
// worker thread, and the default app that exists once they are available), its analytics (events by
// name with typed parameters, the user id, user properties) and its crash reporter (the user id).
// Events reach the service only once the default app exists; before that they are refused. Scriptable:
// the status the check answers, a latency, or no answer at all. Every call is recorded.
class AppAnalyticsService {
 public:
  struct App {
    std::string name = "[DEFAULT]";
  };
  // One event parameter: a name with a text, a 64-bit integer or a double.
  struct Parameter {
    std::string name;
    std::variant<std::string, int64_t, double> value;
  };

  // The SDK's predefined event and parameter names.
  static constexpr std::string_view kEventLevelStart = "level_start";
  static constexpr std::string_view kEventLevelUp = "level_up";
  static constexpr std::string_view kEventLevelEnd = "level_end";
  static constexpr std::string_view kEventEarnVirtualCurrency = "earn_virtual_currency";
  static constexpr std::string_view kParameterLevel = "level";
  static constexpr std::string_view kParameterScore = "score";
  static constexpr std::string_view kParameterVirtualCurrencyName = "virtual_currency_name";
  static constexpr std::string_view kParameterQuantity = "quantity";
  static constexpr std::string_view kParameterSource = "source";
  static constexpr std::string_view kParameterAdPlatform = "ad_platform";
  static constexpr std::string_view kParameterAdSource = "ad_source";
  static constexpr std::string_view kParameterAdUnitName = "ad_unit_name";
  static constexpr std::string_view kParameterAdFormat = "ad_format";
  static constexpr std::string_view kParameterValue = "value";
  static constexpr std::string_view kParameterCurrency = "currency";

  static std::shared_ptr<AppAnalyticsService> Current();
  static void SetCurrent(std::shared_ptr<AppAnalyticsService> service);
  // A fresh service (available at once) as current.
  static void Reset();

  void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done);
  // The default app; absent until a check answered Available.
  std::optional<App> DefaultInstance();

  // --- Analytics ---
  void LogEvent(const std::string& name);
  void LogEvent(const std::string& name, const std::vector<Parameter>& parameters);
  void SetUserId(const std::string& userId);
  void SetUserProperty(const std::string& name, const std::string& value);
  // --- Crash reporter ---
  void SetCrashReporterUserId(const std::string& userId);

  void ScriptDependencyCheck(DependencyStatus status);
  void ScriptDependencyCheckNeverAnswers();
  void SetLatency(double seconds);
  void WaitIdle() { _worker.WaitIdle(); }
  std::vector<std::string> Calls() const { return _calls.Calls(); }
  // The events the service received, as their call records ("LogEvent(name, {key:type=value, ...})").
  std::vector<std::string> ReceivedEvents() const;
  size_t ReceivedEventCount() const;
  std::string UserId() const;
  std::string CrashReporterUserId() const;
  std::optional<std::string> UserProperty(const std::string& name) const;

 private:
  void Event(std::string record);

  mutable std::mutex _mutex;
  DependencyStatus _status = DependencyStatus::Available;
  bool _neverAnswer = false;
  double _latency = 0.0;
  bool _available = false;
  std::string _userId;
  std::string _crashReporterUserId;
  std::vector<std::pair<std::string, std::string>> _userProperties;
  std::vector<std::string> _received;
  CallLog _calls;
  WorkerThread _worker;  // last: joined before the rest goes
};

}  // namespace services
