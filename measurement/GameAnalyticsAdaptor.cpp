/*
 * Translates Track calls into the four event kinds of the game-analytics service: business,
 * progression, design and resource. A Track method picks its values by position from the payload,
 * or takes them as arguments, and goes through Design, Business or an EventArgs factory to
 * SendEvent. From there SendOrQueue gets the record, and ClearQueue later passes the waiting ones
 * to FlushQueue; both are given Send, the one place where an event reaches the service. Values are
 * parsed before a record is built, so a bad element shows up in the Track call and not during the
 * flush. SetUserId goes straight to the service, past the queue.
 */
#include "measurement/GameAnalyticsAdaptor.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include "measurement/EventText.h"
#include "platform/engine/Log.h"

namespace kivo {
namespace {

using event_text::At;
using event_text::TrueFalse;
using Service = services::GameAnalyticsService;
using Args = GameAnalyticsAdaptor::EventArgs;

// An element read as an integer and written back in decimal; throws when it is not one.
std::string Int(const std::string& element) {
  // The text is rebuilt from the parsed number, so what enters an event name is a plain decimal
  // and not the caller's spelling. A throw here leaves the Track method before an event exists.
  return std::to_string(event_text::ParseInt(element));
}

// An element read as a decimal number, 0 when it cannot be read.
float Num(const std::string& element) {
  // Just std::invalid_argument is turned into 0; another exception type would pass through. An
  // event with an unreadable value is therefore still sent, and its 0 looks the same as a real 0.
  try {
    return event_text::ParseFloat(element);
  } catch (const std::invalid_argument&) {
    return 0.0f;
  }
}

// A session id as the design event's value; throws when it is not a number.
float SessionValue(const std::string& sessionID) {
  // Nothing is caught here, unlike in Num: a session id that is not a number ends the Track call
  // without an event.
  return static_cast<float>(event_text::ParseDouble(sessionID));
}

}  // namespace

// --- Event factories -------------------------------------------------------------------------------------

Args Args::NewBusinessEvent(std::string currency, int amount, std::string itemType, std::string itemId,
                            std::string cartType) {
  // Sets the fields that Send reads for this type and leaves the others at their defaults. The
  // amount is in cents by the time Business calls this.
  Args a;
  a.Type = EventType::Business;
  a.Currency = std::move(currency);
  a.Amount = amount;
  a.ItemType = std::move(itemType);
  a.ItemId = std::move(itemId);
  a.CartType = std::move(cartType);
  return a;
}

// Leaves Score unset, which makes Send choose the service call without a score.
Args Args::NewProgressionEvent(ProgressionStatus progStatus, std::string progression01) {
  Args a;
  a.Type = EventType::Progress;
  a.ProgStatus = progStatus;
  a.Progression01 = std::move(progression01);
  return a;
}

// Extends the shorter overload. Send tests whether a score is present and not its value, so a
// score of 0 is still sent as a score.
Args Args::NewProgressionEvent(ProgressionStatus progStatus, std::string progression01, int score) {
  Args a = NewProgressionEvent(progStatus, std::move(progression01));
  a.Score = score;
  return a;
}

// Leaves Value unset, so Send uses the service call that takes just a name.
Args Args::NewDesignEvent(std::string eventName) {
  Args a;
  a.Type = EventType::Design;
  a.EventName = std::move(eventName);
  return a;
}

// A value of 0 still counts as set: the event goes out with the number 0, not as a plain name.
Args Args::NewDesignEvent(std::string eventName, float value) {
  Args a = NewDesignEvent(std::move(eventName));
  a.Value = value;
  return a;
}

Args Args::NewResourceEvent(ResourceFlowType flowType, std::string currency, int amount, std::string itemType,
                            std::string itemId) {
  Args a;
  // Currency, Amount, ItemType and ItemId are shared with business events, so Type must be right
  // for Send to read them as a resource flow.
  a.Type = EventType::Resource;
  a.FlowType = flowType;
  a.Currency = std::move(currency);
  a.Amount = amount;
  a.ItemType = std::move(itemType);
  a.ItemId = std::move(itemId);
  return a;
}

// --- Sending, the queue and the user id ---------------------------------------------------------------------

void GameAnalyticsAdaptor::SendEvent(EventArgs args) {
  // The Track methods that report something end up here. The record, the queue and the send
  // function go to SendOrQueue together, so no Track method has to ask whether the service is
  // ready.
  SendOrQueue(std::move(args), _queuedEvents, [this](const EventArgs& a) { Send(a); });
}

// Runs for events sent at once and for those taken from the queue, so it may rely on nothing but
// the record itself.
void GameAnalyticsAdaptor::Send(const EventArgs& a) {
  // Looked up when the event is sent, not when it was recorded; a queued event thus goes to the
  // service that is current at the flush.
  auto service = Service::Current();
  // There is no default branch: a kind added to EventType without a case here would be dropped
  // silently.
  switch (a.Type) {
    case EventType::Business:
      service->NewBusinessEvent(a.Currency, a.Amount, a.ItemType, a.ItemId, a.CartType);
      return;
    case EventType::Design:
      // Tests presence, not the number, so a stored 0 takes this branch too.
      if (a.Value) {
        service->NewDesignEvent(a.EventName, *a.Value);
      } else {
        service->NewDesignEvent(a.EventName);
      }
      return;
    case EventType::Progress:
      if (a.Score) {
        service->NewProgressionEvent(a.ProgStatus, a.Progression01, *a.Score);
      } else {
        service->NewProgressionEvent(a.ProgStatus, a.Progression01);
      }
      return;
    case EventType::Resource:
      // The record keeps the amount as an int, and it becomes a float just for this call.
      service->NewResourceEvent(a.FlowType, a.Currency, static_cast<float>(a.Amount), a.ItemType, a.ItemId);
      return;
  }
}

void GameAnalyticsAdaptor::ClearQueue() {
  // Uses the same Send as SendEvent, so an event that waited reaches the service in the same form
  // as one sent directly.
  FlushQueue(_queuedEvents, [this](const EventArgs& a) { Send(a); });
}

void GameAnalyticsAdaptor::SetUserId(const std::string& userId) {
  // Not held back in the queue: the service has to be reachable when this is called.
  Service::Current()->SetCustomId(userId);
}

// For events that are a name alone. Names are paths with colons between the levels, such as
// "ATT:Popup:Opened", so a colon inside an inserted value adds a level.
void GameAnalyticsAdaptor::Design(std::string eventName) {
  SendEvent(EventArgs::NewDesignEvent(std::move(eventName)));
}

// The second argument decides between the overloads, and passing one sets Value even when it is 0.
void GameAnalyticsAdaptor::Design(std::string eventName, float value) {
  SendEvent(EventArgs::NewDesignEvent(std::move(eventName), value));
}

// Turns an amount written in currency units into whole cents: "4.99" is parsed as 4.99 and sent as
// 499. Text that is not a number, or an amount that does not fit an int, is logged and produces no
// event.
void GameAnalyticsAdaptor::Business(const std::string& currency, const std::string& amount, std::string itemType,
                                    std::string itemId, std::string cartType) {
  double units = 0.0;
  try {
    units = event_text::ParseDouble(amount);
  } catch (const std::invalid_argument&) {
    engine::Log::Warning("[TRACK][FAIL] amount FORMAT FAIL:" + amount);
    return;
  }
  // Rounded because a product in binary floating point can land just below the whole cent: 19.99 *
  // 100 gives about 1998.9999999999998, which the cast alone would cut to 1998 instead of 1999.
  const double cents = std::round(units * 100.0);
  // An amount beyond what the service's cents can hold is no amount either.
  if (!(std::abs(cents) <= static_cast<double>(std::numeric_limits<int>::max()))) {
    // NaN ends up here as well, because comparing it with <= is false and the test is negated. The
    // largest amount let through is 2147483647 cents, or 21474836.47 units; converting anything
    // larger to int would be undefined behaviour.
    engine::Log::Warning("[TRACK][FAIL] amount FORMAT FAIL:" + amount);
    return;
  }
  SendEvent(EventArgs::NewBusinessEvent(currency, static_cast<int>(cents), std::move(itemType), std::move(itemId),
                                        std::move(cartType)));
}

// --- Levels -------------------------------------------------------------------------------------------------

void GameAnalyticsAdaptor::TrackLevelStart(const EventData& d) {
  // Element 0 is the level and element 1 the score: "12" and "3" give a start of "Level_12" with
  // score 3. Both must be integers, or the call throws and nothing is recorded.
  SendEvent(EventArgs::NewProgressionEvent(ProgressionStatus::Start, "Level_" + Int(At(d, 0)),
                                           event_text::ParseInt(At(d, 1))));
}
void GameAnalyticsAdaptor::TrackLevelComplete(const EventData& d) {
  // Same layout and name as the start event, so start and completion of a level meet under one
  // progression name.
  SendEvent(EventArgs::NewProgressionEvent(ProgressionStatus::Complete, "Level_" + Int(At(d, 0)),
                                           event_text::ParseInt(At(d, 1))));
}
void GameAnalyticsAdaptor::TrackLevelFail(const EventData& d) {
  // Reads just the level. No score is attached, whatever else the payload holds.
  SendEvent(EventArgs::NewProgressionEvent(ProgressionStatus::Fail, "Level_" + Int(At(d, 0))));
}
void GameAnalyticsAdaptor::TrackCustomEvent(const EventData&) {
  // Custom events have no place among the service's four kinds.
}
void GameAnalyticsAdaptor::TrackLevelProgress(const EventData& d) {
  // The two elements are treated differently: a level that is not an integer throws, while an
  // unreadable progress value becomes 0. "5" and "0.5" give "Level_Progression:Level_5" with value
  // 0.5.
  Design("Level_Progression:Level_" + Int(At(d, 0)), Num(At(d, 1)));
}
void GameAnalyticsAdaptor::TrackLevelResumed(const EventData& d) {
  // Element 2 goes into the name and element 1 becomes the value, so the payload order is not the
  // order of the name: "8", "0.25", "menu" give "Level_Resumed:Level_8:menu" with value 0.25.
  Design("Level_Resumed:Level_" + Int(At(d, 0)) + ":" + At(d, 2), Num(At(d, 1)));
}

// --- Purchases, currency and sessions ----------------------------------------------------------------------

void GameAnalyticsAdaptor::TrackIAPRequested(const EventData& d) {
  // The payload already has the order Business expects: currency, amount, item type, item id, cart
  // type.
  Business(At(d, 0), At(d, 1), At(d, 2), At(d, 3), At(d, 4));
}
void GameAnalyticsAdaptor::TrackIAPResponse(const EventData& d) {
  // The fields sit one place later than in the request, and element 0 is not used. The status from
  // element 6 is put in front of the product type from element 3, so "1" and "Gem" give the item
  // type "Status1_Product_TypeGem".
  Business(At(d, 1), At(d, 2), "Status" + At(d, 6) + "_Product_Type" + At(d, 3), At(d, 4), At(d, 5));
}
void GameAnalyticsAdaptor::TrackSubscriptionRequested(const EventData& d) {
  // The prefix is joined without a separator, so "vip" becomes "Product_Idvip". "Cart_Type" is
  // fixed text, as no cart type is read from a subscription payload.
  Business(At(d, 0), At(d, 1), At(d, 2), "Product_Id" + At(d, 3), "Cart_Type");
}
void GameAnalyticsAdaptor::TrackSubscriptionResponse(const EventData& d) {
  // The status is element 5 here, not 6 as in TrackIAPResponse.
  Business(At(d, 1), At(d, 2), "Status" + At(d, 5) + "_Product_Type" + At(d, 3), "Product_Id" + At(d, 4), "Cart_Type");
}
void GameAnalyticsAdaptor::TrackResourceProgression(int amount) {
  // Both resource methods report a gain of "Cash"; the item type and id are what separate cash
  // earned by playing from cash earned by watching an ad.
  SendEvent(EventArgs::NewResourceEvent(ResourceFlowType::Source, "Cash", amount, "GamePlay", "Progression"));
}
void GameAnalyticsAdaptor::TrackResourceAd(int amount) {
  SendEvent(EventArgs::NewResourceEvent(ResourceFlowType::Source, "Cash", amount, "Advertising", "RewardedAd"));
}
void GameAnalyticsAdaptor::TrackSessionStart(const std::string& sdkVersion, const std::string& sessionID,
                                             const std::string&, const std::string& freshMemory, const std::string&) {
  // The session id travels as the value and stays out of the name: version "2.1.0", memory "512"
  // and session "7" give "SDKSession:Start:2.1.0:512" with value 7. Start time and session number
  // are not reported.
  Design("SDKSession:Start:" + sdkVersion + ":" + freshMemory, SessionValue(sessionID));
}
void GameAnalyticsAdaptor::TrackSessionEnd(const std::string& sdkVersion, const std::string& sessionID,
                                           const std::string&, const std::string&, const std::string&) {
  // Just the version is in the name; the end time and the duration are not passed on.
  Design("SDKSession:End:" + sdkVersion, SessionValue(sessionID));
}
void GameAnalyticsAdaptor::TrackSessionContinue(const std::string& sdkVersion, const std::string& sessionID,
                                                const std::string&, const std::string&, const std::string& freshMemory,
                                                const std::string&) {
  // Carries the memory figure as the start event does, so its name is one level deeper than those
  // of end and pause.
  Design("SDKSession:Continue:" + sdkVersion + ":" + freshMemory, SessionValue(sessionID));
}
void GameAnalyticsAdaptor::TrackSessionPause(const std::string& sdkVersion, const std::string& sessionID,
                                             const std::string&, const std::string&, const std::string&) {
  Design("SDKSession:Pause:" + sdkVersion, SessionValue(sessionID));
}
void GameAnalyticsAdaptor::TrackSignUp(const std::string& appVersion, const std::string& deviceModel) {
  // Both parts go into the name, and no value is attached.
  Design("SignUp:" + appVersion + ":" + deviceModel);
}

// --- Ads ----------------------------------------------------------------------------------------------------

void GameAnalyticsAdaptor::TrackRewardedAdTrigger(const std::string& rewardType, const std::string& adUnitID) {
  // The name puts the ad unit before the reward type, the reverse of the parameter order. Click,
  // dismiss and reward below follow the same pattern.
  Design("Ad:Rewarded:Trigger:" + adUnitID + ":" + rewardType);
}
void GameAnalyticsAdaptor::TrackRewardedAdImpression(const std::string& rewardType, const std::string& adNetwork,
                                                     const std::string& placementId, double revenue,
                                                     const std::string& adUnitID) {
  // Network and placement are joined by "?" and not ":", so they share one level of the name:
  // "coins", "NetA" and "p1" end in "coins:NetA?p1". The revenue is the value of this event.
  Design("Ad:Rewarded:Impression:" + rewardType + ":" + adNetwork + "?" + placementId, static_cast<float>(revenue));
  // The ad unit goes out as a second event without a value, so one impression makes two records
  // and the revenue is not counted twice.
  Design("Ad:Rewarded:AdUnit:" + adUnitID);
}
void GameAnalyticsAdaptor::TrackRewardedAdClick(const std::string& rewardType, const std::string& adUnitID) {
  Design("Ad:Rewarded:Click:" + adUnitID + ":" + rewardType);
}
void GameAnalyticsAdaptor::TrackRewardedAdDismiss(const std::string& rewardType, const std::string& adUnitID) {
  Design("Ad:Rewarded:Dismiss:" + adUnitID + ":" + rewardType);
}
void GameAnalyticsAdaptor::TrackRewardedAdStatusChanged(const std::string& adUnitId, bool status) {
  Design("Ad:Rewarded:Status:Changed:" + adUnitId + ":" + TrueFalse(status));
}
void GameAnalyticsAdaptor::TrackRewardedAdReward(const std::string& rewardType, const std::string& adUnitID) {
  Design("Ad:Rewarded:Reward:" + adUnitID + ":" + rewardType);
}
void GameAnalyticsAdaptor::TrackRewardedAdRequested(const std::string& adUnitID, const std::string&) {
  // The keywords are not reported.
  Design("Ad:Rewarded:Requested:" + adUnitID);
}
void GameAnalyticsAdaptor::TrackRewardedAdLoaded(const std::string& adUnitID) {
  Design("Ad:Rewarded:Loaded:" + adUnitID);
}
void GameAnalyticsAdaptor::TrackRewardedAdFailed(const std::string& adUnitID, const std::string&) {
  // The failure reason is left out, so failures are told apart by ad unit alone.
  Design("Ad:Rewarded:Failed:" + adUnitID);
}
void GameAnalyticsAdaptor::TrackInterstitialAdTrigger(const std::string&, const std::string& adUnitID) {
  // The context is unnamed in the interstitial methods because it is not sent; triggers from
  // different places share one name per ad unit.
  Design("Ad:Interstitial:Trigger:" + adUnitID);
}
void GameAnalyticsAdaptor::TrackInterstitialAdRejected(const std::string&, const std::string& adUnitID,
                                                       const std::string& reason) {
  // Here the reason does become the last level of the name, unlike in the failed events.
  Design("Ad:Interstitial:Reject:" + adUnitID + ":" + reason);
}
void GameAnalyticsAdaptor::TrackInterstitialAdImpression(const std::string&, const std::string& adNetwork,
                                                         const std::string& placementId, double revenue,
                                                         const std::string& adUnitID) {
  // Built like the rewarded impression, but with no level for the context; the ad unit again
  // follows as its own event.
  Design("Ad:Interstitial:Impression:" + adNetwork + "?" + placementId, static_cast<float>(revenue));
  Design("Ad:Interstitial:AdUnit:" + adUnitID);
}
void GameAnalyticsAdaptor::TrackInterstitialAdClick(const std::string&, const std::string& adUnitID) {
  Design("Ad:Interstitial:Click:" + adUnitID);
}
void GameAnalyticsAdaptor::TrackInterstitialAdDismiss(const std::string&, const std::string& adUnitID) {
  Design("Ad:Interstitial:Dismiss:" + adUnitID);
}
void GameAnalyticsAdaptor::TrackInterstitialAdRequested(const std::string&, const std::string& adUnitID,
                                                        const std::string&) {
  Design("Ad:Interstitial:Requested:" + adUnitID);
}
void GameAnalyticsAdaptor::TrackInterstitialAdLoaded(const std::string&, const std::string& adUnitID) {
  Design("Ad:Interstitial:Loaded:" + adUnitID);
}
void GameAnalyticsAdaptor::TrackInterstitialAdFailed(const std::string&, const std::string& adUnitID,
                                                     const std::string&) {
  Design("Ad:Interstitial:Failed:" + adUnitID);
}
void GameAnalyticsAdaptor::TrackBannerClick(const std::string& adUnitID) {
  Design("Ad:Banner:Click:" + adUnitID);
}
void GameAnalyticsAdaptor::TrackBannerAdImpression(const std::string& adNetwork, const std::string& placementId,
                                                   double revenue, const std::string& adUnitID) {
  // The same pair as for the other formats: revenue on the network and placement, then the ad unit
  // without a value.
  Design("Ad:Banner:Impression:" + adNetwork + "?" + placementId, static_cast<float>(revenue));
  Design("Ad:Banner:AdUnit:" + adUnitID);
}
void GameAnalyticsAdaptor::TrackBannerRequested(const std::string& adUnitID, const std::string&) {
  Design("Ad:Banner:Requested:" + adUnitID);
}
void GameAnalyticsAdaptor::TrackBannerLoaded(const std::string& adUnitID) {
  Design("Ad:Banner:Loaded:" + adUnitID);
}
void GameAnalyticsAdaptor::TrackBannerFailed(const std::string& adUnitID, const std::string&) {
  Design("Ad:Banner:Failed:" + adUnitID);
}

// --- Settings buttons, consent and prompts -----------------------------------------------------------------

void GameAnalyticsAdaptor::TrackSettingsVibrationClick(const EventData& d) {
  // The flag selects one of two fixed names, so the element's own text does not enter the event.
  Design(event_text::ParseBool(At(d, 0)) ? "Settings:Vibration:Click:On" : "Settings:Vibration:Click:Off");
}
void GameAnalyticsAdaptor::TrackSettingsSoundClick(const EventData& d) {
  Design(event_text::ParseBool(At(d, 0)) ? "Settings:Sound:Click:On" : "Settings:Sound:Click:Off");
}
void GameAnalyticsAdaptor::TrackSettingsGDPRClick(const EventData&) {
  Design("Settings:GDPR:View:Click");
}
void GameAnalyticsAdaptor::TrackConsentStatusChange(ConsentChangeReason reason, ConsentApplicability applicability,
                                                    bool analyticsConsent, bool adConsent) {
  // The four answers are joined by "?" into a single level, with the analytics consent before the
  // ad consent. Changing their order would change the meaning of the name without any error.
  Design("Consent:StatusChange:" + std::string(event_text::ReasonName(reason)) + "?" +
         std::string(event_text::ApplicabilityName(applicability)) + "?" + TrueFalse(analyticsConsent) + "?" +
         TrueFalse(adConsent));
}
void GameAnalyticsAdaptor::TrackConsentPopupOpen(const std::string& reason) {
  Design("Consent:PopupOpen:" + reason);
}
void GameAnalyticsAdaptor::TrackIDFAResponse(const std::string&, const std::string& trackingEnabled,
                                             const std::string& errorMsg) {
  // Reports whether there was an error, not its text, and leaves out the advertising id.
  Design("IDFAResponse:" + trackingEnabled + ":" + TrueFalse(!errorMsg.empty()));
}
void GameAnalyticsAdaptor::TrackKivoConsentPopupOpened(const EventData& d) {
  // Element 0 is added as it stands, without parsing; the popup and prompt results below treat
  // theirs the same way.
  Design("Kivo:Consent:Popup:Opened:" + At(d, 0));
}
void GameAnalyticsAdaptor::TrackKivoConsentPopupResult(const EventData& d) {
  Design("Kivo:Consent:Popup:Result:" + At(d, 0));
}
void GameAnalyticsAdaptor::TrackATTPopupOpened() {
  Design("ATT:Popup:Opened");
}
void GameAnalyticsAdaptor::TrackATTPopupResult(const EventData& d) {
  Design("ATT:Popup:Result:" + At(d, 0));
}
void GameAnalyticsAdaptor::TrackATTBypassResult(const EventData& d) {
  Design("ATT:Bypass:Result:" + At(d, 0));
}
void GameAnalyticsAdaptor::TrackFakeNativeConsentPopupOpened() {
  Design("Fake:Native:Popup:Opened");
}
void GameAnalyticsAdaptor::TrackFakeNativeConsentPopupResult(const EventData& d) {
  Design("Fake:Native:Popup:Result:" + At(d, 0));
}

}  // namespace kivo
