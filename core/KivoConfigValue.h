#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kivo {

// One remote value as text, with its readings. A reading that does not fit throws std::invalid_argument.
class KivoConfigValue {
 public:
  KivoConfigValue() = default;
  explicit KivoConfigValue(std::string text) : _stringValue(std::move(text)) {}

  const std::string& StringValue() const { return _stringValue; }
  int64_t LongValue() const;
  double DoubleValue() const;
  // "1", "true", "t", "yes", "y", "on" read true; "0", "false", "f", "no", "n", "off" and "" false
  // (letter case ignored); anything else is "ConfigValue '<text>' is not a boolean value".
  bool BooleanValue() const;

 private:
  std::string _stringValue;
};

// Invariant number texts (blanks around and a leading sign allowed); absent when the text is not one.
namespace config_text {
std::optional<int64_t> ParseLong(std::string_view text);
std::optional<int32_t> ParseInt(std::string_view text);
std::optional<double> ParseDouble(std::string_view text);
// "True" or "False" in any letter case.
std::optional<bool> ParseBool(std::string_view text);
// Saturates instead of overflowing.
int32_t ClampToInt(double value);
int64_t ClampToLong(double value);
}  // namespace config_text

}  // namespace kivo
