#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/SDKInitializationStep.h"
#include "core/contracts/AdTypes.h"
#include "core/contracts/ConsentTypes.h"
#include "measurement/ConsentGate.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Fields.h"

namespace kivo {

// Base of the analytics adaptors (settings assets): the analytics vocabulary as 66 virtual operations,
// which do nothing here, and the state every adaptor shares: its start-up step, the ready flag and the
// player's analytics consent.
//
// Consent is honoured: an adaptor hands nothing to its service before consent has been applied in this
// run (events wait in its queue, as they do while it is not ready), sends what waits once the player
// allowed analytics, and drops it when the player did not. An adaptor asks CurrentDelivery() for every event
// and for its queue; SetConsent re-runs ClearQueue on a ready adaptor, so the queue follows the answer.
// What tells the service who the player is (the user id, user properties, the app's activation) waits
// the same way (WhenConsentAllows), but is kept after a refusal: a later consent in the run hands it over.
class AnalyticsAdaptor : public engine::Asset {
 public:
  using EventData = std::vector<std::string>;
  using FeatureValues = std::map<std::string, std::string>;

  void Bind(engine::Fields& f) override;

  const std::shared_ptr<SDKInitializationStep>& InitStep() const { return initStep; }
  void SetInitStep(std::shared_ptr<SDKInitializationStep> step) { initStep = std::move(step); }
  void Activate() { isAdaptorReady = true; }
  // The asset's name for log lines: its object name, else its file name.
  std::string AdaptorName() const;
  bool IsConsentGranted() const { return isConsentGranted; }
  // True once SetConsent ran in this run.
  bool IsConsentApplied() const { return consentApplied; }
  // The player allowed analytics in this run.
  bool ConsentAllows() const { return consentApplied && isConsentGranted; }
  // Runs `call` at once when ConsentAllows, else holds it until SetConsent(true); a held call of the same
  // `kind` is replaced. For calls that hand the service the player's identity or profile.
  void WhenConsentAllows(const std::string& kind, std::function<void()> call);
  // The kinds of the calls held for consent, in order.
  std::vector<std::string> HeldForConsent() const;

