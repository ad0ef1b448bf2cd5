/*
 * Declares one override per tracking operation, each meant to end in the private senders at the
 * bottom of the class. An override picks an event id and lays its arguments out as ordered text
 * parameters, and the two together form an EventArgs. The member SendEvent works on the instance
 * and can hold an event back in _queuedEvents, while the static overload takes a finished
 * EventArgs and has no access to that queue. Structured level, custom and external events go
 * through SendStructured, and the two user model events share SendWithModel.
 */
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/platform/OrderedTextMap.h"
#include "measurement/AnalyticsAdaptor.h"

namespace kivo {

// The analytics adaptor of the publisher's backend: each tracking operation becomes one named event
// with text parameters, handed to KivoPlatform::TrackAnalyticsEvent. Events wait in the adaptor's own
// queue until it is ready and the player has answered the consent question (see AnalyticsAdaptor).
class KivoPlatformAnalyticsAdaptor final : public AnalyticsAdaptor {
 public:
  using Parameters = OrderedTextMap;  // in the order the keys were added
  // Owns its strings and its map, so a queued entry stays valid after the arguments of the
  // tracking call are gone.
  struct EventArgs {
    std::string eventId;
    // An absent map and an empty map are different states here; test the optional itself, not just
    // whether the map has entries.
    std::optional<Parameters> parameters;  // absent: the event has no parameter map
  };

  // Hands out the live queue by reference, not a snapshot: anything queued or cleared later shows
  // through it, and references to its elements do not survive such a change.
  const std::vector<EventArgs>& QueuedEvents() const { return _queuedEvents; }

