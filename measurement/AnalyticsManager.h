#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/GameEventType.h"
#include "core/ModuleBase.h"
#include "core/contracts/AdTypes.h"
#include "core/contracts/ConsentTypes.h"
#include "core/contracts/IAnalyticsManager.h"
#include "measurement/AnalyticsAdaptor.h"
#include "measurement/AnalyticsSettings.h"
#include "platform/engine/Log.h"
#include "platform/engine/Multicast.h"

namespace kivo {

// The analytics module ("analytics-module"): turns game, UI, ad, A/B and consent events into tracking
// calls on its adaptors, one "[TRACK] " line and one fan-out per report, and keeps the session tracking
// record in step with pauses, resumes and full-screen ads. Main thread only.
//
// A payload that cannot be read as its event promises, and an adaptor that throws, are logged here; the
// other adaptors, and the listeners after this module, still get the event.
class AnalyticsManager : public ModuleBase<IAnalyticsManager, IAnalyticsSettings, ModuleKeys::Analytics> {
 public:
  enum class SupportedContextKeys { Base = 0 };
  using EventData = std::vector<std::string>;

  AnalyticsManager();
  ~AnalyticsManager() override;

  // --- IModule, IConfigurable, IAnalyticsManager ---
  void OnAppPause(bool pause) override;
  void OnAppQuit() override;
  void Initialize(std::shared_ptr<IAnalyticsSettings> settings) override;
  bool IsReadyToTrack() const override { return initCompleted; }
  void SetConsent(bool isConsentGranted) override;

  // The adaptors the tracking calls reach, each once, in the order they were added.
  const std::vector<std::shared_ptr<AnalyticsAdaptor>>& Adapters() const { return _adapters; }
  // The adaptors of the root's analytics settings that `step` makes ready, each once; none without them.
  static std::vector<std::shared_ptr<AnalyticsAdaptor>> AdaptorsStartedBy(const SDKInitializationStep& step);

  // --- Tracking operations (text-array events) ---
  void TrackLevelStart(const EventData& eventData);
  void TrackLevelComplete(const EventData& eventData);
  void TrackLevelFail(const EventData& eventData);
  void TrackCustomEvent(const EventData& eventData);
  void TrackLevelProgress(const EventData& eventData);
  void TrackLevelResumed(const EventData& eventData);
  void TrackSessionStateUpdate(const EventData& eventData);
  void TrackLevelStateUpdate(const EventData& eventData);
  void TrackIAPRequested(const EventData& eventData);
  void TrackIAPResponse(const EventData& eventData);
  void TrackSubscriptionRequested(const EventData& eventData);
  void TrackSubscriptionResponse(const EventData& eventData);
  void TrackIDFAResponse(const EventData& eventData);
  void TrackKivoConsentPopupOpened(const EventData& eventData);
  void TrackKivoConsentPopupResult(const EventData& eventData);
  void TrackATTPopupOpened(const EventData& eventData);
  void TrackATTPopupResult(const EventData& eventData);
  void TrackATTBypassed(const EventData& eventData);
  void TrackSessionStart(const EventData& eventData);
  void TrackSessionEnd(const EventData& eventData);
  void TrackSessionContinue(const EventData& eventData);
  void TrackSessionPause(const EventData& eventData);
  void TrackSignUp(const EventData& eventData);
  void TrackHighValueUserModel(const EventData& eventData);
  void TrackHardcoreUserModel(const EventData& eventData);
  void TrackAdChurnSegments(const EventData& eventData);
  void TrackAdChurnModel(const EventData& eventData);
  void TrackExternalEvent(const EventData& eventData);
  void TrackSettingsVibrationClick(const EventData& eventData);
  void TrackSettingsSoundClick(const EventData& eventData);
  void TrackSettingsGDPRClick(const EventData& eventData);
  void TrackConsentPopupOpened(const EventData& eventData);
  void TrackConsentStatusChange(ConsentChangeReason reason, ConsentApplicability applicability, bool analyticsConsent,
                                bool adConsent);
  // Without a caller in this game.
  void TrackResourceProgression(int amount);
  void TrackResourceAd(int amount);
  void TrackFakeNativeConsentPopupOpened(const EventData& eventData);
  void TrackFakeNativeConsentPopupResult(const EventData& eventData);

