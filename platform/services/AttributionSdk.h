#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/services/CallLog.h"
#include "platform/services/Outcome.h"
#include "platform/services/WorkerThread.h"

namespace services {

// Stand-in of the attribution SDK: started with a configuration (app token, environment, app secret,
// log level, event buffering, sending in the background, deferred deep links, URL strategy and six
// callbacks), it opens a session and reports the install's attribution with its device id, on its own
// worker thread; it then takes events (token, optional revenue with currency, callback parameters), ad
// revenue, pauses and resumes. Events and ad revenue before a successful start, and events without a
// token, are refused.
//
// The app token, the app secret and the event tokens are secrets: no call record holds them by value
// (an event record shows "token" only); tests compare them through the *Equals checks.
class AttributionSdk {
 public:
  enum class Environment { Sandbox = 0, Production = 1 };
  enum class LogLevel { Verbose = 1, Debug = 2, Info = 3, Warn = 4, Error = 5, Assert = 6, Suppress = 7 };

  struct AppSecret {
    int64_t secretId = 0;
    int64_t info1 = 0;
    int64_t info2 = 0;
    int64_t info3 = 0;
    int64_t info4 = 0;
    friend bool operator==(const AppSecret&, const AppSecret&) = default;
  };
  // The attribution of this install as the service reports it.
  struct Attribution {
    std::string trackerToken;
    std::string trackerName;
    std::string network;
    std::string campaign;
    std::string adid;  // the device id at the service
  };
  // A callback and the receiver name it was registered under.
  template <typename... Args>
  struct Callback {
    std::function<void(Args...)> function;
    std::string receiver;
  };
  struct Config {
    std::string appToken;
    Environment environment = Environment::Sandbox;
    std::optional<AppSecret> appSecret;
    LogLevel logLevel = LogLevel::Info;
    bool eventBuffering = false;
    bool sendInBackground = false;
    bool launchDeferredDeeplink = true;
    std::string urlStrategy;
    Callback<> sessionSuccess;
    Callback<> sessionFailure;
    Callback<> eventSuccess;
    Callback<> eventFailure;
    Callback<const Attribution&> attributionChanged;
    Callback<int> conversionValueUpdated;
  };
  struct Event {
    std::string token;
    std::optional<double> revenue;
    std::string currency;
    std::vector<std::pair<std::string, std::string>> callbackParameters;  // in the order added
  };
  struct AdRevenue {
    std::string source;
    double revenue = 0.0;
    std::string currency;
    std::string adRevenueNetwork;
    std::string adRevenueUnit;
    std::string adRevenuePlacement;
  };

  AttributionSdk();
  ~AttributionSdk();
  AttributionSdk(const AttributionSdk&) = delete;
  AttributionSdk& operator=(const AttributionSdk&) = delete;

  static std::shared_ptr<AttributionSdk> Current();
  static void SetCurrent(std::shared_ptr<AttributionSdk> sdk);
  static void Reset();

  // --- The SDK ---
  // Starts once: a second start is ignored. Without an app token the SDK stays off; with one it answers
  // on its worker with a session success (or failure, when scripted) and then the attribution.
  void Start(Config config);
  bool IsEnabled() const;
  void TrackEvent(const Event& event);
  void TrackAdRevenue(const AdRevenue& adRevenue);
  void OnPause();
  void OnResume();

  // --- Script ---
  void ScriptStart(Outcome outcome);
  // The service updates the conversion value (delivered on the worker to a started SDK).
  void ScriptConversionValue(int value);
  // The service reports a changed attribution (delivered on the worker to a started SDK).
  void ScriptAttributionChange(Attribution attribution);
  void SetLatency(double seconds);
  void WaitIdle() { _worker.WaitIdle(); }

  // --- Inspection ---
  std::vector<std::string> Calls() const { return _calls.Calls(); }
  std::vector<Event> TrackedEvents() const;
  std::vector<AdRevenue> TrackedAdRevenue() const;
  size_t ReceivedEventCount() const;
  bool IsPaused() const;
  std::optional<Attribution> CurrentAttribution() const;
  bool AppTokenEquals(std::string_view token) const;
  bool AppSecretEquals(const AppSecret& secret) const;
  bool EventTokenEquals(size_t index, std::string_view token) const;

 private:
  enum class State { Off, Started, Failed };
  void Deliver(std::function<void(const Config&)> call);

  mutable std::mutex _mutex;
  Config _config;
  State _state = State::Off;
  bool _paused = false;
  Outcome _start = Outcome::Succeed;
  double _latency = 0.0;
  std::optional<Attribution> _attribution;
  std::vector<Event> _events;
  std::vector<AdRevenue> _adRevenue;
  std::mt19937_64 _random{20240611};
  CallLog _calls;
  WorkerThread _worker;  // last: joined before the rest goes
};

std::string_view EnvironmentName(AttributionSdk::Environment environment);
std::string_view LogLevelName(AttributionSdk::LogLevel level);

}  // namespace services
