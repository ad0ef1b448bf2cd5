#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/GameEventType.h"
#include "core/IModule.h"
#include "core/contracts/AdTypes.h"
#include "measurement/AttributionAdaptor.h"
#include "platform/services/AttributionSdk.h"

namespace kivo {

// The attribution adaptor of the attribution service. It starts the SDK when the attribution module's
// start-up step completes and reports to it: the ad revenue of every paid impression, one event per
// rewarded and per interstitial impression, the pass of level 20, purchase and subscription successes
// with their revenue, and the results of the consent pre-permission popup and of the tracking-permission
// popup. It hands the service's device id to the ad module once the first attribution has arrived.
//
// The app token, the app secret and the event tokens come from settings and are never logged. Reports
// wait for the player's consent answer and are dropped after a refusal (see AttributionAdaptor). The
// SDK is started only once the player allowed analytics: it would report an attribution and the device
// id that comes with it.
class AdjustAttributionAdaptor final : public AttributionAdaptor {
 public:
  using Sdk = services::AttributionSdk;

  AdjustAttributionAdaptor();
  ~AdjustAttributionAdaptor() override;

  void Bind(engine::Fields& f) override;

  bool IsAdapterReady() const override { return initialized; }
  void Initialize(std::shared_ptr<IAttributionSettings> attributionSettings) override;
  void OnPause(bool pauseStatus) override;
  void OnModulesLoaded() override;
  void SetConsent(bool granted) override;

  // Reports held for the player's consent answer.
  size_t HeldReports() const { return _held.size(); }
  // The SDK has been started.
  bool Started() const { return _started; }

  // Settings fields (the secret ones set only in the asset).
  std::string appToken;
  int environment = static_cast<int>(Sdk::Environment::Sandbox);
  int64_t appSecretID = 0;
  int64_t appSecretInfo1 = 0;
  int64_t appSecretInfo2 = 0;
  int64_t appSecretInfo3 = 0;
  int64_t appSecretInfo4 = 0;
  int logLevel = static_cast<int>(Sdk::LogLevel::Info);
  bool eventBuffering = false;
  bool launchDeferredDeeplink = true;
  bool sendInBackground = false;  // not read: sending in the background is always on

 private:
  // The last attribution the SDK reported, written on its thread and read on the main one.
  struct Attribution {
    std::mutex mutex;
    std::optional<Sdk::Attribution> attr;
  };
  // An event or an ad-revenue report for the SDK.
  struct PendingReport {
    std::optional<Sdk::Event> event;
    std::optional<Sdk::AdRevenue> adRevenue;
  };

  void Start();
  void StartSdkWhenAllowed();
  Sdk::Config MakeConfig() const;
  void Subscribe();
  void Deliver(PendingReport report);
  static void Send(const PendingReport& report);
  void TrackEvent(const std::string& token, std::optional<double> revenue = std::nullopt, std::string currency = {},
                  std::vector<std::pair<std::string, std::string>> callbackParameters = {});

  void OnImpressionData(const AdImpressionData& data);
  void OnRewardedImpression();
  void OnInterstitialImpression();
  void OnLevelPassed();
  void OnPurchaseResult(const GameEventData& data, size_t statusIndex, bool subscription);
  void OnPrePermissionPopupResult(const GameEventData& data);
  void OnTrackingPermissionPopupResult(const GameEventData& data);

  // Wraps a handler so it does nothing once this adaptor is gone.
  template <typename F>
  auto Alive(F fn) {
    return [life = std::weak_ptr<int>(_life), fn = std::move(fn)](auto&&... args) {
      if (!life.expired()) fn(std::forward<decltype(args)>(args)...);
    };
  }

  // The settings hold this adaptor: kept weakly, so neither keeps the other alive.
  std::weak_ptr<ModuleSettings> _moduleSettings;
  std::shared_ptr<SDKInitializationStep> _startStep;
  std::shared_ptr<Attribution> attr = std::make_shared<Attribution>();
  bool initialized = false;
  bool _startDue = false;  // the start-up step has completed
  bool _started = false;
  std::vector<PendingReport> _held;
  std::shared_ptr<int> _life = std::make_shared<int>(0);
};

}  // namespace kivo
