/*
 * Turns the text elements of an event payload into typed values, and enum values into names. The
 * number readers share one template, which trims, parses and insists that the whole text was used.
 * Malformed input ends in std::invalid_argument, except in Pairs, which reports a missing value by
 * returning nothing, and in the name lookups, which return an empty view.
 */
#include "measurement/EventText.h"

#include <cctype>
#include <charconv>
#include <stdexcept>

namespace kivo::event_text {
namespace {

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

template <typename T>
T ParseNumber(std::string_view text, const char* what) {
  std::string_view t = Trimmed(text);
  // std::from_chars does not accept a leading plus, so it is dropped first.
  if (!t.empty() && t.front() == '+') t.remove_prefix(1);
  T value{};
  auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
  // Leftover characters count as failure: " 42 " gives 42, but "42abc" is refused, as is a number
  // outside the range of T.
  if (t.empty() || ec != std::errc() || end != t.data() + t.size())
    throw std::invalid_argument("'" + std::string(text) + "' is not " + what);
  return value;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

}  // namespace

const std::string& At(const std::vector<std::string>& eventData, size_t index) {
  if (index >= eventData.size())
    throw std::invalid_argument("element " + std::to_string(index) + " is missing (the event has " +
                                std::to_string(eventData.size()) + ")");
  return eventData[index];
}

bool ParseBool(std::string_view text) {
  std::string_view t = Trimmed(text);
  if (EqualsNoCase(t, "true")) return true;
  if (EqualsNoCase(t, "false")) return false;
  throw std::invalid_argument("'" + std::string(text) + "' is not a boolean");
}

int ParseInt(std::string_view text) {
  return ParseNumber<int>(text, "an integer");
}

float ParseFloat(std::string_view text) {
  return ParseNumber<float>(text, "a number");
}

double ParseDouble(std::string_view text) {
  return ParseNumber<double>(text, "a number");
}

std::optional<std::vector<std::pair<std::string, std::string>>> Pairs(const std::vector<std::string>& eventData,
                                                                      size_t first) {
  std::vector<std::pair<std::string, std::string>> out;
  for (size_t i = first; i < eventData.size(); i += 2) {
    // With first at 1, three elements give one pair, while four leave the last name without a
    // value and discard the whole result.
    if (i + 1 >= eventData.size()) return std::nullopt;
    out.emplace_back(eventData[i], eventData[i + 1]);
  }
  return out;
}

std::string_view ReasonName(ConsentChangeReason reason) {
  auto i = static_cast<size_t>(reason);
  // A negative value becomes a huge size_t in the cast, so one comparison rejects both ends.
  return i < kConsentChangeReasonNames.size() ? kConsentChangeReasonNames[i] : std::string_view{};
}

std::string_view ApplicabilityName(ConsentApplicability applicability) {
  auto i = static_cast<size_t>(applicability);
  return i < kConsentApplicabilityNames.size() ? kConsentApplicabilityNames[i] : std::string_view{};
}

}  // namespace kivo::event_text
