/*
 * Reports events whose payload is an array of strings: a typical handler pairs a log line with one
 * adaptor call and gives both to Report. Elements are known by position alone, so the order of the
 * labels must match the order in which the sender fills the payload. Parsing serves the log text
 * only; adaptors that take the payload get the original strings. The two resource handlers take a
 * plain number instead, and the fetched remote configs write their own log line and go straight to
 * FanOut.
 */
#include "core/IABTestingManager.h"
#include "core/KivoExtensions.h"
#include "core/contracts/IConsentManager.h"
#include "measurement/AnalyticsManager.h"
#include "measurement/AnalyticsManagerDetail.h"

namespace kivo {

using namespace analytics_detail;

// --- Text-array events --------------------------------------------------------------------------------------

void AnalyticsManager::TrackLevelStart(const EventData& d) {
  Report(
      "TrackLevelStart", LogLevel::Info,
      [&] { return "[TRACK] TrackLevelStart: level=" + Int(d, 0) + " segment=" + Int(d, 1); },
      [&](AnalyticsAdaptor& a) { a.TrackLevelStart(d); });
}

void AnalyticsManager::TrackLevelComplete(const EventData& d) {
  Report(
      "TrackLevelComplete", LogLevel::Info,
      [&] { return "[TRACK] TrackLevelComplete: level=" + Int(d, 0) + " total coins=" + Int(d, 1); },
      [&](AnalyticsAdaptor& a) { a.TrackLevelComplete(d); });
}

// Element 1 is read as a float here, while TrackLevelStart reads its segment as an integer, so the
// two events do not share one number format.
void AnalyticsManager::TrackLevelFail(const EventData& d) {
  Report(
      "TrackLevelFail", LogLevel::Info,
      [&] {
        return "[TRACK] TrackLevelFail: level=" + Int(d, 0) +
               " segment=" + KivoExtensions::ToInvariantFixedPointString(event_text::ParseFloat(At(d, 1)));
      },
      [&](AnalyticsAdaptor& a) { a.TrackLevelFail(d); });
}

// Logged as a warning, like the progress and resumed events below, so these lines still show when
// Info is filtered out. The single label makes Line read element 0 alone; later elements reach
// just the adaptors.
void AnalyticsManager::TrackCustomEvent(const EventData& d) {
  Report(
      "TrackCustomEvent", LogLevel::Warning, [&] { return Line("TrackCustomEvent: eventID=", d, {""}); },
      [&](AnalyticsAdaptor& a) { a.TrackCustomEvent(d); });
}

void AnalyticsManager::TrackLevelProgress(const EventData& d) {
  Report(
      "TrackLevelProgress", LogLevel::Warning, [&] { return Line("TrackLevelProgress: eventID=", d, {""}); },
      [&](AnalyticsAdaptor& a) { a.TrackLevelProgress(d); });
}

void AnalyticsManager::TrackLevelResumed(const EventData& d) {
  Report(
      "TrackLevelResumed", LogLevel::Warning, [&] { return Line("TrackLevelResumed: eventID=", d, {""}); },
      [&](AnalyticsAdaptor& a) { a.TrackLevelResumed(d); });
}

void AnalyticsManager::TrackSessionStateUpdate(const EventData& d) {
  Report(
      "TrackSessionStateUpdate", LogLevel::Info,
      [&] {
        // Seven labels make Line read elements 0 to 6. A payload that starts with "7", "100" gives
        // "[TRACK] TrackSessionStateUpdate:sessionId=7:sessionStartTime=100" and so on; the colons
        // are part of the labels because Line adds no separators.
        return Line("TrackSessionStateUpdate", d,
                    {":sessionId=", ":sessionStartTime=", ":sessionEndTime=", ":sessionOnlineDuration=",
                     ":sessionOfflineDuration=", ":sessionInactiveDuration=", ":sessionTotalDuration="});
      },
      [&](AnalyticsAdaptor& a) { a.TrackSessionStateUpdate(d); });
}

void AnalyticsManager::TrackLevelStateUpdate(const EventData& d) {
  Report(
      "TrackLevelStateUpdate", LogLevel::Info,
      [&] {
        // Nine labels for elements 0 to 8, with the status at index 4 between the times and the
        // durations. A label inserted in the middle shifts each later label to the next element.
        return Line(
            "TrackLevelStateUpdate", d,
            {":levelId=", ":attempNo=", ":levelStartTime=", ":levelEndTime=", ":levelStatus=", ":levelOnlineDuration=",
             ":levelOfflineDuration=", ":levelInactiveDuration=", ":levelTotalDuration="});
      },
      [&](AnalyticsAdaptor& a) { a.TrackLevelStateUpdate(d); });
}

void AnalyticsManager::TrackIAPRequested(const EventData& d) {
  Report(
      "TrackIAPRequested", LogLevel::Info,
      [&] {
        return Line("IAP_Request: ", d, {"currencyCode=", " amount=", " item_type=", " item_id=", " cart_type="});
      },
      [&](AnalyticsAdaptor& a) { a.TrackIAPRequested(d); });
}

// The receipt takes index 0, which moves the fields shared with the request up by one: the
// currency code from 0 to 1, the amount from 1 to 2. The status is last, at index 6.
void AnalyticsManager::TrackIAPResponse(const EventData& d) {
  Report(
      "TrackIAPResponse", LogLevel::Info,
      [&] {
        return Line(
            "IAP_Response: ", d,
            {"receipt=", " currencyCode=", " amount=", " product_type=", " product_id=", " cart_type=", " status"});
      },
      [&](AnalyticsAdaptor& a) { a.TrackIAPResponse(d); });
}

// Has four elements, without the cart type that an IAP request carries at index 4.
void AnalyticsManager::TrackSubscriptionRequested(const EventData& d) {
  Report(
      "TrackSubscriptionRequested", LogLevel::Info,
      [&] {
        return Line("Subscription_Request: ", d, {"currencyCode=", " amount=", " product_type=", " product_id"});
      },
      [&](AnalyticsAdaptor& a) { a.TrackSubscriptionRequested(d); });
}

// With no cart type in the payload, the status sits at index 5, not at 6 as in the IAP response.
void AnalyticsManager::TrackSubscriptionResponse(const EventData& d) {
  Report(
      "TrackSubscriptionResponse", LogLevel::Info,
      [&] {
        return Line("Subscription_Response: ", d,
                    {"receipt=", " currencyCode=", " amount=", " product_type=", " product_id=", " status"});
      },
      [&](AnalyticsAdaptor& a) { a.TrackSubscriptionResponse(d); });
}

void AnalyticsManager::TrackKivoConsentPopupOpened(const EventData& d) {
  Report(
      "TrackKivoConsentPopupOpened", LogLevel::Info,
      [&] { return Line("Kivo_Consent_Popup_Opened: popupOpenCount=", d, {""}); },
      [&](AnalyticsAdaptor& a) { a.TrackKivoConsentPopupOpened(d); });
}

void AnalyticsManager::TrackKivoConsentPopupResult(const EventData& d) {
  Report(
      "TrackKivoConsentPopupResult", LogLevel::Info,
      [&] { return Line("Kivo_Consent_Popup_Result: kivoConsentResult=", d, {""}); },
      [&](AnalyticsAdaptor& a) { a.TrackKivoConsentPopupResult(d); });
}

// The payload is left unnamed because the adaptor method takes no arguments; anything sent with
// the event stops here.
void AnalyticsManager::TrackATTPopupOpened(const EventData&) {
  Report(
      "TrackATTPopupOpened", LogLevel::Info, [] { return std::string("[TRACK] ATT_Popup_Opened"); },
      [](AnalyticsAdaptor& a) { a.TrackATTPopupOpened(); });
}

void AnalyticsManager::TrackATTPopupResult(const EventData& d) {
  Report(
      "TrackATTPopupResult", LogLevel::Info, [&] { return Line("ATT_Popup_Result: attResult=", d, {""}) + " "; },
      [&](AnalyticsAdaptor& a) { a.TrackATTPopupResult(d); });
}

// The operation and the adaptor method are both named TrackATTBypassResult, unlike this handler.
void AnalyticsManager::TrackATTBypassed(const EventData& d) {
  Report(
      "TrackATTBypassResult", LogLevel::Info, [&] { return Line("ATT_Bypass_Result: attResult=", d, {""}) + " "; },
      [&](AnalyticsAdaptor& a) { a.TrackATTBypassResult(d); });
}

void AnalyticsManager::TrackFakeNativeConsentPopupOpened(const EventData&) {
  Report(
      "TrackFakeNativeConsentPopupOpened", LogLevel::Info, [] { return std::string("[TRACK] Fake_Popup_Opened"); },
      [](AnalyticsAdaptor& a) { a.TrackFakeNativeConsentPopupOpened(); });
}

void AnalyticsManager::TrackFakeNativeConsentPopupResult(const EventData& d) {
  Report(
      "TrackFakeNativeConsentPopupResult", LogLevel::Info,
      [&] { return Line("Fake_Popup_Result: attResult=", d, {""}) + " "; },
      [&](AnalyticsAdaptor& a) { a.TrackFakeNativeConsentPopupResult(d); });
}

void AnalyticsManager::TrackExternalEvent(const EventData& d) {
  Report(
      "TrackExternalEvent", LogLevel::Info,
      [&] {
        std::string line = "[TRACK] Track External Event | eventId:" + At(d, 0);
        // Names sit at odd indices, each followed by its value: {"e1", "k", "v"} ends in
        // "eventId:e1 | k:v". The loop test covers d[i] only; for a last name without a value, i +
        // 1 is one past the end, so that read goes through At.
        for (size_t i = 1; i < d.size(); i += 2) line += " | " + d[i] + ":" + At(d, i + 1);
        return line;
      },
      [&](AnalyticsAdaptor& a) { a.TrackExternalEvent(d); });
}

// The line shows the status after ParseBool and TrueFalse, so it has one of two spellings, while
// the adaptors see the text as sent.
void AnalyticsManager::TrackSettingsVibrationClick(const EventData& d) {
  Report(
      "TrackSettingsVibrationClick", LogLevel::Info,
      [&] { return "[TRACK] TrackSettingsVibrationClick: status=" + Bool(d, 0); },
      [&](AnalyticsAdaptor& a) { a.TrackSettingsVibrationClick(d); });
}

void AnalyticsManager::TrackSettingsSoundClick(const EventData& d) {
  Report(
      "TrackSettingsSoundClick", LogLevel::Info,
      [&] { return "[TRACK] TrackSettingsSoundClick: status=" + Bool(d, 0); },
      [&](AnalyticsAdaptor& a) { a.TrackSettingsSoundClick(d); });
}

// The payload is not shown in the line but still goes to the adaptors.
void AnalyticsManager::TrackSettingsGDPRClick(const EventData& d) {
  Report(
      "TrackSettingsGDPRClick", LogLevel::Info, [] { return std::string("[TRACK] TrackSettingsGDPRClick"); },
      [&](AnalyticsAdaptor& a) { a.TrackSettingsGDPRClick(d); });
}

// The amount is captured by value and reaches the adaptors as an int, with text made for the log
// line alone.
void AnalyticsManager::TrackResourceProgression(int amount) {
  Report(
      "TrackResourceProgression", LogLevel::Info,
      [amount] { return "[TRACK] TrackResourceProgression: amount=" + std::to_string(amount); },
      [amount](AnalyticsAdaptor& a) { a.TrackResourceProgression(amount); });
}

void AnalyticsManager::TrackResourceAd(int amount) {
  Report(
      "TrackResourceAd", LogLevel::Info,
      [amount] { return "[TRACK] TracResourceAd: amount=" + std::to_string(amount); },
      [amount](AnalyticsAdaptor& a) { a.TrackResourceAd(amount); });
}

void AnalyticsManager::OnRemoteConfigsFetched() {
  Log::Info("[REMOTE CONF] configs are fetched. Event will be fired.");
  auto* root = Root();
  auto ab = root ? root->ABTestingManager() : nullptr;
  // Without a root or an A/B manager the payload is still one element, an empty JSON object, so
  // adaptors can rely on index 0 being there.
  const EventData data{ab ? ab->GetRemoteConfigJSON() : std::string("{}")};
  // The JSON was read once above, so each adaptor is given the same text. The lambda refers to the
  // local payload, so FanOut has to finish its calls before it returns.
  FanOut("TrackRemoteConfigValues", [&](AnalyticsAdaptor& a) { a.TrackRemoteConfigValues(data); });
}

}  // namespace kivo
