/*
 * Declares the adaptor that turns the game's Track calls into events for the app-analytics
 * service, where an event is an id with an optional list of typed parameters. Some Track methods
 * take an EventData payload, whose elements are told apart by position, and others take separate
 * arguments. The private senders form the way out: SendStructured checks a payload before building
 * parameters from it, and the SendEvent overloads differ in how much of the event the caller has
 * already put together. An event that can't go out yet is kept as an EventArgs record in
 * _queuedEvents, the state that later calls share.
 */
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "measurement/AnalyticsAdaptor.h"
#include "platform/services/AppAnalyticsService.h"

namespace kivo {

// The analytics adaptor of the app-analytics service: the level and currency reports as the service's
// predefined events, everything else under the backend adaptor's names and keys with typed values; it
// also gives the player's id to the service's analytics and crash reporter. Events wait in its own queue
// until it is ready and the player has answered the consent question (see AnalyticsAdaptor).
class FirebaseAnalyticsAdaptor final : public AnalyticsAdaptor {
 public:
  using Parameter = services::AppAnalyticsService::Parameter;
  // One event, complete in itself: the id is held by value, so a record can wait in the queue
  // after the strings passed to the Track call are gone.
  struct EventArgs {
    std::string eventId;
    // An absent list and a present but empty one are two different states, so test the optional
    // itself and not the size of the vector.
    std::optional<std::vector<Parameter>> parameters;  // absent: logged without parameters
  };

  // Gives a view of the live queue, not a snapshot. Iterators and element references taken from it
  // can become invalid as soon as an event is added or the queue is flushed; copy the vector to
  // keep its contents.
  const std::vector<EventArgs>& QueuedEvents() const { return _queuedEvents; }

  // EventArgs has no field for a user id, so the event queue can't carry this call.
  void SetUserId(const std::string& userId) override;
  // Read the name with care: the same override in GameAnalyticsAdaptor passes its queue to
  // FlushQueue together with a send function, and does not just empty it.
  void ClearQueue() override;
  // The payload is positional. For the same call GameAnalyticsAdaptor reads element 0 as the level
  // number and element 1 as the score, so a change of order at the caller compiles but alters what
  // is reported.
  void TrackLevelStart(const EventData& eventData) override;
  void TrackLevelComplete(const EventData& eventData) override;
  void TrackLevelFail(const EventData& eventData) override;
  void TrackCustomEvent(const EventData& eventData) override;
  void TrackLevelProgress(const EventData& eventData) override;
  void TrackLevelResumed(const EventData& eventData) override;
  void TrackIAPRequested(const EventData& eventData) override;
  // Response payloads are not laid out like request payloads: GameAnalyticsAdaptor finds the
  // currency at element 1 here and at element 0 in TrackIAPRequested.
  void TrackIAPResponse(const EventData& eventData) override;
  void TrackSubscriptionRequested(const EventData& eventData) override;
  void TrackSubscriptionResponse(const EventData& eventData) override;
  // The amount arrives as an int, so there is no text to parse and no format that could be
  // rejected.
  void TrackResourceProgression(int amount) override;
  void TrackResourceAd(int amount) override;
  void TrackCustomAdImpression(const AdImpressionData& adImpressionData) override;
  // In the calls that carry a reward type it comes first and the ad unit last. Both are strings,
  // so swapped arguments compile without complaint.
  void TrackRewardedAdTrigger(const std::string& rewardType, const std::string& adUnitID) override;
  void TrackRewardedAdImpression(const std::string& rewardType, const std::string& adNetwork,
                                 const std::string& placementId, double revenue, const std::string& adUnitID) override;
  void TrackRewardedAdClick(const std::string& rewardType, const std::string& adUnitID) override;
  void TrackRewardedAdDismiss(const std::string& rewardType, const std::string& adUnitID) override;
  // Here, and in the requested, loaded and failed calls below, the ad unit is the first argument
  // and there is no reward type.
  void TrackRewardedAdStatusChanged(const std::string& adUnitId, bool status) override;
  void TrackRewardedAdReward(const std::string& rewardType, const std::string& adUnitID) override;
  void TrackRewardedAdRequested(const std::string& adUnitID, const std::string& keywords) override;
  void TrackRewardedAdLoaded(const std::string& adUnitID) override;
  void TrackRewardedAdFailed(const std::string& adUnitID, const std::string& reason) override;
  // The interstitial calls start with the context, even where the rewarded call of the same name
  // starts with the ad unit.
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
  // Session values are passed as text and told apart by position alone. The fourth argument is the
  // memory figure here but the duration in the end, continue and pause calls.
  void TrackSessionStart(const std::string& sdkVersion, const std::string& sessionID, const std::string& startTime,
                         const std::string& freshMemory, const std::string& sessionNo) override;
  void TrackSessionEnd(const std::string& sdkVersion, const std::string& sessionID, const std::string& endTime,
                       const std::string& duration, const std::string& sessionNo) override;
  void TrackSessionContinue(const std::string& sdkVersion, const std::string& sessionID,
                            const std::string& continueTime, const std::string& duration,
                            const std::string& freshMemory, const std::string& sessionNo) override;
  void TrackSessionPause(const std::string& sdkVersion, const std::string& sessionID, const std::string& pauseTime,
                         const std::string& duration, const std::string& sessionNo) override;
  // Two neighbouring bools, analytics first and ads second: a swap would compile and report the
  // wrong consent.
  void TrackConsentStatusChange(ConsentChangeReason reason, ConsentApplicability applicability, bool analyticsConsent,
                                bool adConsent) override;
  void TrackConsentPopupOpen(const std::string& reason) override;
  void TrackHardcoreUserModel(const std::string& probability, const FeatureValues& featureValues) override;
  void TrackAdChurnSegments(const std::string& pSerialChurner, const std::string& pAdTolerator,
                            const std::string& pIntAdChurn, const std::string& pIntAdChurnNoReturn) override;
  void TrackSignUp(const std::string& appVersion, const std::string& deviceModel) override;
  // An empty errorMsg stands for no error; GameAnalyticsAdaptor reports just whether it is empty.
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
  // For events without parameters, the case that EventArgs expresses with an absent list.
  void SendEvent(const std::string& eventId);
  // Takes the list by value, so a caller can move a freshly built vector in without copying it.
  void SendEvent(const std::string& eventId, std::vector<Parameter> parameters);
  // Takes the event in the same form in which _queuedEvents stores it.
  void SendEvent(const EventArgs& evnt);
  // The guarded events: `build` reads the fixed elements (and may throw on an "int" element that is
  // not an integer), then the pairs from `firstPair` follow as text parameters. A payload that does not
  // hold them is logged and goes nowhere.
  void SendStructured(const std::string& eventId, const EventData& eventData, size_t fixedCount, size_t firstPair,
                      const std::function<std::vector<Parameter>()>& build);
  // Unlike SendStructured it is given no event id and no element counts, so a caller can influence
  // the event through the payload alone.
  void SendPairsEvent(const EventData& eventData);

  // Held in memory and owned by the adaptor: events still waiting when it is destroyed are gone.
  std::vector<EventArgs> _queuedEvents;
};

}  // namespace kivo
