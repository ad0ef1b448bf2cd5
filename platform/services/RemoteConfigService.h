#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/CallLog.h"
#include "platform/services/Outcome.h"
#include "platform/services/WorkerThread.h"

namespace services {

// Where a value came from.
enum class ValueSource { StaticValue, DefaultValue, RemoteValue };

struct ConfigValue {
  std::string text;
  ValueSource source = ValueSource::StaticValue;
};

// Stand-in of the remote-configuration service of the app-analytics SDK: in-app defaults, fetch of the
// server's values, activation of the fetched ones; each operation answers on the worker thread and can
// be scripted to fail or never answer. The server's values are set by tests or the app.
class RemoteConfigService {
 public:
  static std::shared_ptr<RemoteConfigService> Current();
  static void SetCurrent(std::shared_ptr<RemoteConfigService> service);
  static void Reset();

  using Done = std::function<void(bool success)>;
  void SetDefaultsAsync(std::map<std::string, std::string> defaults, Done done);
  void FetchAsync(double cacheExpirationSeconds, Done done);
  void ActivateAsync(Done done);

  // The activated remote value, else the in-app default; absent when neither exists.
  std::optional<ConfigValue> GetValue(const std::string& key);
  std::vector<std::string> Keys();

  void SetServerValue(const std::string& key, const std::string& text);
  void ScriptSetDefaults(Outcome outcome);
  void ScriptFetch(Outcome outcome);
  void ScriptActivate(Outcome outcome);
  void SetLatency(double seconds);
  void WaitIdle() { _worker.WaitIdle(); }
  std::vector<std::string> Calls() const { return _calls.Calls(); }

 private:
  void Answer(Outcome outcome, std::function<void()> onSuccess, Done done);

  std::mutex _mutex;
  std::map<std::string, std::string> _defaults;
  std::map<std::string, std::string> _server;
  std::map<std::string, std::string> _fetched;
  std::map<std::string, std::string> _active;
  Outcome _setDefaults = Outcome::Succeed;
  Outcome _fetch = Outcome::Succeed;
  Outcome _activate = Outcome::Succeed;
  double _latency = 0.0;
  CallLog _calls;
  WorkerThread _worker;  // last: joined before the rest goes
};

}  // namespace services
