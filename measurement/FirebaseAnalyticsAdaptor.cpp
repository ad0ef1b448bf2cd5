/*
 * Maps the framework's tracking calls to named analytics events with typed parameters. Some
 * methods pick payload elements by position and others receive their values as arguments; both
 * reach SendOrQueue, which logs the event or keeps it in _queuedEvents for ClearQueue. Level,
 * custom and external payloads are checked by SendStructured, which turns a bad one into a single
 * logged error, while the other payload readers let std::invalid_argument pass to their caller.
 * SetUserId does not use the queue.
 */
#include "measurement/FirebaseAnalyticsAdaptor.h"

#include <stdexcept>

#include "core/platform/KivoPlatform.h"
#include "measurement/EventText.h"
#include "platform/engine/Log.h"

namespace kivo {
namespace {

using event_text::At;
using event_text::TrueFalse;
using Service = services::AppAnalyticsService;
using Parameter = FirebaseAnalyticsAdaptor::Parameter;
using Parameters = std::vector<Parameter>;

constexpr const char* kMalformed = "[Firebase Analytics Adaptor] Received eventData is not constructed properly.";

Parameter Text(std::string_view name, std::string value) {
  return {std::string(name), std::move(value)};
}
// A payload element read as a 32-bit integer; throws when it is not one.
Parameter Int(std::string_view name, const std::string& element) {
  // The braces pick the integer form of the value explicitly. "3000000000" does not fit a 32-bit
  // int, so it throws although the parameter itself is 64 bits wide.
  return {std::string(name), int64_t{event_text::ParseInt(element)}};
}
// A payload element read as a decimal number, 0 when it cannot be read.
Parameter Num(std::string_view name, const std::string& element) {
  double value = 0.0;
  try {
    value = event_text::ParseDouble(element);
  } catch (const std::invalid_argument&) {
  }
  return {std::string(name), value};
}
// For revenue that is already a number, so unlike Num it has nothing to parse and no fallback.
Parameter Double(std::string_view name, double value) {
  return {std::string(name), value};
}

}  // namespace

// --- Sending, the queue and the user id ----------------------------------------------------------------

void FirebaseAnalyticsAdaptor::SendEvent(const std::string& eventId) {
  // An absent list, rather than an empty one, records that the event was sent without parameters;
  // the direct sender below picks the service call from that.
  SendOrQueue(EventArgs{eventId, std::nullopt}, _queuedEvents, [this](const EventArgs& e) { SendEvent(e); });
}

void FirebaseAnalyticsAdaptor::SendEvent(const std::string& eventId, Parameters parameters) {
  SendOrQueue(EventArgs{eventId, std::move(parameters)}, _queuedEvents, [this](const EventArgs& e) { SendEvent(e); });
}

// The last step for immediate and queued events alike. It must not call SendOrQueue, or a flushed
// event could be queued again.
void FirebaseAnalyticsAdaptor::SendEvent(const EventArgs& evnt) {
  auto service = Service::Current();
  if (evnt.parameters) {
    service->LogEvent(evnt.eventId, *evnt.parameters);
  } else {
    service->LogEvent(evnt.eventId);
  }
}

void FirebaseAnalyticsAdaptor::ClearQueue() {
  FlushQueue(_queuedEvents, [this](const EventArgs& e) { SendEvent(e); });
}

// The id goes to the service at once, not through SendOrQueue. The posted lambda copies userId
// because the reference may be dead when it runs.
void FirebaseAnalyticsAdaptor::SetUserId(const std::string& userId) {
  engine::Log::Info("[TRACK] Firebase User Id is set to: " + userId);
  Service::Current()->SetUserId(userId);
  // The crash reporter takes its user id on the main thread only.
  KivoPlatform::RunFromMainThread([userId] { Service::Current()->SetCrashReporterUserId(userId); });
}

// Builds an event from fixedCount leading elements plus name/value pairs from firstPair on. The
// build callback makes the fixed parameters and runs only after the size check, so it may index d
// directly. A payload that is too short, leaves a name without its value or fails an integer read
// is logged and dropped whole.
void FirebaseAnalyticsAdaptor::SendStructured(const std::string& eventId, const EventData& d, size_t fixedCount,
                                              size_t firstPair, const std::function<Parameters()>& build) {
  std::optional<Parameters> parameters;
  // With firstPair 2, {"5", "120", "mode", "hard"} yields the pair mode=hard, {"5", "120", "mode"}
  // yields nothing, and {"5"} yields an empty list, which is why the size is checked separately.
  auto pairs = event_text::Pairs(d, firstPair);
  if (d.size() >= fixedCount && pairs) {
    try {
      parameters = build();
    } catch (const std::invalid_argument&) {
    }
  }
  if (!parameters) {
    engine::Log::Error(kMalformed);
    return;
  }
  // Pairs follow the fixed parameters and stay text even if they look numeric. Names are not
  // compared, so a repeated one is passed on as it came.
  for (auto& [key, value] : *pairs) parameters->push_back(Text(key, std::move(value)));
  SendEvent(eventId, std::move(*parameters));
}

// An even number of elements, such as {"shop", "item"}, leaves a name without its value and is
// refused.
void FirebaseAnalyticsAdaptor::SendPairsEvent(const EventData& d) {
  if (d.size() == 1) {
    SendEvent(d[0]);
    return;
  }
  // The event name is read from d[0] only when it exists; an empty payload then fails the
  // fixedCount of 1, so the substitute name is never sent.
  SendStructured(d.empty() ? std::string() : d[0], d, 1, 1, [] { return Parameters{}; });
}

// --- Level, custom and external events -----------------------------------------------------------------

void FirebaseAnalyticsAdaptor::TrackLevelStart(const EventData& d) {
  // The lambda may hold d by reference because SendStructured calls it before returning. {"5",
  // "120"} gives level 5 and score 120 as integers; a level of "five" drops the event.
  SendStructured(std::string(Service::kEventLevelStart), d, 2, 2, [&d] {
    return Parameters{Int(Service::kParameterLevel, d[0]), Int(Service::kParameterScore, d[1])};
  });
}
void FirebaseAnalyticsAdaptor::TrackLevelComplete(const EventData& d) {
  // Completion is reported as the service's level-up event; its level-end event is used for
  // failure below.
  SendStructured(std::string(Service::kEventLevelUp), d, 2, 2, [&d] {
    return Parameters{Int(Service::kParameterLevel, d[0]), Int(Service::kParameterScore, d[1])};
  });
}
void FirebaseAnalyticsAdaptor::TrackLevelFail(const EventData& d) {
  // The two elements differ in strictness: a level that is no integer drops the event, while an
  // unreadable progression is sent as 0.
  SendStructured(std::string(Service::kEventLevelEnd), d, 2, 2, [&d] {
    return Parameters{Int(Service::kParameterLevel, d[0]), Num("Progression", d[1])};
  });
}
void FirebaseAnalyticsAdaptor::TrackLevelProgress(const EventData& d) {
  // Uses its own event and parameter names instead of the service's constants, with lower-case
  // progression where the fail event writes Progression.
  SendStructured("Level_Progression", d, 2, 2, [&d] {
    return Parameters{Int("level_id", d[0]), Num("progression", d[1])};
  });
}
void FirebaseAnalyticsAdaptor::TrackLevelResumed(const EventData& d) {
  // Three fixed elements here, so pairs begin at index 3; {"7", "0.4", "menu"} gives level 7,
  // progression 0.4 and resume source menu.
  SendStructured("Level_Resumed", d, 3, 3, [&d] {
    return Parameters{Int("level_id", d[0]), Num("progression", d[1]), Text("resume_source", d[2])};
  });
}
void FirebaseAnalyticsAdaptor::TrackCustomEvent(const EventData& d) {
  SendPairsEvent(d);
}
void FirebaseAnalyticsAdaptor::TrackExternalEvent(const EventData& d) {
  SendPairsEvent(d);
}

// --- Purchases, currency and sessions --------------------------------------------------------------------

void FirebaseAnalyticsAdaptor::TrackIAPRequested(const EventData& d) {
  // Needs five elements. At throws on a missing one while the list is being built, so nothing is
  // sent or queued; elements past the fifth are ignored. The amount stays text, so no number
  // format is enforced.
  SendEvent("IAP_Requested", {Text("currency", At(d, 0)), Text("amount", At(d, 1)), Text("item_type", At(d, 2)),
                              Text("item_id", At(d, 3)), Text("cart_type", At(d, 4))});
}
// Indexes run one higher than in TrackIAPRequested because of the leading receipt, and the status
// comes last, so seven elements are needed.
void FirebaseAnalyticsAdaptor::TrackIAPResponse(const EventData& d) {
  // The receipt (element 0) stays out of analytics.
  SendEvent("IAP_Response", {Text("currency", At(d, 1)), Text("amount", At(d, 2)), Text("product_type", At(d, 3)),
                             Text("product_id", At(d, 4)), Text("cart_type", At(d, 5)), Text("status", At(d, 6))});
}
// Four elements, with no cart type; the response version below starts at element 1 and needs six.
void FirebaseAnalyticsAdaptor::TrackSubscriptionRequested(const EventData& d) {
  SendEvent("Subscription_Requested", {Text("currency", At(d, 0)), Text("amount", At(d, 1)),
                                       Text("product_type", At(d, 2)), Text("product_id", At(d, 3))});
}
void FirebaseAnalyticsAdaptor::TrackSubscriptionResponse(const EventData& d) {
  SendEvent("Subscription_Response",
            {Text("currency", At(d, 1)), Text("amount", At(d, 2)), Text("product_type", At(d, 3)),
             Text("product_id", At(d, 4)), Text("status", At(d, 5))});
}
// The amount is widened to 64 bits for the integer form of the parameter. Progress and ad rewards
// share one event name, so the source text is what tells them apart.
void FirebaseAnalyticsAdaptor::TrackResourceProgression(int amount) {
  SendEvent(std::string(Service::kEventEarnVirtualCurrency),
            {Text(Service::kParameterVirtualCurrencyName, "Cash"),
             Parameter{std::string(Service::kParameterQuantity), int64_t{amount}},
             Text(Service::kParameterSource, "Progression")});
}
void FirebaseAnalyticsAdaptor::TrackResourceAd(int amount) {
  SendEvent(std::string(Service::kEventEarnVirtualCurrency),
            {Text(Service::kParameterVirtualCurrencyName, "Cash"),
             Parameter{std::string(Service::kParameterQuantity), int64_t{amount}},
             Text(Service::kParameterSource, "Advertising")});
}
// All arguments are strings, and sessionNo comes last here but third in the event, so a swapped
// pair compiles unnoticed; match them by parameter name when editing.
void FirebaseAnalyticsAdaptor::TrackSessionStart(const std::string& sdkVersion, const std::string& sessionID,
                                                 const std::string& startTime, const std::string& freshMemory,
                                                 const std::string& sessionNo) {
  SendEvent("SDKSession_Start",
            {Text("sdk_version", sdkVersion), Text("session_id", sessionID), Text("session_no", sessionNo),
             Text("start_time", startTime), Text("fresh_memory", freshMemory)});
}
void FirebaseAnalyticsAdaptor::TrackSessionEnd(const std::string& sdkVersion, const std::string& sessionID,
                                               const std::string& endTime, const std::string& duration,
                                               const std::string& sessionNo) {
  SendEvent("SDKSession_End", {Text("sdk_version", sdkVersion), Text("session_id", sessionID),
                               Text("session_no", sessionNo), Text("end_time", endTime), Text("duration", duration)});
}
// Carries both a duration and fresh_memory, whereas the start event lacks the duration and the end
// and pause events lack the memory value.
void FirebaseAnalyticsAdaptor::TrackSessionContinue(const std::string& sdkVersion, const std::string& sessionID,
                                                    const std::string& continueTime, const std::string& duration,
                                                    const std::string& freshMemory, const std::string& sessionNo) {
  SendEvent("SDKSession_Continue",
            {Text("sdk_version", sdkVersion), Text("session_id", sessionID), Text("session_no", sessionNo),
             Text("continue_time", continueTime), Text("duration", duration), Text("fresh_memory", freshMemory)});
}
void FirebaseAnalyticsAdaptor::TrackSessionPause(const std::string& sdkVersion, const std::string& sessionID,
                                                 const std::string& pauseTime, const std::string& duration,
                                                 const std::string& sessionNo) {
  SendEvent("SDKSession_Pause",
            {Text("sdk_version", sdkVersion), Text("session_id", sessionID), Text("session_no", sessionNo),
             Text("pause_time", pauseTime), Text("duration", duration)});
}
void FirebaseAnalyticsAdaptor::TrackSignUp(const std::string& appVersion, const std::string& deviceModel) {
  SendEvent("Sign_Up", {Text("app_version", appVersion), Text("device_model", deviceModel)});
}

// --- Ads -------------------------------------------------------------------------------------------------

void FirebaseAnalyticsAdaptor::TrackCustomAdImpression(const AdImpressionData& data) {
  // Uses the service's own ad parameter names. Revenue is sent as a number next to its currency,
  // so the two must describe the same amount.
  SendEvent("custom_ad_impression",
            {Text(Service::kParameterAdPlatform, "AppLovin"), Text(Service::kParameterAdSource, data.AdNetworkName),
             Text(Service::kParameterAdUnitName, data.AdUnit), Text(Service::kParameterAdFormat, data.Placement),
             Double(Service::kParameterValue, data.Revenue), Text(Service::kParameterCurrency, data.Currency)});
}
void FirebaseAnalyticsAdaptor::TrackRewardedAdTrigger(const std::string& rewardType, const std::string& adUnitID) {
  SendEvent("Ad_Rewarded_Trigger", {Text("reward_type", rewardType), Text("ad_unit_id", adUnitID)});
}
// Revenue is the only numeric parameter; it carries no currency here, unlike the custom impression
// above.
void FirebaseAnalyticsAdaptor::TrackRewardedAdImpression(const std::string& rewardType, const std::string& adNetwork,
                                                         const std::string& placementId, double revenue,
                                                         const std::string& adUnitID) {
  SendEvent("Ad_Rewarded_Impression",
            {Text("reward_type", rewardType), Text("ad_network", adNetwork), Text("placement_id", placementId),
             Double("revenue", revenue), Text("ad_unit_id", adUnitID)});
}
void FirebaseAnalyticsAdaptor::TrackRewardedAdClick(const std::string& rewardType, const std::string& adUnitID) {
  SendEvent("Ad_Rewarded_Click", {Text("reward_type", rewardType), Text("ad_unit_id", adUnitID)});
}
void FirebaseAnalyticsAdaptor::TrackRewardedAdDismiss(const std::string& rewardType, const std::string& adUnitID) {
  SendEvent("Ad_Rewarded_Dismiss", {Text("reward_type", rewardType), Text("ad_unit_id", adUnitID)});
}
// The flag becomes the text True or False, a spelling that ParseBool can read back.
void FirebaseAnalyticsAdaptor::TrackRewardedAdStatusChanged(const std::string& adUnitId, bool status) {
  SendEvent("Ad_Rewarded_Status_Changed", {Text("ad_unit_id", adUnitId), Text("status", TrueFalse(status))});
}
void FirebaseAnalyticsAdaptor::TrackRewardedAdReward(const std::string& rewardType, const std::string& adUnitID) {
  SendEvent("Ad_Rewarded_Reward", {Text("reward_type", rewardType), Text("ad_unit_id", adUnitID)});
}
void FirebaseAnalyticsAdaptor::TrackRewardedAdRequested(const std::string& adUnitID, const std::string& keywords) {
  SendEvent("Ad_Rewarded_Requested", {Text("ad_unit_id", adUnitID), Text("keywords", keywords)});
}
void FirebaseAnalyticsAdaptor::TrackRewardedAdLoaded(const std::string& adUnitID) {
  SendEvent("Ad_Rewarded_Loaded", {Text("ad_unit_id", adUnitID)});
}
void FirebaseAnalyticsAdaptor::TrackRewardedAdFailed(const std::string& adUnitID, const std::string& reason) {
  SendEvent("Ad_Rewarded_Failed", {Text("ad_unit_id", adUnitID), Text("reason", reason)});
}
void FirebaseAnalyticsAdaptor::TrackInterstitialAdTrigger(const std::string& context, const std::string& adUnitID) {
  SendEvent("Ad_Interstitial_Trigger", {Text("ad_unit_id", adUnitID), Text("context", context)});
}
void FirebaseAnalyticsAdaptor::TrackInterstitialAdRejected(const std::string& context, const std::string& adUnitID,
                                                           const std::string& reason) {
  SendEvent("Ad_Interstitial_Reject", {Text("ad_unit_id", adUnitID), Text("reason", reason), Text("context", context)});
}
void FirebaseAnalyticsAdaptor::TrackInterstitialAdImpression(const std::string& context, const std::string& adNetwork,
                                                             const std::string& placementId, double revenue,
                                                             const std::string& adUnitID) {
  SendEvent("Ad_Interstitial_Impression",
            {Text("ad_network", adNetwork), Text("placement_id", placementId), Double("revenue", revenue),
             Text("ad_unit_id", adUnitID), Text("context", context)});
}
void FirebaseAnalyticsAdaptor::TrackInterstitialAdClick(const std::string& context, const std::string& adUnitID) {
  SendEvent("Ad_Interstitial_Click", {Text("ad_unit_id", adUnitID), Text("context", context)});
}
void FirebaseAnalyticsAdaptor::TrackInterstitialAdDismiss(const std::string& context, const std::string& adUnitID) {
  SendEvent("Ad_Interstitial_Dismiss", {Text("ad_unit_id", adUnitID), Text("context", context)});
}
// Requested, loaded and failed events name the context ad_context, whereas trigger, reject,
// impression, click and dismiss events name it context. A query over all interstitial events has
// to read both.
void FirebaseAnalyticsAdaptor::TrackInterstitialAdRequested(const std::string& context, const std::string& adUnitID,
                                                            const std::string& keywords) {
  SendEvent("Ad_Interstitial_Requested",
            {Text("ad_context", context), Text("ad_unit_id", adUnitID), Text("keywords", keywords)});
}
void FirebaseAnalyticsAdaptor::TrackInterstitialAdLoaded(const std::string& context, const std::string& adUnitID) {
  SendEvent("Ad_Interstitial_Loaded", {Text("ad_context", context), Text("ad_unit_id", adUnitID)});
}
void FirebaseAnalyticsAdaptor::TrackInterstitialAdFailed(const std::string& context, const std::string& adUnitID,
                                                         const std::string& reason) {
  SendEvent("Ad_Interstitial_Failed",
            {Text("ad_context", context), Text("ad_unit_id", adUnitID), Text("reason", reason)});
}
void FirebaseAnalyticsAdaptor::TrackBannerClick(const std::string& adUnitID) {
  SendEvent("Ad_Banner_Click", {Text("ad_unit_id", adUnitID)});
}
// Banner events have neither reward type nor context, so the ad unit id is what links an
// impression to its request and load events.
void FirebaseAnalyticsAdaptor::TrackBannerAdImpression(const std::string& adNetwork, const std::string& placementId,
                                                       double revenue, const std::string& adUnitID) {
  SendEvent("Ad_Banner_Impression", {Text("ad_network", adNetwork), Text("placement_id", placementId),
                                     Double("revenue", revenue), Text("ad_unit_id", adUnitID)});
}
void FirebaseAnalyticsAdaptor::TrackBannerRequested(const std::string& adUnitID, const std::string& keywords) {
  SendEvent("Ad_Banner_Requested", {Text("ad_unit_id", adUnitID), Text("keywords", keywords)});
}
void FirebaseAnalyticsAdaptor::TrackBannerLoaded(const std::string& adUnitID) {
  SendEvent("Ad_Banner_Loaded", {Text("ad_unit_id", adUnitID)});
}
void FirebaseAnalyticsAdaptor::TrackBannerFailed(const std::string& adUnitID, const std::string& reason) {
  SendEvent("Ad_Banner_Failed", {Text("ad_unit_id", adUnitID), Text("reason", reason)});
}

// --- Settings buttons, consent, models and prompts ----------------------------------------------------------

void FirebaseAnalyticsAdaptor::TrackSettingsVibrationClick(const EventData& d) {
  // The new state is in the event name rather than in a parameter. "true" picks the On name,
  // "false" the Off name, and a missing element or other text throws before anything is sent.
  SendEvent(event_text::ParseBool(At(d, 0)) ? "Settings_Vibration_On_Click" : "Settings_Vibration_Off_Click");
}
void FirebaseAnalyticsAdaptor::TrackSettingsSoundClick(const EventData& d) {
  SendEvent(event_text::ParseBool(At(d, 0)) ? "Settings_Sound_On_Click" : "Settings_Sound_Off_Click");
}
void FirebaseAnalyticsAdaptor::TrackSettingsGDPRClick(const EventData&) {
  SendEvent("Settings_GDPR_View_Click");
}
// The name lookups return views, which are copied because Text needs an owned string. An enum
// value outside the name table is sent as empty text.
void FirebaseAnalyticsAdaptor::TrackConsentStatusChange(ConsentChangeReason reason, ConsentApplicability applicability,
                                                        bool analyticsConsent, bool adConsent) {
  SendEvent("Consent_Status_Change",
            {Text("reason", std::string(event_text::ReasonName(reason))),
             Text("applicability", std::string(event_text::ApplicabilityName(applicability))),
             Text("analytics_consent", TrueFalse(analyticsConsent)), Text("ad_consent", TrueFalse(adConsent))});
}
void FirebaseAnalyticsAdaptor::TrackConsentPopupOpen(const std::string& reason) {
  SendEvent("Consent_Popup_Open", {Text("reason", reason)});
}
// Only the probability is sent; the feature values are not put into the event.
void FirebaseAnalyticsAdaptor::TrackHardcoreUserModel(const std::string& probability, const FeatureValues&) {
  SendEvent("Hardcore_User_Model_Result", {Text("probability", probability)});
}
void FirebaseAnalyticsAdaptor::TrackAdChurnSegments(const std::string& pSerialChurner, const std::string& pAdTolerator,
                                                    const std::string& pIntAdChurn,
                                                    const std::string& pIntAdChurnNoReturn) {
  SendEvent("Ad_Churner_Segment_Assignment",
            {Text("p_serial_churner", pSerialChurner), Text("p_ad_tolerator", pAdTolerator),
             Text("p_int_ad_churn", pIntAdChurn), Text("p_int_ad_churn_no_return", pIntAdChurnNoReturn)});
}
// An error does not stop the event: the id, the tracking flag and the error text are sent together
// whatever they hold.
void FirebaseAnalyticsAdaptor::TrackIDFAResponse(const std::string& advertisingId, const std::string& trackingEnabled,
                                                 const std::string& errorMsg) {
  SendEvent("IDFA_Response", {Text("advertising_id", advertisingId), Text("tracking_enabled", trackingEnabled),
                              Text("error", errorMsg)});
}
// The count is forwarded as text without parsing; only a missing element 0 stops the event.
void FirebaseAnalyticsAdaptor::TrackKivoConsentPopupOpened(const EventData& d) {
  SendEvent("Kivo_Consent_Popup_Opened", {Text("popup_open_count", At(d, 0))});
}
void FirebaseAnalyticsAdaptor::TrackKivoConsentPopupResult(const EventData& d) {
  SendEvent("Kivo_Consent_Popup_Result", {Text("kivo_consent_result", At(d, 0))});
}
void FirebaseAnalyticsAdaptor::TrackATTPopupOpened() {
  SendEvent("ATT_Popup_Opened");
}
void FirebaseAnalyticsAdaptor::TrackATTPopupResult(const EventData& d) {
  SendEvent("ATT_Popup_Result", {Text("att_result", At(d, 0))});
}
// Shares the att_result parameter with TrackATTPopupResult, so the event name alone shows which of
// the two produced an answer.
void FirebaseAnalyticsAdaptor::TrackATTBypassResult(const EventData& d) {
  SendEvent("ATT_Bypass_Result", {Text("att_result", At(d, 0))});
}
void FirebaseAnalyticsAdaptor::TrackFakeNativeConsentPopupOpened() {
  SendEvent("Fake_Native_Popup_Opened");
}
void FirebaseAnalyticsAdaptor::TrackFakeNativeConsentPopupResult(const EventData& d) {
  SendEvent("Fake_Native_Popup_Result", {Text("fake_native_popup_result", At(d, 0))});
}
// The whole configuration travels as one text parameter; it is neither parsed nor checked here.
void FirebaseAnalyticsAdaptor::TrackRemoteConfigValues(const EventData& d) {
  SendEvent("Remote_Configs_Fetched", {Text("config_json", At(d, 0))});
}

}  // namespace kivo
