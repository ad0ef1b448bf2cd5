#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/Asset.h"
#include "platform/services/CallLog.h"
#include "platform/services/Outcome.h"
#include "platform/services/WorkerThread.h"

namespace services {

// The social SDK's own settings: the app id and the client token it starts with.
struct SocialSdkKeys {
  std::string appId;
  std::string clientToken;
};

// The settings bundled with the app (resource "services/SocialSdkSettings").
class SocialSdkSettings : public engine::Asset {
 public:
  static constexpr std::string_view kResourcePath = "services/SocialSdkSettings";
  void Bind(engine::Fields& f) override;

  SocialSdkKeys values;
};

// Stand-in of the social SDK's app events: initialization with the app id and client token of its own
// settings, answered on the SDK's worker thread; app activation; app events with an optional value to
// sum and named parameters. App events reach the service only once the SDK has started. Every call is
// recorded (the client token never by value).
class SocialSdk {
 public:
  using Parameters = std::vector<std::pair<std::string, std::string>>;  // in the order given
  struct AppEvent {
    std::string name;
    std::optional<float> valueToSum;
    std::optional<Parameters> parameters;
  };

  static std::shared_ptr<SocialSdk> Current();
  static void SetCurrent(std::shared_ptr<SocialSdk> sdk);
  // A fresh SDK (it reads its bundled settings when it starts) as current.
  static void Reset();

  // --- The SDK ---
  bool IsInitialized() const;
  // Starts the SDK; `onInitComplete` runs on the SDK's worker once it has started. An SDK that cannot
  // start (no app id, or scripted to fail) never calls back. A second call while starting or started
  // only adds its callback.
  void Init(std::function<void()> onInitComplete = {});
  void ActivateApp();
  void LogAppEvent(const std::string& name, std::optional<float> valueToSum = std::nullopt,
                   std::optional<Parameters> parameters = std::nullopt);

  // --- Set-up and script ---
  // Settings in place of the bundled ones.
  void SetSettings(SocialSdkKeys settings);
  void ScriptInit(Outcome outcome);
  void SetLatency(double seconds);
  void WaitIdle() { _worker.WaitIdle(); }

  // --- Inspection ---
  std::vector<std::string> Calls() const { return _calls.Calls(); }
  // The app events the service received, in order.
  std::vector<AppEvent> ReceivedEvents() const;
  size_t ReceivedEventCount() const;
  int Activations() const;
  std::string AppId() const;
  bool ClientTokenEquals(std::string_view token) const;

 private:
  enum class State { NotStarted, Starting, Started, Failed };
  mutable std::mutex _mutex;
  std::optional<SocialSdkKeys> _settings;
  State _state = State::NotStarted;
  std::vector<std::function<void()>> _waiting;
  Outcome _init = Outcome::Succeed;
  double _latency = 0.0;
  int _activations = 0;
  std::vector<AppEvent> _received;
  CallLog _calls;
  WorkerThread _worker;  // last: joined before the rest goes
};

// An app event as call records write it: "LogAppEvent(name, valueToSum=v, {key=value,...})".
std::string AppEventRecord(const SocialSdk::AppEvent& event);

}  // namespace services
