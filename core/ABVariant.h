/*
 * Models a declared A/B key as an id, a name and a typed default that can be read as any of the
 * five types. The base class carries the identity and zero-valued conversions, a template adds the
 * stored default, and one final class per type defines how it converts. The wrapper structs at the
 * end carry the same data with the default as text, for a list of mixed types.
 */
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Fields.h"

namespace kivo {

// One declared A/B key with its default, and the conversions of that default to every type.
class ABVariantObject {
 public:
  virtual ~ABVariantObject() = default;
  int32_t VariantID() const { return _variantID; }
  const std::string& VariantKey() const { return _variantKey; }

  // The base conversions are plain zero values instead of pure virtuals, which keeps the class
  // concrete; ABVariantObjectWrapper stores one by value.
  virtual std::string ToStringVariant() const { return ""; }
  virtual int32_t ToIntVariant() const { return 0; }
  virtual bool ToBooleanVariant() const { return false; }
  virtual float ToFloatVariant() const { return 0.0f; }
  virtual int64_t ToLongVariant() const { return 0; }

  virtual void Bind(engine::Fields& f) {
    f("_variantID", _variantID);
    f("_variantKey", _variantKey);
  }

  int32_t _variantID = 0;
  std::string _variantKey;
};

// Adds the typed default. Its braces value-initialise it, so a variant that was never bound holds
// 0, false or an empty string.
template <typename T>
class ABVariantOf : public ABVariantObject {
 public:
  const T& DefaultValue() const { return _defaultValue; }
  void Bind(engine::Fields& f) override {
    // The base part is bound first, so the id and key come ahead of the default.
    ABVariantObject::Bind(f);
    f("_defaultValue", _defaultValue);
  }
  T _defaultValue{};
};

// A false default converts to -1, not 0.
class ABVariantBool final : public ABVariantOf<bool> {
 public:
  std::string ToStringVariant() const override { return _defaultValue ? "True" : "False"; }
  int32_t ToIntVariant() const override { return _defaultValue ? 1 : -1; }
  bool ToBooleanVariant() const override { return _defaultValue; }
  float ToFloatVariant() const override { return _defaultValue ? 1.0f : -1.0f; }
  int64_t ToLongVariant() const override { return _defaultValue ? 1 : -1; }
};

class ABVariantInt final : public ABVariantOf<int32_t> {
 public:
  std::string ToStringVariant() const override { return std::to_string(_defaultValue); }
  int32_t ToIntVariant() const override { return _defaultValue; }
  // Only positive numbers are true, so the -1 that a false bool converts to reads back as false,
  // as does 0.
  bool ToBooleanVariant() const override { return _defaultValue > 0; }
  // A float holds whole numbers exactly only up to 2^24, so 16777217 becomes 16777216.
  float ToFloatVariant() const override { return static_cast<float>(_defaultValue); }
  int64_t ToLongVariant() const override { return _defaultValue; }
};

class ABVariantLong final : public ABVariantOf<int64_t> {
 public:
  std::string ToStringVariant() const override { return std::to_string(_defaultValue); }
  // Keeps the low 32 bits and does not clamp: 4294967297 becomes 1.
  int32_t ToIntVariant() const override { return static_cast<int32_t>(static_cast<uint32_t>(_defaultValue)); }
  bool ToBooleanVariant() const override { return _defaultValue > 0; }
  float ToFloatVariant() const override { return static_cast<float>(_defaultValue); }
  int64_t ToLongVariant() const override { return _defaultValue; }
};

// Whole-number conversions round up, while the boolean one tests the raw value: 0.2 is true and
// converts to 1, but -0.5 is false and converts to 0.
class ABVariantFloat final : public ABVariantOf<float> {
 public:
  std::string ToStringVariant() const override;
  int32_t ToIntVariant() const override;
  bool ToBooleanVariant() const override { return _defaultValue > 0; }
  float ToFloatVariant() const override { return _defaultValue; }
  int64_t ToLongVariant() const override;
};

// Number and boolean conversions parse the text on each call and fall back to zero or false.
class ABVariantString final : public ABVariantOf<std::string> {
 public:
  std::string ToStringVariant() const override { return _defaultValue; }
  int32_t ToIntVariant() const override;
  bool ToBooleanVariant() const override;
  float ToFloatVariant() const override;
  int64_t ToLongVariant() const override;
};

// The values index kABVariantTypeNames, so a new type needs its name at the same position. This
// order is not the order in which GetDefaultVariantsWrapper lists the types.
enum class ABVariantType { Bool = 0, Integer = 1, String = 2, Float = 3, Long = 4 };
inline constexpr std::string_view kABVariantTypeNames[] = {"Bool", "Integer", "String", "Float", "Long"};

// One declared key with its type and its default as invariant text.
struct ABVariantObjectWrapper {
  ABVariantObject _variant;
  ABVariantType _variantType = ABVariantType::Bool;
  std::string _defaultValue;
  void Bind(engine::Fields& f) {
    f("_variant", _variant);
    f.Field("_variantType", _variantType, kABVariantTypeNames);
    f("_defaultValue", _defaultValue);
  }
};

// Gives the list a named root field, so it is bound as an object and not as a bare array.
struct AllVariantsJsonWrapper {
  std::vector<ABVariantObjectWrapper> _allVariants;
  void Bind(engine::Fields& f) { f("_allVariants", _allVariants); }
};

}  // namespace kivo
