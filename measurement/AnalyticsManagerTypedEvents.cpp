/*
 * Turns positional event payloads into typed calls on the analytics adaptors. A payload handler
 * gives ReportParsed a builder that reads the fields by index, in most cases logs them, and
 * returns a closure that makes the matching call on the adaptor passed to it. The index order is
 * therefore the contract with whoever fills the payload. The consent change is the exception: it
 * arrives with typed arguments, can be skipped, and goes through Report.
 */
#include "core/contracts/IConsentManager.h"
#include "measurement/AnalyticsManager.h"
#include "measurement/AnalyticsManagerDetail.h"

namespace kivo {

using namespace analytics_detail;

// --- Events with typed arguments ---------------------------------------------------------------------------

void AnalyticsManager::TrackIDFAResponse(const EventData& d) {
  // The builder borrows d by reference and is valid only while this call runs. The closure it
  // returns copies the strings, because the builder's locals are gone once it has returned.
  ReportParsed("TrackIDFAResponse", [&]() -> CallFn {
    const std::string id = At(d, 0), tracking = At(d, 1), error = At(d, 2);
    Log::Info("[TRACK] IDFA_Response: advertisingId=" + id + " trackingEnabled=" + tracking + " error:" + error);
    return [=](AnalyticsAdaptor& a) { a.TrackIDFAResponse(id, tracking, error); };
  });
}

// The fresh and number fields (slots 3 and 4) go to the adaptors but are left out of the log line.
void AnalyticsManager::TrackSessionStart(const EventData& d) {
  ReportParsed("TrackSessionStart", [&]() -> CallFn {
    const std::string version = At(d, 0), id = At(d, 1), start = At(d, 2), fresh = At(d, 3), number = At(d, 4);
    Log::Info("[TRACK] TrackSessionStart | SDK Version:" + version + " | Session ID:" + id +
              " | Session Start Time: " + start);
    return [=](AnalyticsAdaptor& a) { a.TrackSessionStart(version, id, start, fresh, number); };
  });
}

// Slot 3 holds the duration here, where session start has fresh; number stays in slot 4.
void AnalyticsManager::TrackSessionEnd(const EventData& d) {
  ReportParsed("TrackSessionEnd", [&]() -> CallFn {
    const std::string version = At(d, 0), id = At(d, 1), end = At(d, 2), duration = At(d, 3), number = At(d, 4);
    Log::Info("[TRACK] TrackSessionEnd | SDK Version:" + version + " | Session ID:" + id +
              " | Session End Time: " + end + " | Session Duration: " + duration);
    return [=](AnalyticsAdaptor& a) { a.TrackSessionEnd(version, id, end, duration, number); };
  });
}

// The only session event with both duration and fresh, so number moves to slot 5. Copying the
// indices from another session handler would pass the wrong field without any compile error, as
// all are strings.
void AnalyticsManager::TrackSessionContinue(const EventData& d) {
  ReportParsed("TrackSessionContinue", [&]() -> CallFn {
    const std::string version = At(d, 0), id = At(d, 1), time = At(d, 2), duration = At(d, 3), fresh = At(d, 4),
                      number = At(d, 5);
    Log::Info("[TRACK] TrackSessionContinue | SDK Version:" + version + " | Session ID:" + id +
              " | Session Continue Time: " + time + " | Session Duration: " + duration);
    return [=](AnalyticsAdaptor& a) { a.TrackSessionContinue(version, id, time, duration, fresh, number); };
  });
}

// Same slot layout as session end, with the pause time in slot 2.
void AnalyticsManager::TrackSessionPause(const EventData& d) {
  ReportParsed("TrackSessionPause", [&]() -> CallFn {
    const std::string version = At(d, 0), id = At(d, 1), time = At(d, 2), duration = At(d, 3), number = At(d, 4);
    Log::Info("[TRACK] TrackSessionPause | SDK Version:" + version + " | Session ID:" + id +
              " | Session Pause Time: " + time + " | Session Duration: " + duration);
    return [=](AnalyticsAdaptor& a) { a.TrackSessionPause(version, id, time, duration, number); };
  });
}

void AnalyticsManager::TrackSignUp(const EventData& d) {
  ReportParsed("TrackSignUp", [&]() -> CallFn {
    const std::string app = At(d, 0), device = At(d, 1);
    Log::Info("[TRACK] TrackSignUp | App Version:" + app + " | Device Model:" + device);
    return [=](AnalyticsAdaptor& a) { a.TrackSignUp(app, device); };
  });
}

// The reported name ends in Opened, while the adaptor method it leads to is TrackConsentPopupOpen.
void AnalyticsManager::TrackConsentPopupOpened(const EventData& d) {
  ReportParsed("TrackConsentPopupOpened", [&]() -> CallFn {
    const std::string reason = At(d, 0);
    Log::Info("[TRACK] TrackConsentPopupOpened | Open Reason: " + reason);
    return [=](AnalyticsAdaptor& a) { a.TrackConsentPopupOpen(reason); };
  });
}

// The probability is slot 0, but Features gets the whole payload, so which entries count as
// features is decided there. No log line is written by this builder.
void AnalyticsManager::TrackHighValueUserModel(const EventData& d) {
  ReportParsed("TrackHighValueUserModel", [&]() -> CallFn {
    const std::string probability = At(d, 0);
    auto features = Features(d);
    return [=](AnalyticsAdaptor& a) { a.TrackHighValueUserModel(probability, features); };
  });
}

void AnalyticsManager::TrackHardcoreUserModel(const EventData& d) {
  ReportParsed("TrackHardcoreUserModel", [&]() -> CallFn {
    const std::string probability = At(d, 0);
    auto features = Features(d);
    return [=](AnalyticsAdaptor& a) { a.TrackHardcoreUserModel(probability, features); };
  });
}

// Slots 0 to 5 are handed on in payload order; all six are strings, so a swapped pair would still
// compile.
void AnalyticsManager::TrackAdChurnModel(const EventData& d) {
  ReportParsed("TrackAdChurnModel", [&]() -> CallFn {
    const std::string p0 = At(d, 0), p1 = At(d, 1), p2 = At(d, 2), p3 = At(d, 3), p4 = At(d, 4), p5 = At(d, 5);
    return [=](AnalyticsAdaptor& a) { a.TrackAdChurnModel(p0, p1, p2, p3, p4, p5); };
  });
}

void AnalyticsManager::TrackAdChurnSegments(const EventData& d) {
  ReportParsed("TrackAdChurnSegments", [&]() -> CallFn {
    const std::string p0 = At(d, 0), p1 = At(d, 1), p2 = At(d, 2), p3 = At(d, 3);
    return [=](AnalyticsAdaptor& a) { a.TrackAdChurnSegments(p0, p1, p2, p3); };
  });
}

void AnalyticsManager::TrackConsentStatusChange(ConsentChangeReason reason, ConsentApplicability applicability,
                                                bool analyticsConsent, bool adConsent) {
  // Returns before Report, so a Skip change reaches no adaptor: Skip with both consents true
  // leaves just this log line.
  if (reason == ConsentChangeReason::Skip) {
    Log::Info("[TRACK] Applying already collected consent, skipping analytics event.");
    return;
  }
  // Both lambdas hold the parameters by reference, unlike the copying closures above, so they must
  // not be kept or run after this function returns.
  Report(
      "TrackConsentStatusChange", LogLevel::Info,
      [&] {
        return "[TRACK] TrackConsentStatusChange | Reason: " + std::string(event_text::ReasonName(reason)) +
               " | Applicability: " + std::string(event_text::ApplicabilityName(applicability)) +
               " | Analytics Consent: " + TrueFalse(analyticsConsent) + " | Ad Consent: " + TrueFalse(adConsent);
      },
      [&](AnalyticsAdaptor& a) { a.TrackConsentStatusChange(reason, applicability, analyticsConsent, adConsent); });
}

}  // namespace kivo
