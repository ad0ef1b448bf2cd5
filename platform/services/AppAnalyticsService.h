#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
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

// Stand-in of the app-analytics SDK's core: the check (and fix) of its dependencies, answered on its
// worker thread, and the default app that exists once they are available. Scriptable: the status the
// check answers, a latency, or no answer at all.
class AppAnalyticsService {
 public:
  struct App {
    std::string name = "[DEFAULT]";
  };

  static std::shared_ptr<AppAnalyticsService> Current();
  static void SetCurrent(std::shared_ptr<AppAnalyticsService> service);
  // A fresh service (available at once) as current.
  static void Reset();

  void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done);
  // The default app; absent until a check answered Available.
  std::optional<App> DefaultInstance();

  void ScriptDependencyCheck(DependencyStatus status);
  void ScriptDependencyCheckNeverAnswers();
  void SetLatency(double seconds);
  void WaitIdle() { _worker.WaitIdle(); }
  std::vector<std::string> Calls() const { return _calls.Calls(); }

 private:
  std::mutex _mutex;
  DependencyStatus _status = DependencyStatus::Available;
  bool _neverAnswer = false;
  double _latency = 0.0;
  bool _available = false;
  CallLog _calls;
  WorkerThread _worker;  // last: joined before the rest goes
};

}  // namespace services
