/*
 * Turns the consent and event-lookup records into JSON text and back, and holds the process-wide
 * batch size and time-out scale. Reading goes through ParseObject and then Read, filling a fresh
 * record, so a caller gets either a whole record or nullopt. The two settings are atomics that
 * threads may read while another sets them, and their setters correct out-of-range values before
 * storing.
 */
#include "core/platform/PlatformModels.h"

#include <atomic>
#include <limits>
#include <nlohmann/json.hpp>

namespace kivo {
namespace {

using Json = nlohmann::json;

// The third argument of parse turns exceptions off: bad text comes back as a discarded value.
// Valid JSON that is not an object, such as an array, is refused too.
std::optional<Json> ParseObject(std::string_view text) {
  Json j = Json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return std::nullopt;
  return j;
}

// Absent members keep the default; a member of the wrong type makes the record unreadable.
template <typename T>
bool Read(const Json& j, const char* key, T& out) {
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return true;
  // bool is itself an integral type, so it must be tested first; otherwise a stored true would be
  // refused as no integer.
  if constexpr (std::is_same_v<T, bool>) {
    if (!it->is_boolean()) return false;
  } else if constexpr (std::is_integral_v<T>) {
    if (!it->is_number_integer()) return false;
    // Read wide, then range-checked: for an int32_t, 3000000000 is refused instead of wrapping.
    auto v = it->template get<int64_t>();
    if (v < std::numeric_limits<T>::min() || v > std::numeric_limits<T>::max()) return false;
  } else {
    if (!it->is_string()) return false;
  }
  out = it->template get<T>();
  return true;
}

std::atomic<int32_t> g_maxBatch{10};
std::atomic<double> g_timeoutScale{1.0};

}  // namespace

std::string UserConsentData::ToStoredText() const {
  // These keys must match the ones in FromStoredText: a key that differs is taken as absent and
  // silently reads back as its default.
  Json j = {{"_adConsent", AdConsent},
            {"_analyticsConsent", AnalyticsConsent},
            {"_consentApplicabilityCollected", ConsentApplicabilityCollected},
            {"_consentApplicabilityResponseReceived", ConsentApplicabilityResponseReceived},
            {"_ATTPermittedForKivo", ATTPermittedForKivo},
            {"_ATTPermittedForIOS", ATTPermittedForIOS},
            {"_nativeATTPopUpResponded", NativeATTPopUpResponded},
            {"_ATTStatus", ATTStatus}};
  return j.dump();
}

std::optional<UserConsentData> UserConsentData::FromStoredText(std::string_view text, bool&) {
  auto j = ParseObject(text);
  if (!j) return std::nullopt;
  UserConsentData d;
  bool ok = Read(*j, "_adConsent", d.AdConsent) && Read(*j, "_analyticsConsent", d.AnalyticsConsent) &&
            Read(*j, "_consentApplicabilityCollected", d.ConsentApplicabilityCollected) &&
            Read(*j, "_consentApplicabilityResponseReceived", d.ConsentApplicabilityResponseReceived) &&
            Read(*j, "_ATTPermittedForKivo", d.ATTPermittedForKivo) &&
            Read(*j, "_ATTPermittedForIOS", d.ATTPermittedForIOS) &&
            Read(*j, "_nativeATTPopUpResponded", d.NativeATTPopUpResponded) && Read(*j, "_ATTStatus", d.ATTStatus);
  if (!ok) return std::nullopt;
  return d;
}

std::string KivoEventLookup::ToStoredText() const {
  return Json{{"_eventLookup", EventLookup}}.dump();
}

std::optional<KivoEventLookup> KivoEventLookup::FromStoredText(std::string_view text, bool&) {
  auto j = ParseObject(text);
  if (!j) return std::nullopt;
  KivoEventLookup d;
  if (!Read(*j, "_eventLookup", d.EventLookup)) return std::nullopt;
  return d;
}

int32_t KivoPlatformConfig::MaxAnalyticsEventBatchCount() {
  return g_maxBatch.load();
}
void KivoPlatformConfig::SetMaxAnalyticsEventBatchCount(int32_t count) {
  // 0 or -5 becomes 1, so a batch has room for at least one event.
  g_maxBatch = count < 1 ? 1 : count;
}
double KivoPlatformConfig::TimeoutScale() {
  return g_timeoutScale.load();
}
void KivoPlatformConfig::SetTimeoutScale(double scale) {
  // NaN fails the comparison as well, so it falls back to 1.0 like zero and negatives.
  g_timeoutScale = scale > 0 ? scale : 1.0;
}
void KivoPlatformConfig::Reset() {
  g_maxBatch = 10;
  g_timeoutScale = 1.0;
}

}  // namespace kivo
