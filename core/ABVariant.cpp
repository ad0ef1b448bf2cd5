/*
 * Holds the float and string conversions that need rounding or parsing helpers; string text that
 * does not parse gives zero or false.
 */
#include "core/ABVariant.h"

#include <cmath>

#include "core/KivoConfigValue.h"
#include "core/KivoExtensions.h"

namespace kivo {

std::string ABVariantFloat::ToStringVariant() const {
  return KivoExtensions::ToInvariantFixedPointString(_defaultValue);
}
// Rounds up, not to nearest: 2.1 gives 3 and -2.7 gives -2.
int32_t ABVariantFloat::ToIntVariant() const {
  return config_text::ClampToInt(std::ceil(_defaultValue));
}
// Goes through the int conversion, so the result stays within 32 bits.
int64_t ABVariantFloat::ToLongVariant() const {
  return ToIntVariant();
}

int32_t ABVariantString::ToIntVariant() const {
  return config_text::ParseInt(_defaultValue).value_or(0);
}
bool ABVariantString::ToBooleanVariant() const {
  return config_text::ParseBool(_defaultValue).value_or(false);
}
float ABVariantString::ToFloatVariant() const {
  return static_cast<float>(config_text::ParseDouble(_defaultValue).value_or(0.0));
}
int64_t ABVariantString::ToLongVariant() const {
  return config_text::ParseLong(_defaultValue).value_or(0);
}

}  // namespace kivo