  // The queue is a member of this class with its own entry type, so emptying it has to be done by
  // this override.
  void ClearQueue() override;
  // The data is positional. In {"007", "12", "uniqueLevelID", "Mirror"} the first two elements are
  // the fixed ones, level and segment, so pairs begin at index 2 and give uniqueLevelID=Mirror.
  void TrackLevelStart(const EventData& eventData) override;
  void TrackLevelComplete(const EventData& eventData) override;
  void TrackLevelFail(const EventData& eventData) override;
  void TrackCustomEvent(const EventData& eventData) override;
  void TrackLevelProgress(const EventData& eventData) override;
  void TrackLevelResumed(const EventData& eventData) override;
  void TrackIAPRequested(const EventData& eventData) override;
  void TrackIAPResponse(const EventData& eventData) override;
  void TrackSubscriptionRequested(const EventData& eventData) override;
  void TrackSubscriptionResponse(const EventData& eventData) override;
  // The amount arrives as a number, but parameters are text, so it has to be formatted before it
  // can go into the map.
  void TrackResourceProgression(int amount) override;
  void TrackResourceAd(int amount) override;
  void TrackRewardedAdTrigger(const std::string& rewardType, const std::string& adUnitID) override;
  // Four of the five arguments are plain strings, so two of them swapped by a caller still
  // compile; keep the order identical to the base declaration.
  void TrackRewardedAdImpression(const std::string& rewardType, const std::string& adNetwork,
                                 const std::string& placementId, double revenue, const std::string& adUnitID) override;
  void TrackRewardedAdClick(const std::string& rewardType, const std::string& adUnitID) override;
  void TrackRewardedAdDismiss(const std::string& rewardType, const std::string& adUnitID) override;
  // The ad unit comes first here, with no reward type in front of it, unlike the trigger, click,
  // dismiss and reward calls.
  void TrackRewardedAdStatusChanged(const std::string& adUnitId, bool status) override;
  void TrackRewardedAdReward(const std::string& rewardType, const std::string& adUnitID) override;
  void TrackRewardedAdRequested(const std::string& adUnitID, const std::string& keywords) override;
  void TrackRewardedAdLoaded(const std::string& adUnitID) override;
  void TrackRewardedAdFailed(const std::string& adUnitID, const std::string& reason) override;
  // Each interstitial override leads with the context, including requested, loaded and failed,
  // whose rewarded counterparts have no reward type argument.
  void TrackInterstitialAdTrigger(const std::string& context, const std::string& adUnitID) override;
  void TrackInterstitialAdRejected(const std::string& context, const std::string& adUnitID,
                                   const std::string& reason) override;
  void TrackInterstitialAdImpression(const std::string& context, const std::string& adNetwork,
                                     const std::string& placementId, double revenue,
                                     const std::string& adUnitID) override;
  void TrackInterstitialAdClick(const std::string& context, const std::string& adUnitID) override;
  void TrackInterstitialAdDismiss(const std::string& context, const std::string& adUnitID) override;
  void TrackInterstitialAdRequested(const std::string& context, const std::string& adUnitID,
                                    const std::string& keywords) override;
  void TrackInterstitialAdLoaded(const std::string& context, const std::string& adUnitID) override;
  void TrackInterstitialAdFailed(const std::string& context, const std::string& adUnitID,
                                 const std::string& reason) override;
  void TrackSettingsVibrationClick(const EventData& eventData) override;
  void TrackSettingsSoundClick(const EventData& eventData) override;
  void TrackSettingsGDPRClick(const EventData& eventData) override;
  void TrackBannerAdImpression(const std::string& adNetwork, const std::string& placementId, double revenue,
                               const std::string& adUnitID) override;
  void TrackBannerRequested(const std::string& adUnitID, const std::string& keywords) override;
  void TrackBannerLoaded(const std::string& adUnitID) override;
  void TrackBannerFailed(const std::string& adUnitID, const std::string& reason) override;
  void TrackBannerClick(const std::string& adUnitID) override;
  void TrackSessionStart(const std::string& sdkVersion, const std::string& sessionID, const std::string& startTime,
                         const std::string& freshMemory, const std::string& sessionNo) override;
  // End, continue and pause carry a duration, which start does not; free memory text is passed
  // only with start and continue. The session number is the last argument in all four.
  void TrackSessionEnd(const std::string& sdkVersion, const std::string& sessionID, const std::string& endTime,
                       const std::string& duration, const std::string& sessionNo) override;
  void TrackSessionContinue(const std::string& sdkVersion, const std::string& sessionID,
                            const std::string& continueTime, const std::string& duration,
                            const std::string& freshMemory, const std::string& sessionNo) override;
  void TrackSessionPause(const std::string& sdkVersion, const std::string& sessionID, const std::string& pauseTime,
                         const std::string& duration, const std::string& sessionNo) override;
  // The two flags are adjacent bools, analytics first and ads second. The tests expect a change
  // with reason Skip to reach no adaptor, so stored consent does not turn up here as a change.
  void TrackConsentStatusChange(ConsentChangeReason reason, ConsentApplicability applicability, bool analyticsConsent,
                                bool adConsent) override;
  void TrackConsentPopupOpen(const std::string& reason) override;
  // The features come already paired. A payload of {"0.7", "sessions", "12", "levels"} arrives as
  // probability 0.7 with the single feature sessions=12.
  void TrackHardcoreUserModel(const std::string& probability, const FeatureValues& featureValues) override;
  void TrackHighValueUserModel(const std::string& probability, const FeatureValues& featureValues) override;
  // Six strings in two groups of three; both groups run in the same order, so the fourth argument
  // is the NoReturn form of the first.
  void TrackAdChurnModel(const std::string& pAdChurn, const std::string& pIntAdChurn, const std::string& pRewAdChurn,
                         const std::string& pAdChurnNoReturn, const std::string& pIntAdChurnNoReturn,
                         const std::string& pRewAdChurnNoReturn) override;
  void TrackAdChurnSegments(const std::string& pSerialChurner, const std::string& pAdTolerator,
                            const std::string& pIntAdChurn, const std::string& pIntAdChurnNoReturn) override;
  void TrackSessionStateUpdate(const EventData& eventData) override;
  void TrackLevelStateUpdate(const EventData& eventData) override;
  void TrackSignUp(const std::string& appVersion, const std::string& deviceModel) override;
  // The error text may be empty, as in the payload {"abc", "True", ""}, and the tracking flag is
  // passed as text rather than as a bool.
  void TrackIDFAResponse(const std::string& advertisingId, const std::string& trackingEnabled,
                         const std::string& errorMsg) override;
  void TrackKivoConsentPopupOpened(const EventData& eventData) override;
  void TrackKivoConsentPopupResult(const EventData& eventData) override;
  void TrackATTPopupOpened() override;
  void TrackATTPopupResult(const EventData& eventData) override;
  void TrackATTBypassResult(const EventData& eventData) override;
  void TrackFakeNativeConsentPopupOpened() override;
  void TrackFakeNativeConsentPopupResult(const EventData& eventData) override;
  void TrackRemoteConfigValues(const EventData& eventData) override;
  void TrackExternalEvent(const EventData& eventData) override;

 private:
  // Call this one from the overrides: it has the instance, and with it the queue. Taking the map
  // by value lets a caller move in one it has finished with.
  void SendEvent(const std::string& eventId, std::optional<Parameters> parameters);
  // Being static, it can see neither readiness, consent nor the queue, so whoever calls it must
  // have settled those first.
  static void SendEvent(const EventArgs& evnt);
  // The level, custom and external events: fixed elements, then name/value pairs from `firstPair`.
  // Nothing is sent (an error is logged) when the array does not hold them.
  void SendStructured(const std::string& eventId, const EventData& eventData, const std::vector<std::string>& fixedKeys,
                      size_t firstPair);
  void SendWithModel(const std::string& eventId, const std::string& probability, const FeatureValues& featureValues);

  // Entries keep their arrival order, which is what lets a session start stay ahead of the level
  // events that follow it.
  std::vector<EventArgs> _queuedEvents;
};

}  // namespace kivo
