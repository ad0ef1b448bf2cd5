/*
 * Reads configuration text as numbers and booleans and narrows doubles to integers without
 * overflow. The config_text parsers report a misfit as an absent value; the KivoConfigValue number
 * readings build on them and turn absence into an exception that quotes the text.
 */
#include "core/KivoConfigValue.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <regex>
#include <stdexcept>

namespace kivo {
namespace config_text {
namespace {

std::string_view Trim(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

template <typename T>
std::optional<T> Parse(std::string_view text) {
  text = Trim(text);
  // from_chars accepts a leading minus but not a plus, so the plus is removed first.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  T value{};
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be consumed and fit the type: "12abc" is absent, and so is "2147483648"
  // read as int32_t.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

std::optional<int64_t> ParseLong(std::string_view text) {
  return Parse<int64_t>(text);
}
std::optional<int32_t> ParseInt(std::string_view text) {
  return Parse<int32_t>(text);
}

std::optional<double> ParseDouble(std::string_view text) {
  auto value = Parse<double>(text);
  // from_chars also reads "inf" and "nan", which are refused here.
  if (value && !std::isfinite(*value)) return std::nullopt;
  return value;
}

std::optional<bool> ParseBool(std::string_view text) {
  text = Trim(text);
  // Only the text is lowered, so the word passed in must be lower case.
  auto equals = [text](std::string_view word) {
    return text.size() == word.size() && std::equal(text.begin(), text.end(), word.begin(), [](char a, char b) {
             return std::tolower(static_cast<unsigned char>(a)) == b;
           });
  };
  if (equals("true")) return true;
  if (equals("false")) return false;
  return std::nullopt;
}

int32_t ClampToInt(double value) {
  // NaN passes through clamp unchanged, and converting it to an integer is undefined. Other values
  // saturate, then lose their fraction: 3e9 gives 2147483647 and 2.9 gives 2.
  if (std::isnan(value)) return 0;
  return static_cast<int32_t>(std::clamp(value, static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX)));
}

int64_t ClampToLong(double value) {
  if (std::isnan(value)) return 0;
  // INT64_MAX has no exact double; the literal is 2^63, one above it, so equality must saturate as
  // well.
  if (value >= 9.2233720368547758e18) return INT64_MAX;
  if (value <= -9.2233720368547758e18) return INT64_MIN;
  return static_cast<int64_t>(value);
}

}  // namespace config_text

int64_t KivoConfigValue::LongValue() const {
  if (auto v = config_text::ParseLong(_stringValue)) return *v;
  throw std::invalid_argument("ConfigValue '" + _stringValue + "' is not a long value");
}

double KivoConfigValue::DoubleValue() const {
  if (auto v = config_text::ParseDouble(_stringValue)) return *v;
  throw std::invalid_argument("ConfigValue '" + _stringValue + "' is not a double value");
}

bool KivoConfigValue::BooleanValue() const {
  static const std::regex kTrue("^(1|true|t|yes|y|on)$", std::regex::icase);
  // The empty last alternative makes "" read false. Blanks are not trimmed, so " true" matches
  // neither pattern and throws.
  static const std::regex kFalse("^(0|false|f|no|n|off|)$", std::regex::icase);
  if (std::regex_match(_stringValue, kTrue)) return true;
  if (std::regex_match(_stringValue, kFalse)) return false;
  throw std::invalid_argument("ConfigValue '" + _stringValue + "' is not a boolean value");
}

}  // namespace kivo
