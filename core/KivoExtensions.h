#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Transform;
}

namespace kivo {

// Stateless helpers whose exact text forms reach event payloads and ad keywords.
class KivoExtensions {
 public:
  // The number format of the fixed-point text: "0." and 339 "#" (an integer part of at least one digit,
  // then up to 339 optional decimals, more than the 338 the smallest double needs).
  static inline const std::string formatDecimalPart = "0." + std::string(339, '#');

  // The UTC time `timestamp` milliseconds after 1970-01-01 00:00:00 UTC.
  static std::chrono::sys_time<std::chrono::milliseconds> ToDateTime(int64_t timestamp);

  // Plain decimal text: "." as the point, no exponent, "-" before negative values, no trailing zero
  // decimals, no point for whole values. A float is first reduced to 7 significant digits and a double
  // to 15 (ties away from zero), as their ordinary text forms are. Not-a-number is "NaN" and the
  // infinities "Infinity" and "-Infinity"; negative zero is "0".
  static std::string ToInvariantFixedPointString(float number);
  static std::string ToInvariantFixedPointString(double number);

  // Keeps only A-Z, a-z, 0-9 and "_" (any other byte, and so any non-ASCII character, goes).
  static std::string ToAlphanumericUnderscore(std::string_view s);

  // Schedules every direct child object for removal at the end of the frame (collected first).
  static void DestroyAllChildren(engine::Transform& transform);
};

class KivoCollectionExtensions {
 public:
  template <typename T>
  static std::vector<T> Clone(const std::vector<T>& list) {
    return list;
  }
};

}  // namespace kivo