  // --- Ad listeners ---
  void TrackCustomAdImpression(const AdImpressionData& adImpressionData);
  void TrackRewardedAdTrigger(const std::string& context, const std::string& adUnitID);
  void TrackRewardedAdImpression(const std::string& context, const std::string& adNetwork,
                                 const std::string& placementId, double revenue, const std::string& adUnitID,
                                 int priority);
  void TrackRewardedAdClick(const std::string& context, const std::string& adUnitID);
  void TrackRewardedAdDismiss(const std::string& context, const std::string& adUnitID);
  void TrackRewardedAdReward(const std::string& context, const std::string& adUnitID);
  void TrackRewardedAdStatusChanged(const std::string& adUnitId, bool status);
  void TrackRewardedAdRequested(const std::string& adUnitID, const std::string& keywords);
  void TrackRewardedAdLoaded(const std::string& adUnitID);
  void TrackRewardedAdFailed(const std::string& adUnitID, const std::string& reason);
  void TrackInterstitialAdTrigger(const std::string& context, const std::string& adUnitID);
  void TrackInterstitialAdClick(const std::string& context, const std::string& adUnitID);
  void TrackInterstitialAdDismiss(const std::string& context, const std::string& adUnitID);
  void TrackInterstitialAdLoaded(const std::string& context, const std::string& adUnitID);
  void TrackInsterstitialAdRejected(const std::string& context, const std::string& adUnitID, const std::string& reason);
  void TrackInterstitialAdImpression(const std::string& context, const std::string& adNetwork,
                                     const std::string& placementId, double revenue, const std::string& adUnitID,
                                     int priority);
  void TrackInterstitialAdRequested(const std::string& context, const std::string& adUnitID,
                                    const std::string& keywords);
  void TrackInterstitialAdFailed(const std::string& context, const std::string& adUnitID, const std::string& reason);
  void TrackBannerImpression(const std::string& adNetwork, const std::string& placementId, double revenue,
                             const std::string& adUnitID, int priority);
  void TrackBannerAdRequested(const std::string& adUnitID, const std::string& keywords);
  void TrackBannerAdLoaded(const std::string& adUnitID);
  void TrackBannerAdFailed(const std::string& adUnitID, const std::string& reason);
  void TrackBannerClick(bool success, const std::string& adUnitID);

 private:
  using LineFn = std::function<std::string()>;
  using CallFn = std::function<void(AnalyticsAdaptor&)>;

  // Writes the operation's line (none when `line` is empty), then calls every adaptor.
  void Report(std::string_view operation, engine::LogLevel level, const LineFn& line, const CallFn& call);
  void FanOut(std::string_view operation, const CallFn& call);
  // Arguments read from the payload before the fan-out; a payload that cannot be read goes nowhere.
  void ReportParsed(std::string_view operation, const std::function<CallFn()>& parse);

  void OnAdaptorReady(const std::shared_ptr<AnalyticsAdaptor>& adaptor);
  void SetUserIdOf(AnalyticsAdaptor& adaptor);
  void RegisterListeners();
  void RegisterGameEvents();
  void RegisterUiEvents();
  void RegisterAdEvents();
  void RegisterDataEvents();
  void OnRemoteConfigsFetched();
  // Stamps the session record (pause or continue), saves and reloads it.
  void StampSession(bool pause);
  bool AnalyticsEnabled() const;

  // Wraps a handler so it does nothing once this module is gone.
  template <typename F>
  auto Alive(F fn) {
    return [life = std::weak_ptr<int>(_life), fn = std::move(fn)](auto&&... args) {
      if (!life.expired()) fn(std::forward<decltype(args)>(args)...);
    };
  }

  std::shared_ptr<AnalyticsSettings> _analyticsSettings;  // the same asset, with its adaptor list
  std::shared_ptr<SDKInitializationStep> _initializationStep;
  std::vector<std::shared_ptr<AnalyticsAdaptor>> _adapters;
  std::vector<std::shared_ptr<SDKInitializationStep>> _adaptorSteps;  // one per ready handler
  std::vector<engine::ListenerKey> _platformKeys;                     // user-id handlers of the backend wrapper
  std::shared_ptr<int> _life = std::make_shared<int>(0);
};

}  // namespace kivo
