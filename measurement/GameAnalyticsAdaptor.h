/*
 * Declares the adaptor together with EventArgs, the one flat record that can hold an event of each
 * of the four kinds. A single record type lets events of different kinds wait side by side in one
 * vector, with Type telling them apart. The public Track overrides take the tracking calls, and
 * the private helpers at the end deal in EventArgs. Much of the input arrives as positional string
 * arrays, so the order of the elements is part of the contract with the callers.
 */
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "measurement/AnalyticsAdaptor.h"
#include "platform/services/GameAnalyticsService.h"

namespace kivo {

// The analytics adaptor of the game-analytics service, in that service's four event kinds: progression
// events for level start, complete and fail, business events for purchases and subscriptions (amounts
// in cents), resource events for soft currency, and design events whose colon-separated ids carry
// everything else. Events wait in its own queue until it is ready and the player has answered the
// consent question (see AnalyticsAdaptor).
class GameAnalyticsAdaptor final : public AnalyticsAdaptor {
 public:
  // Tells which fields of an EventArgs carry meaning. A new kind needs a value here and its own
  // handling wherever events are told apart by Type.
  enum class EventType { Business = 0, Design = 1, Progress = 2, Resource = 3 };
  using ProgressionStatus = services::GameAnalyticsService::ProgressionStatus;
  using ResourceFlowType = services::GameAnalyticsService::ResourceFlowType;

  // A tagged record that owns its strings, so a waiting event does not depend on the arguments of
  // the Track call that made it. Fields that a kind does not use stay at their defaults.
  struct EventArgs {
    // A default-made record counts as a design event with an empty name, so code that builds
    // another kind has to set Type itself.
    EventType Type = EventType::Design;
    std::string Currency;
    // A whole number whose unit depends on Type: cents for a business event, so 4.99 is held as
    // 499, and units of soft currency for a resource event.
    int Amount = 0;
    std::string ItemType;
    std::string ItemId;
    std::string CartType;
    ResourceFlowType FlowType = ResourceFlowType::Undefined;
    ProgressionStatus ProgStatus = ProgressionStatus::Undefined;
    // Optional so that a real score of 0 can be told from no score.
    std::optional<int> Score;
    std::string Progression01;
    std::string EventName;
    // Optional for the same reason as Score: a design event with the value 0 differs from one
    // without a value.
    std::optional<float> Value;

    // The amount is already in cents here; turning decimal text into cents belongs to Business.
    static EventArgs NewBusinessEvent(std::string currency, int amount, std::string itemType, std::string itemId,
                                      std::string cartType);
    static EventArgs NewProgressionEvent(ProgressionStatus progStatus, std::string progression01);
    // A separate overload, so that a caller without a score need not pass a made-up 0.
    static EventArgs NewProgressionEvent(ProgressionStatus progStatus, std::string progression01, int score);
    static EventArgs NewDesignEvent(std::string eventName);
    // The value is a float, which holds whole numbers exactly up to 16,777,216; larger counts may
    // be rounded.
    static EventArgs NewDesignEvent(std::string eventName, float value);
    static EventArgs NewResourceEvent(ResourceFlowType flowType, std::string currency, int amount, std::string itemType,
                                      std::string itemId);
  };

  // Gives the live queue, not a copy. Adding or removing events can invalidate references and
  // iterators into it, so copy the vector to keep a snapshot.
  const std::vector<EventArgs>& QueuedEvents() const { return _queuedEvents; }

  void SetUserId(const std::string& userId) override;
  // The name suggests dropping events, but the Kivo platform adaptor's override of this same hook
  // hands its waiting events to FlushQueue along with a function that sends them.
  void ClearQueue() override;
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
  void TrackResourceProgression(int amount) override;
  void TrackResourceAd(int amount) override;
  void TrackRewardedAdTrigger(const std::string& rewardType, const std::string& adUnitID) override;
  void TrackRewardedAdImpression(const std::string& rewardType, const std::string& adNetwork,
                                 const std::string& placementId, double revenue, const std::string& adUnitID) override;
  void TrackRewardedAdClick(const std::string& rewardType, const std::string& adUnitID) override;
  void TrackRewardedAdDismiss(const std::string& rewardType, const std::string& adUnitID) override;
  void TrackRewardedAdStatusChanged(const std::string& adUnitId, bool status) override;
  void TrackRewardedAdReward(const std::string& rewardType, const std::string& adUnitID) override;
  void TrackRewardedAdRequested(const std::string& adUnitID, const std::string& keywords) override;
  void TrackRewardedAdLoaded(const std::string& adUnitID) override;
  void TrackRewardedAdFailed(const std::string& adUnitID, const std::string& reason) override;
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
  void TrackSessionEnd(const std::string& sdkVersion, const std::string& sessionID, const std::string& endTime,
                       const std::string& duration, const std::string& sessionNo) override;
  void TrackSessionContinue(const std::string& sdkVersion, const std::string& sessionID,
                            const std::string& continueTime, const std::string& duration,
                            const std::string& freshMemory, const std::string& sessionNo) override;
  void TrackSessionPause(const std::string& sdkVersion, const std::string& sessionID, const std::string& pauseTime,
                         const std::string& duration, const std::string& sessionNo) override;
  void TrackConsentStatusChange(ConsentChangeReason reason, ConsentApplicability applicability, bool analyticsConsent,
                                bool adConsent) override;
  void TrackConsentPopupOpen(const std::string& reason) override;
  void TrackSignUp(const std::string& appVersion, const std::string& deviceModel) override;
  void TrackIDFAResponse(const std::string& advertisingId, const std::string& trackingEnabled,
                         const std::string& errorMsg) override;
  void TrackKivoConsentPopupOpened(const EventData& eventData) override;
  void TrackKivoConsentPopupResult(const EventData& eventData) override;
  void TrackATTPopupOpened() override;
  void TrackATTPopupResult(const EventData& eventData) override;
  void TrackATTBypassResult(const EventData& eventData) override;
  void TrackFakeNativeConsentPopupOpened() override;
  void TrackFakeNativeConsentPopupResult(const EventData& eventData) override;

 private:
  // Takes the event by value, so a temporary from one of the factories can be moved along without
  // copying its strings.
  void SendEvent(EventArgs args);
  // Takes the event by const reference, which suits an element still sitting in the queue as well
  // as a new one.
  void Send(const EventArgs& args);
  void Design(std::string eventName);
  void Design(std::string eventName, float value);
  // A business event with the amount element read as a decimal number of units, sent in cents.
  void Business(const std::string& currency, const std::string& amount, std::string itemType, std::string itemId,
                std::string cartType);

  // Held in memory by this adaptor alone, so events still waiting here are gone once the adaptor
  // is destroyed.
  std::vector<EventArgs> _queuedEvents;
};

}  // namespace kivo