  // --- The vocabulary, in slot order ---
  virtual bool IsAdaptorReady() const { return isAdaptorReady; }
  virtual void SetUserId(const std::string& /*userId*/) {}
  virtual void ClearQueue() {}
  virtual void OnPause(bool /*pauseStatus*/) {}
  virtual void TrackLevelStart(const EventData& /*eventData*/) {}
  virtual void TrackLevelComplete(const EventData& /*eventData*/) {}
  virtual void TrackLevelFail(const EventData& /*eventData*/) {}
  virtual void TrackCustomEvent(const EventData& /*eventData*/) {}
  virtual void TrackLevelProgress(const EventData& /*eventData*/) {}
  virtual void TrackLevelResumed(const EventData& /*eventData*/) {}
  virtual void TrackIAPRequested(const EventData& /*eventData*/) {}
  virtual void TrackIAPResponse(const EventData& /*eventData*/) {}
  virtual void TrackSubscriptionRequested(const EventData& /*eventData*/) {}
  virtual void TrackSubscriptionResponse(const EventData& /*eventData*/) {}
  virtual void TrackResourceProgression(int /*amount*/) {}
  virtual void TrackResourceAd(int /*amount*/) {}
  virtual void TrackCustomAdImpression(const AdImpressionData& /*adImpressionData*/) {}
  virtual void TrackRewardedAdTrigger(const std::string& /*rewardType*/, const std::string& /*adUnitID*/) {}
  virtual void TrackRewardedAdImpression(const std::string& /*rewardType*/, const std::string& /*adNetwork*/,
                                         const std::string& /*placementId*/, double /*revenue*/,
                                         const std::string& /*adUnitID*/) {}
  virtual void TrackRewardedAdClick(const std::string& /*rewardType*/, const std::string& /*adUnitID*/) {}
  virtual void TrackRewardedAdDismiss(const std::string& /*rewardType*/, const std::string& /*adUnitID*/) {}
  virtual void TrackRewardedAdStatusChanged(const std::string& /*adUnitId*/, bool /*status*/) {}
  virtual void TrackRewardedAdReward(const std::string& /*rewardType*/, const std::string& /*adUnitID*/) {}
  virtual void TrackRewardedAdRequested(const std::string& /*adUnitID*/, const std::string& /*keywords*/) {}
  virtual void TrackRewardedAdLoaded(const std::string& /*adUnitID*/) {}
  virtual void TrackRewardedAdFailed(const std::string& /*adUnitID*/, const std::string& /*reason*/) {}
  virtual void TrackInterstitialAdTrigger(const std::string& /*context*/, const std::string& /*adUnitID*/) {}
  virtual void TrackInterstitialAdRejected(const std::string& /*context*/, const std::string& /*adUnitID*/,
                                           const std::string& /*reason*/) {}
  virtual void TrackInterstitialAdImpression(const std::string& /*context*/, const std::string& /*adNetwork*/,
                                             const std::string& /*placementId*/, double /*revenue*/,
                                             const std::string& /*adUnitID*/) {}
  virtual void TrackInterstitialAdClick(const std::string& /*context*/, const std::string& /*adUnitID*/) {}
  virtual void TrackInterstitialAdDismiss(const std::string& /*context*/, const std::string& /*adUnitID*/) {}
  virtual void TrackInterstitialAdRequested(const std::string& /*context*/, const std::string& /*adUnitID*/,
                                            const std::string& /*keywords*/) {}
  virtual void TrackInterstitialAdLoaded(const std::string& /*context*/, const std::string& /*adUnitID*/) {}
  virtual void TrackInterstitialAdFailed(const std::string& /*context*/, const std::string& /*adUnitID*/,
                                         const std::string& /*reason*/) {}
  virtual void TrackSettingsVibrationClick(const EventData& /*eventData*/) {}
  virtual void TrackSettingsSoundClick(const EventData& /*eventData*/) {}
  virtual void TrackSettingsGDPRClick(const EventData& /*eventData*/) {}
  // Stores the flag; on consent the held calls run; a ready adaptor then sends or drops what it queued.
  virtual void SetConsent(bool isConsentGranted);
  virtual void TrackBannerAdImpression(const std::string& /*adNetwork*/, const std::string& /*placementId*/,
                                       double /*revenue*/, const std::string& /*adUnitID*/) {}
  virtual void TrackBannerRequested(const std::string& /*adUnitID*/, const std::string& /*keywords*/) {}
  virtual void TrackBannerLoaded(const std::string& /*adUnitID*/) {}
  virtual void TrackBannerFailed(const std::string& /*adUnitID*/, const std::string& /*reason*/) {}
  virtual void TrackBannerClick(const std::string& /*adUnitID*/) {}
  virtual void TrackSessionStart(const std::string& /*sdkVersion*/, const std::string& /*sessionID*/,
                                 const std::string& /*startTime*/, const std::string& /*freshMemory*/,
                                 const std::string& /*sessionNo*/) {}
  virtual void TrackSessionEnd(const std::string& /*sdkVersion*/, const std::string& /*sessionID*/,
                               const std::string& /*endTime*/, const std::string& /*duration*/,
                               const std::string& /*sessionNo*/) {}
  virtual void TrackSessionContinue(const std::string& /*sdkVersion*/, const std::string& /*sessionID*/,
                                    const std::string& /*continueTime*/, const std::string& /*duration*/,
                                    const std::string& /*freshMemory*/, const std::string& /*sessionNo*/) {}
  virtual void TrackSessionPause(const std::string& /*sdkVersion*/, const std::string& /*sessionID*/,
                                 const std::string& /*pauseTime*/, const std::string& /*duration*/,
                                 const std::string& /*sessionNo*/) {}
  virtual void TrackConsentStatusChange(ConsentChangeReason /*reason*/, ConsentApplicability /*applicability*/,
                                        bool /*analyticsConsent*/, bool /*adConsent*/) {}
  virtual void TrackConsentPopupOpen(const std::string& /*reason*/) {}
  virtual void TrackHardcoreUserModel(const std::string& /*probability*/, const FeatureValues& /*featureValues*/) {}
  virtual void TrackHighValueUserModel(const std::string& /*probability*/, const FeatureValues& /*featureValues*/) {}
  virtual void TrackAdChurnModel(const std::string& /*pAdChurn*/, const std::string& /*pIntAdChurn*/,
                                 const std::string& /*pRewAdChurn*/, const std::string& /*pAdChurnNoReturn*/,
                                 const std::string& /*pIntAdChurnNoReturn*/,
                                 const std::string& /*pRewAdChurnNoReturn*/) {}
  virtual void TrackAdChurnSegments(const std::string& /*pSerialChurner*/, const std::string& /*pAdTolerator*/,
                                    const std::string& /*pIntAdChurn*/, const std::string& /*pIntAdChurnNoReturn*/) {}
  virtual void TrackSessionStateUpdate(const EventData& /*eventData*/) {}
  virtual void TrackLevelStateUpdate(const EventData& /*eventData*/) {}
  virtual void TrackSignUp(const std::string& /*appVersion*/, const std::string& /*deviceModel*/) {}
  virtual void TrackIDFAResponse(const std::string& /*advertisingId*/, const std::string& /*trackingEnabled*/,
                                 const std::string& /*errorMsg*/) {}
  virtual void TrackKivoConsentPopupOpened(const EventData& /*eventData*/) {}
  virtual void TrackKivoConsentPopupResult(const EventData& /*eventData*/) {}
  virtual void TrackATTPopupOpened() {}
  virtual void TrackATTPopupResult(const EventData& /*eventData*/) {}
  virtual void TrackATTBypassResult(const EventData& /*eventData*/) {}
  virtual void TrackFakeNativeConsentPopupOpened() {}
  virtual void TrackFakeNativeConsentPopupResult(const EventData& /*eventData*/) {}
  virtual void TrackRemoteConfigValues(const EventData& /*eventData*/) {}
  virtual void TrackExternalEvent(const EventData& /*eventData*/) {}

 protected:
  using Delivery = kivo::Delivery;
  // What to do with an event, or with the queue, now.
  Delivery CurrentDelivery() const { return DeliveryFor(consentApplied, isConsentGranted, isAdaptorReady); }

  // Hands the event to `send` now, keeps it in `queue` or drops it, as CurrentDelivery says.
  template <typename T, typename SendFn>
  void SendOrQueue(T evnt, std::vector<T>& queue, SendFn&& send) {
    kivo::SendOrQueue(CurrentDelivery(), std::move(evnt), queue, std::forward<SendFn>(send));
  }
  // ClearQueue's body: sends, keeps or drops what waits in `queue`, as CurrentDelivery says.
  template <typename T, typename SendFn>
  void FlushQueue(std::vector<T>& queue, SendFn&& send) {
    kivo::FlushQueue(CurrentDelivery(), queue, std::forward<SendFn>(send));
  }

  std::shared_ptr<SDKInitializationStep> initStep;
  bool isConsentGranted = true;
  bool isAdaptorReady = false;

 private:
  bool consentApplied = false;
  std::vector<std::pair<std::string, std::function<void()>>> _heldForConsent;
};

}  // namespace kivo
