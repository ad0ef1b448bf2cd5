/*
 * Turns tracking calls into named events with text parameters for
 * KivoPlatform::TrackAnalyticsEvent. Input comes either as a positional string array, whose slots
 * get their key names here, or as separate arguments. Both routes meet in the SendEvent that takes
 * an id and parameters, where SendOrQueue settles whether the event goes out or waits in
 * _queuedEvents; ClearQueue later passes the waiting ones to FlushQueue. Level and custom events
 * check the shape of their array and drop a malformed one with a logged error, while the other
 * array events pick their slots through At without such a check.
 */
#include "measurement/KivoPlatformAnalyticsAdaptor.h"

#include "core/KivoExtensions.h"
#include "core/platform/KivoPlatform.h"
#include "measurement/EventText.h"
#include "platform/engine/Log.h"

namespace kivo {
namespace {

using event_text::At;
using event_text::TrueFalse;
using Parameters = KivoPlatformAnalyticsAdaptor::Parameters;

// Logged both by SendStructured and by the empty-array check in TrackCustomEvent.
constexpr const char* kMalformed = "[Kivo Platform Analytics Adaptor] Received eventData is not constructed properly.";

// The rewarded, interstitial and banner impressions share this helper, so a change of number
// format here reaches all three together.
std::string Revenue(double revenue) {
  return KivoExtensions::ToInvariantFixedPointString(revenue);
}

// The fixed elements under their keys, then the rest of the array as name/value pairs from `firstPair`;
// nothing when the array is shorter than the fixed elements, a name lacks its value or a key repeats.
std::optional<Parameters> ReadStructured(const std::vector<std::string>& d, const std::vector<std::string>& fixedKeys,
                                         size_t firstPair) {
  // Both bounds matter, because the first loop reads up to fixedKeys.size() and the second starts
  // at firstPair. With two fixed keys, a one-element array is refused here instead of being read
  // past its end.
  if (d.size() < firstPair || d.size() < fixedKeys.size()) return std::nullopt;
  Parameters out;
  // The fixed elements go in first, so a later pair that reuses one of their keys is the one found
  // to be a duplicate. The result of emplace needs no check here, since the callers pass distinct
  // literal keys.
  for (size_t i = 0; i < fixedKeys.size(); ++i) out.emplace(fixedKeys[i], d[i]);
  // Moves one name/value pair at a time. For {"5", "100", "mode", "hard"} with firstPair 2, i = 2
  // reads mode and hard, and i = 4 ends the loop. An array that stops exactly at firstPair skips
  // the loop and yields just the fixed keys.
  for (size_t i = firstPair; i < d.size(); i += 2) {
    // Catches a name at the very end without a value. With five elements and firstPair 2, i
    // reaches 4 and i + 1 is 5, which would be outside the array.
    if (i + 1 >= d.size()) return std::nullopt;
    // emplace leaves an existing key untouched and reports false, so a repeated name refuses the
    // whole event instead of quietly losing one of the two values. A level start with an extra
    // pair named "level" ends here.
    if (!out.emplace(d[i], d[i + 1]).second) return std::nullopt;
  }
  return out;
}

}  // namespace

// --- Sending and the queue ---------------------------------------------------------------------------

void KivoPlatformAnalyticsAdaptor::SendEvent(const std::string& eventId, std::optional<Parameters> parameters) {
  // The lambda captures nothing, so the SendEvent it calls has to stay static. Its EventArgs
  // argument selects the other overload, which is why this does not call itself again. The
  // parameters were taken by value and are moved on to avoid a second copy.
  SendOrQueue(EventArgs{eventId, std::move(parameters)}, _queuedEvents, [](const EventArgs& e) { SendEvent(e); });
}

// The single place where this adaptor hands an event to the platform. It makes no queueing
// decision of its own, so new tracking methods should go through the overload with an id and
// parameters instead. Absent parameters are passed on as an empty optional.
void KivoPlatformAnalyticsAdaptor::SendEvent(const EventArgs& evnt) {
  KivoPlatform::TrackAnalyticsEvent(evnt.eventId, evnt.parameters);
}

// Uses the same sending function as SendEvent, so an event that had to wait reaches the platform
// in the same form as one sent at once.
void KivoPlatformAnalyticsAdaptor::ClearQueue() {
  FlushQueue(_queuedEvents, [](const EventArgs& e) { SendEvent(e); });
}

// The keys in fixedKeys name the leading elements in order, and firstPair is where the free pairs
// begin. The two normally agree, as with two keys and 2; the custom event passes no keys and 1,
// because its element 0 is the event id and not a parameter.
void KivoPlatformAnalyticsAdaptor::SendStructured(const std::string& eventId, const EventData& eventData,
                                                  const std::vector<std::string>& fixedKeys, size_t firstPair) {
  auto parameters = ReadStructured(eventData, fixedKeys, firstPair);
  // A malformed array sends nothing at all, not even its valid leading elements. The caller gets
  // no return value, so the log entry is the sign that the event was dropped.
  if (!parameters) {
    engine::Log::Error(kMalformed);
    return;
  }
  SendEvent(eventId, std::move(parameters));
}

// Shared by the two user models, which differ just in their event id. The features become
// parameters next to the probability, on the same level and without a prefix.
void KivoPlatformAnalyticsAdaptor::SendWithModel(const std::string& eventId, const std::string& probability,
                                                 const FeatureValues& featureValues) {
  Parameters p{{"probability", probability}};
  // Assignment lets a later value replace an earlier one under the same key, so a feature called
  // "probability" would take the place of the model's own. ReadStructured, by contrast, refuses
  // duplicates.
  for (const auto& [key, value] : featureValues) p[key] = value;
  SendEvent(eventId, std::move(p));
}

// --- Level, custom and external events ----------------------------------------------------------------

void KivoPlatformAnalyticsAdaptor::TrackLevelStart(const EventData& d) {
  // Two fixed elements, then pairs, so the array length must be even and at least 2. {"7", "1200",
  // "mode", "hard"} becomes level 7, score 1200 and mode hard.
  SendStructured("Level_Start", d, {"level", "score"}, 2);
}
void KivoPlatformAnalyticsAdaptor::TrackLevelComplete(const EventData& d) {
  SendStructured("Level_Completed", d, {"level", "score"}, 2);
}
void KivoPlatformAnalyticsAdaptor::TrackLevelFail(const EventData& d) {
  // The second slot is the progression here, where start and complete have the score; the array
  // shape is otherwise the same.
  SendStructured("Level_Failed", d, {"level", "progression"}, 2);
}
void KivoPlatformAnalyticsAdaptor::TrackLevelProgress(const EventData& d) {
  // The first slot goes out as "level_id" here and in the resume event, but as "level" in start,
  // complete and fail. Whoever joins these events by level has to read both keys.
  SendStructured("Level_Progression", d, {"level_id", "progression"}, 2);
}
void KivoPlatformAnalyticsAdaptor::TrackLevelResumed(const EventData& d) {
  // Three fixed elements push the pairs to index 3, so a valid array has an odd length of at least
  // 3.
  SendStructured("Level_Resumed", d, {"level_id", "progression", "resume_source"}, 3);
}

void KivoPlatformAnalyticsAdaptor::TrackCustomEvent(const EventData& d) {
  // Has to come before d[0] is read below. The length check in ReadStructured would be too late,
  // as d[0] is already used as an argument for that call.
  if (d.empty()) {
    engine::Log::Error(kMalformed);
    return;
  }
  // An id on its own is sent with absent parameters. Without this branch it would pass through
  // SendStructured and go out with an empty parameter map instead.
  if (d.size() == 1) {
    SendEvent(d[0], std::nullopt);
    return;
  }
  // The id takes element 0 and the pairs follow, so the length must be odd. {"Shop_Open",
  // "source", "menu"} is sent with source = menu, while {"Shop_Open", "source"} is refused for
  // lack of a value.
  SendStructured(d[0], d, {}, 1);
}

// External events follow the same array rules as custom ones, including the refusal of duplicate
// names.
void KivoPlatformAnalyticsAdaptor::TrackExternalEvent(const EventData& d) {
  TrackCustomEvent(d);
}

// --- Purchases, sessions and records -------------------------------------------------------------------

void KivoPlatformAnalyticsAdaptor::TrackIAPRequested(const EventData& d) {
  // The length of the array is not checked here, so the event is sent even when elements are
  // missing, with whatever At gives for those slots. The currency key is "currencyCode" in this
  // event but "currency" in the response and in the subscription events.
  SendEvent("IAP_Requested", Parameters{{"currencyCode", At(d, 0)},
                                        {"amount", At(d, 1)},
                                        {"product_type", At(d, 2)},
                                        {"product_id", At(d, 3)},
                                        {"cart_type", At(d, 4)}});
}
void KivoPlatformAnalyticsAdaptor::TrackIAPResponse(const EventData& d) {
  // The receipt comes first and shifts the request's fields by one: the currency moves from index
  // 0 to 1, the amount from 1 to 2, and so on. The status follows in slot 6.
  SendEvent("IAP_Response", Parameters{{"receipt", At(d, 0)},
                                       {"currency", At(d, 1)},
                                       {"amount", At(d, 2)},
                                       {"product_type", At(d, 3)},
                                       {"product_id", At(d, 4)},
                                       {"cart_type", At(d, 5)},
                                       {"status", At(d, 6)}});
}
void KivoPlatformAnalyticsAdaptor::TrackSubscriptionRequested(const EventData& d) {
  SendEvent(
      "Subscription_Requested",
      Parameters{{"currency", At(d, 0)}, {"amount", At(d, 1)}, {"product_type", At(d, 2)}, {"product_id", At(d, 3)}});
}
void KivoPlatformAnalyticsAdaptor::TrackSubscriptionResponse(const EventData& d) {
  // A subscription has no cart type, so the status sits in slot 5, not in slot 6 as for a
  // purchase.
  SendEvent("Subscription_Response", Parameters{{"receipt", At(d, 0)},
                                                {"currency", At(d, 1)},
                                                {"amount", At(d, 2)},
                                                {"product_type", At(d, 3)},
                                                {"product_id", At(d, 4)},
                                                {"status", At(d, 5)}});
}
void KivoPlatformAnalyticsAdaptor::TrackSessionStateUpdate(const EventData& d) {
  // The index, not the order of these lines, ties a value to its key: session_no stands second
  // here but is read from the last slot, 7. The start and end times are slots 1 and 2, and the
  // four durations are slots 3 to 6.
  SendEvent("Session_State_Card_Update", Parameters{{"session_id", At(d, 0)},
                                                    {"session_no", At(d, 7)},
                                                    {"start_time", At(d, 1)},
                                                    {"end_time", At(d, 2)},
                                                    {"online_duration", At(d, 3)},
                                                    {"offline_duration", At(d, 4)},
                                                    {"inactive_duration", At(d, 5)},
                                                    {"total_duration", At(d, 6)}});
}
void KivoPlatformAnalyticsAdaptor::TrackLevelStateUpdate(const EventData& d) {
  // The attempt number and the status move the later slots compared with the session card: the
  // times are at 2 and 3, and the durations run from 5 to 8.
  SendEvent("Level_State_Card_Update", Parameters{{"level_id", At(d, 0)},
                                                  {"attemp_no", At(d, 1)},
                                                  {"start_time", At(d, 2)},
                                                  {"end_time", At(d, 3)},
                                                  {"status", At(d, 4)},
                                                  {"online_duration", At(d, 5)},
                                                  {"offline_duration", At(d, 6)},
                                                  {"inactive_duration", At(d, 7)},
                                                  {"total_duration", At(d, 8)}});
}
void KivoPlatformAnalyticsAdaptor::TrackResourceProgression(int amount) {
  // Parameters are text, so an amount of 25 goes out as "25". Both resource events use the key
  // "Cash", and the event id alone tells level income from ad income.
  SendEvent("Resource_Progression", Parameters{{"Cash", std::to_string(amount)}});
}
void KivoPlatformAnalyticsAdaptor::TrackResourceAd(int amount) {
  SendEvent("Resource_Ad", Parameters{{"Cash", std::to_string(amount)}});
}
// These arguments are all strings, so swapping two of them still compiles; check the order against
// the signature when editing a call. The fresh_memory value is reported on start and continue, but
// not on pause or end.
void KivoPlatformAnalyticsAdaptor::TrackSessionStart(const std::string& sdkVersion, const std::string& sessionID,
                                                     const std::string& startTime, const std::string& freshMemory,
                                                     const std::string& sessionNo) {
  SendEvent("SDKSession_Start", Parameters{{"sdk_version", sdkVersion},
                                           {"session_id", sessionID},
                                           {"session_no", sessionNo},
                                           {"start_time", startTime},
                                           {"fresh_memory", freshMemory}});
}
void KivoPlatformAnalyticsAdaptor::TrackSessionEnd(const std::string& sdkVersion, const std::string& sessionID,
                                                   const std::string& endTime, const std::string& duration,
                                                   const std::string& sessionNo) {
  SendEvent("SDKSession_End", Parameters{{"sdk_version", sdkVersion},
                                         {"session_id", sessionID},
                                         {"session_no", sessionNo},
                                         {"end_time", endTime},
                                         {"duration", duration}});
}
// Has the same shape as the session end, except that the time goes out under "pause_time".
void KivoPlatformAnalyticsAdaptor::TrackSessionPause(const std::string& sdkVersion, const std::string& sessionID,
                                                     const std::string& pauseTime, const std::string& duration,
                                                     const std::string& sessionNo) {
  SendEvent("SDKSession_Pause", Parameters{{"sdk_version", sdkVersion},
                                           {"session_id", sessionID},
                                           {"session_no", sessionNo},
                                           {"pause_time", pauseTime},
                                           {"duration", duration}});
}
void KivoPlatformAnalyticsAdaptor::TrackSessionContinue(const std::string& sdkVersion, const std::string& sessionID,
                                                        const std::string& continueTime, const std::string& duration,
                                                        const std::string& freshMemory, const std::string& sessionNo) {
  SendEvent("SDKSession_Continue", Parameters{{"sdk_version", sdkVersion},
                                              {"session_id", sessionID},
                                              {"session_no", sessionNo},
                                              {"continue_time", continueTime},
                                              {"duration", duration},
                                              {"fresh_memory", freshMemory}});
}
void KivoPlatformAnalyticsAdaptor::TrackSignUp(const std::string& appVersion, const std::string& deviceModel) {
  SendEvent("Sign_Up", Parameters{{"app_version", appVersion}, {"device_model", deviceModel}});
}

// --- Ads -----------------------------------------------------------------------------------------------

void KivoPlatformAnalyticsAdaptor::TrackRewardedAdTrigger(const std::string& rewardType, const std::string& adUnitID) {
  // The events around a shown rewarded ad carry the reward type: trigger, impression, click,
  // dismiss and reward. Status change, request, load and failure know just the ad unit, so the two
  // groups can be joined by ad_unit_id alone.
  SendEvent("Ad_Rewarded_Trigger", Parameters{{"reward_type", rewardType}, {"ad_unit_id", adUnitID}});
}
void KivoPlatformAnalyticsAdaptor::TrackRewardedAdImpression(const std::string& rewardType,
                                                             const std::string& adNetwork,
                                                             const std::string& placementId, double revenue,
                                                             const std::string& adUnitID) {
  SendEvent("Ad_Rewarded_Impression", Parameters{{"reward_type", rewardType},
                                                 {"ad_network", adNetwork},
                                                 {"placement_id", placementId},
                                                 {"revenue", Revenue(revenue)},
                                                 {"ad_unit_id", adUnitID}});
}
void KivoPlatformAnalyticsAdaptor::TrackRewardedAdClick(const std::string& rewardType, const std::string& adUnitID) {
  SendEvent("Ad_Rewarded_Click", Parameters{{"reward_type", rewardType}, {"ad_unit_id", adUnitID}});
}
void KivoPlatformAnalyticsAdaptor::TrackRewardedAdDismiss(const std::string& rewardType, const std::string& adUnitID) {
  SendEvent("Ad_Rewarded_Dismiss", Parameters{{"reward_type", rewardType}, {"ad_unit_id", adUnitID}});
}
void KivoPlatformAnalyticsAdaptor::TrackRewardedAdStatusChanged(const std::string& adUnitId, bool status) {
  // The flag has to become text, since parameter values are strings; the consent flags below go
  // through the same TrueFalse.
  SendEvent("Ad_Rewarded_Status_Changed", Parameters{{"ad_unit_id", adUnitId}, {"status", TrueFalse(status)}});
}
void KivoPlatformAnalyticsAdaptor::TrackRewardedAdReward(const std::string& rewardType, const std::string& adUnitID) {
  SendEvent("Ad_Rewarded_Reward", Parameters{{"reward_type", rewardType}, {"ad_unit_id", adUnitID}});
}
void KivoPlatformAnalyticsAdaptor::TrackRewardedAdRequested(const std::string& adUnitID, const std::string& keywords) {
  SendEvent("Ad_Rewarded_Requested", Parameters{{"ad_unit_id", adUnitID}, {"keywords", keywords}});
}
void KivoPlatformAnalyticsAdaptor::TrackRewardedAdLoaded(const std::string& adUnitID) {
  SendEvent("Ad_Rewarded_Loaded", Parameters{{"ad_unit_id", adUnitID}});
}
void KivoPlatformAnalyticsAdaptor::TrackRewardedAdFailed(const std::string& adUnitID, const std::string& reason) {
  SendEvent("Ad_Rewarded_Failed", Parameters{{"ad_unit_id", adUnitID}, {"reason", reason}});
}
void KivoPlatformAnalyticsAdaptor::TrackInterstitialAdTrigger(const std::string& context, const std::string& adUnitID) {
  // The placement's context is keyed "context" in the trigger, reject, impression, click and
  // dismiss events, but "ad_context" in the requested, loaded and failed events.
  SendEvent("Ad_Interstitial_Trigger", Parameters{{"ad_unit_id", adUnitID}, {"context", context}});
}
void KivoPlatformAnalyticsAdaptor::TrackInterstitialAdRejected(const std::string& context, const std::string& adUnitID,
                                                               const std::string& reason) {
  // Rejected and failed ads both carry a reason, so the event id is what separates the two cases.
  SendEvent("Ad_Interstitial_Reject", Parameters{{"ad_unit_id", adUnitID}, {"reason", reason}, {"context", context}});
}
void KivoPlatformAnalyticsAdaptor::TrackInterstitialAdImpression(const std::string& context,
                                                                 const std::string& adNetwork,
                                                                 const std::string& placementId, double revenue,
                                                                 const std::string& adUnitID) {
  SendEvent("Ad_Interstitial_Impression", Parameters{{"ad_network", adNetwork},
                                                     {"placement_id", placementId},
                                                     {"revenue", Revenue(revenue)},
                                                     {"ad_unit_id", adUnitID},
                                                     {"context", context}});
}
void KivoPlatformAnalyticsAdaptor::TrackInterstitialAdClick(const std::string& context, const std::string& adUnitID) {
  SendEvent("Ad_Interstitial_Click", Parameters{{"ad_unit_id", adUnitID}, {"context", context}});
}
void KivoPlatformAnalyticsAdaptor::TrackInterstitialAdDismiss(const std::string& context, const std::string& adUnitID) {
  SendEvent("Ad_Interstitial_Dismiss", Parameters{{"ad_unit_id", adUnitID}, {"context", context}});
}
void KivoPlatformAnalyticsAdaptor::TrackInterstitialAdRequested(const std::string& context, const std::string& adUnitID,
                                                                const std::string& keywords) {
  SendEvent("Ad_Interstitial_Requested",
            Parameters{{"ad_context", context}, {"ad_unit_id", adUnitID}, {"keywords", keywords}});
}
void KivoPlatformAnalyticsAdaptor::TrackInterstitialAdLoaded(const std::string& context, const std::string& adUnitID) {
  SendEvent("Ad_Interstitial_Loaded", Parameters{{"ad_context", context}, {"ad_unit_id", adUnitID}});
}
void KivoPlatformAnalyticsAdaptor::TrackInterstitialAdFailed(const std::string& context, const std::string& adUnitID,
                                                             const std::string& reason) {
  SendEvent("Ad_Interstitial_Failed",
            Parameters{{"ad_context", context}, {"ad_unit_id", adUnitID}, {"reason", reason}});
}
void KivoPlatformAnalyticsAdaptor::TrackBannerClick(const std::string& adUnitID) {
  SendEvent("Ad_Banner_Click", Parameters{{"ad_unit_id", adUnitID}});
}
void KivoPlatformAnalyticsAdaptor::TrackBannerAdImpression(const std::string& adNetwork, const std::string& placementId,
                                                           double revenue, const std::string& adUnitID) {
  // Banners have neither a reward type nor a context, so the ad unit and the placement are what
  // identify the impression.
  SendEvent("Ad_Banner_Impression", Parameters{{"ad_network", adNetwork},
                                               {"placement_id", placementId},
                                               {"revenue", Revenue(revenue)},
                                               {"ad_unit_id", adUnitID}});
}
void KivoPlatformAnalyticsAdaptor::TrackBannerRequested(const std::string& adUnitID, const std::string& keywords) {
  SendEvent("Ad_Banner_Requested", Parameters{{"ad_unit_id", adUnitID}, {"keywords", keywords}});
}
void KivoPlatformAnalyticsAdaptor::TrackBannerLoaded(const std::string& adUnitID) {
  SendEvent("Ad_Banner_Loaded", Parameters{{"ad_unit_id", adUnitID}});
}
void KivoPlatformAnalyticsAdaptor::TrackBannerFailed(const std::string& adUnitID, const std::string& reason) {
  SendEvent("Ad_Banner_Failed", Parameters{{"ad_unit_id", adUnitID}, {"reason", reason}});
}

// --- Settings buttons ------------------------------------------------------------------------------------

void KivoPlatformAnalyticsAdaptor::TrackSettingsVibrationClick(const EventData& d) {
  // The new state is part of the event id and not a parameter, so switching on and switching off
  // are counted as two separate events.
  SendEvent(event_text::ParseBool(At(d, 0)) ? "Settings_Vibration_On_Click" : "Settings_Vibration_Off_Click",
            std::nullopt);
}
void KivoPlatformAnalyticsAdaptor::TrackSettingsSoundClick(const EventData& d) {
  // Written before SendEvent runs, so the line also appears when the event is put in the queue.
  engine::Log::Info("[Kivo Platform Analytics Adaptor] sound event sent");
  SendEvent(event_text::ParseBool(At(d, 0)) ? "Settings_Sound_On_Click" : "Settings_Sound_Off_Click", std::nullopt);
}
// The argument is left unnamed because the click carries no state to report.
void KivoPlatformAnalyticsAdaptor::TrackSettingsGDPRClick(const EventData&) {
  SendEvent("Settings_GDPR_View_Click", std::nullopt);
}

// --- Consent, models and prompts ------------------------------------------------------------------------

void KivoPlatformAnalyticsAdaptor::TrackConsentStatusChange(ConsentChangeReason reason,
                                                            ConsentApplicability applicability, bool analyticsConsent,
                                                            bool adConsent) {
  // The enum values are turned into names, so the event does not depend on their numeric order.
  // The explicit std::string gives the event its own copy of each name, to keep for as long as it
  // waits.
  SendEvent("Consent_Status_Change",
            Parameters{{"reason", std::string(event_text::ReasonName(reason))},
                       {"applicability", std::string(event_text::ApplicabilityName(applicability))},
                       {"analytics_consent", TrueFalse(analyticsConsent)},
                       {"ad_consent", TrueFalse(adConsent)}});
}
void KivoPlatformAnalyticsAdaptor::TrackConsentPopupOpen(const std::string& reason) {
  SendEvent("Consent_Popup_Open", Parameters{{"reason", reason}});
}
void KivoPlatformAnalyticsAdaptor::TrackHardcoreUserModel(const std::string& probability,
                                                          const FeatureValues& featureValues) {
  // The probability is already text and is passed on without parsing or a range check.
  SendWithModel("Hardcore_User_Model_Result", probability, featureValues);
}
void KivoPlatformAnalyticsAdaptor::TrackHighValueUserModel(const std::string& probability,
                                                           const FeatureValues& featureValues) {
  SendWithModel("High_Value_User_Model_Result", probability, featureValues);
}
void KivoPlatformAnalyticsAdaptor::TrackAdChurnModel(const std::string& pAdChurn, const std::string& pIntAdChurn,
                                                     const std::string& pRewAdChurn,
                                                     const std::string& pAdChurnNoReturn,
                                                     const std::string& pIntAdChurnNoReturn,
                                                     const std::string& pRewAdChurnNoReturn) {
  // Six string arguments in a row, where a swap would compile and mislabel the figures. The first
  // three are the overall, interstitial and rewarded values, and the last three repeat that order
  // for the no-return variants.
  SendEvent("Ad_Churn_Probabilities", Parameters{{"p_ad_churn", pAdChurn},
                                                 {"p_int_ad_churn", pIntAdChurn},
                                                 {"p_rew_ad_churn", pRewAdChurn},
                                                 {"p_ad_churn_no_return", pAdChurnNoReturn},
                                                 {"p_int_ad_churn_no_return", pIntAdChurnNoReturn},
                                                 {"p_rew_ad_churn_no_return", pRewAdChurnNoReturn}});
}
void KivoPlatformAnalyticsAdaptor::TrackAdChurnSegments(const std::string& pSerialChurner,
                                                        const std::string& pAdTolerator, const std::string& pIntAdChurn,
                                                        const std::string& pIntAdChurnNoReturn) {
  // Two of these keys, p_int_ad_churn and p_int_ad_churn_no_return, also occur in
  // Ad_Churn_Probabilities, so a query has to filter by event id first.
  SendEvent("Ad_Churner_Segment_Assignment", Parameters{{"p_serial_churner", pSerialChurner},
                                                        {"p_ad_tolerator", pAdTolerator},
                                                        {"p_int_ad_churn", pIntAdChurn},
                                                        {"p_int_ad_churn_no_return", pIntAdChurnNoReturn}});
}
void KivoPlatformAnalyticsAdaptor::TrackIDFAResponse(const std::string& advertisingId,
                                                     const std::string& trackingEnabled, const std::string& errorMsg) {
  // The error key is sent whether or not there is a message. The tracking flag arrives as text and
  // is passed on as it is.
  SendEvent("IDFA_Response",
            Parameters{{"advertising_id", advertisingId}, {"tracking_enabled", trackingEnabled}, {"error", errorMsg}});
}
void KivoPlatformAnalyticsAdaptor::TrackKivoConsentPopupOpened(const EventData& d) {
  SendEvent("Kivo_Consent_Popup_Opened", Parameters{{"popup_open_count", At(d, 0)}});
}
void KivoPlatformAnalyticsAdaptor::TrackKivoConsentPopupResult(const EventData& d) {
  SendEvent("Kivo_Consent_Popup_Result", Parameters{{"kivo_consent_result", At(d, 0)}});
}
void KivoPlatformAnalyticsAdaptor::TrackATTPopupOpened() {
  SendEvent("ATT_Popup_Opened", std::nullopt);
}
void KivoPlatformAnalyticsAdaptor::TrackATTPopupResult(const EventData& d) {
  SendEvent("ATT_Popup_Result", Parameters{{"att_result", At(d, 0)}});
}
void KivoPlatformAnalyticsAdaptor::TrackATTBypassResult(const EventData& d) {
  // Uses the same "att_result" key as the popup result, so the event id is what shows whether the
  // answer came from the popup or the bypass.
  SendEvent("ATT_Bypass_Result", Parameters{{"att_result", At(d, 0)}});
}
void KivoPlatformAnalyticsAdaptor::TrackFakeNativeConsentPopupOpened() {
  SendEvent("Fake_Native_Popup_Opened", std::nullopt);
}
void KivoPlatformAnalyticsAdaptor::TrackFakeNativeConsentPopupResult(const EventData& d) {
  SendEvent("Fake_Native_Popup_Result", Parameters{{"fake_native_result", At(d, 0)}});
}
void KivoPlatformAnalyticsAdaptor::TrackRemoteConfigValues(const EventData& d) {
  // The configuration travels as one string under a single key; it is neither parsed nor split
  // into parameters here.
  SendEvent("Remote_Configs_Fetched", Parameters{{"config_json", At(d, 0)}});
}

}  // namespace kivo
