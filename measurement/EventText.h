#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/contracts/ConsentTypes.h"

namespace kivo::event_text {

// Readers of event payload elements. Each throws std::invalid_argument (a payload that is not what its
// event promises), which the analytics fan-out catches and logs.

// Element `index`, or a throw when the array is shorter.
const std::string& At(const std::vector<std::string>& eventData, size_t index);
// "True"/"False" in any case, spaces around allowed.
bool ParseBool(std::string_view text);
// A whole 32-bit decimal number.
int ParseInt(std::string_view text);
// An invariant decimal number ("." as the point).
float ParseFloat(std::string_view text);
double ParseDouble(std::string_view text);
// The name/value pairs of `eventData` from `first` on, in order; absent when a name lacks its value.
std::optional<std::vector<std::pair<std::string, std::string>>> Pairs(const std::vector<std::string>& eventData,
                                                                      size_t first);

inline const char* TrueFalse(bool b) {
  return b ? "True" : "False";
}
std::string_view ReasonName(ConsentChangeReason reason);
std::string_view ApplicabilityName(ConsentApplicability applicability);

}  // namespace kivo::event_text
