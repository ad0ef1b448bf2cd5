#include "core/KivoExtensions.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "platform/engine/Engine.h"
#include "platform/engine/Transform.h"

namespace kivo {
namespace {

// `value` (finite, non-zero, positive) rounded to `significant` decimal digits, half away from zero,
// as plain decimal text.
std::string PlainDecimal(double value, int significant) {
  // The exact expansion of a double has at most 767 significant digits; 800 decimals hold it whole.
  // to_chars, unlike printf, ignores the process locale.
  std::array<char, 900> buf{};
  auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size() - 1, value, std::chars_format::scientific, 800);
  if (ec != std::errc()) return "0";
  *end = '\0';
  std::string digits;
  digits.reserve(802);
  const char* p = buf.data();
  digits.push_back(*p++);
  if (*p == '.') ++p;
  while (*p >= '0' && *p <= '9') digits.push_back(*p++);
  int exponent = (*p == 'e') ? std::atoi(p + 1) : 0;

  const auto sig = static_cast<size_t>(significant);
  bool roundUp = digits.size() > sig && digits[sig] >= '5';
  digits.resize(std::min(digits.size(), sig));
  if (roundUp) {
    size_t i = digits.size();
    while (i > 0) {
      --i;
      if (digits[i] == '9') {
        digits[i] = '0';
        if (i == 0) {
          digits.insert(digits.begin(), '1');
          digits.pop_back();
          ++exponent;
        }
      } else {
        ++digits[i];
        break;
      }
    }
  }
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

  std::string out;
  if (exponent >= 0) {
    const auto integerDigits = static_cast<size_t>(exponent) + 1;
    if (digits.size() <= integerDigits) {
      out = digits + std::string(integerDigits - digits.size(), '0');
    } else {
      out = digits.substr(0, integerDigits) + "." + digits.substr(integerDigits);
    }
  } else {
    out = "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
  }
  return out;
}

constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

std::string FixedPoint(double number, int significant) {
  if (std::isnan(number)) return "NaN";
  if (std::isinf(number)) return number > 0 ? "Infinity" : "-Infinity";
  if (number == 0.0) return "0";
  // A whole number of at most `significant` digits is its own text: nothing to round. The bound is below
  // 2^53, so the number converts exactly.
  if (std::trunc(number) == number && std::fabs(number) < kPowersOfTen[static_cast<size_t>(significant)])
    return std::to_string(static_cast<int64_t>(number));
  std::string text = PlainDecimal(std::fabs(number), significant);
  // The guard of the original form: strip trailing zeros and a trailing point after a point.
  if (text.find('.') != std::string::npos) {
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
  }
  return number < 0 ? "-" + text : text;
}

}  // namespace

std::chrono::sys_time<std::chrono::milliseconds> KivoExtensions::ToDateTime(int64_t timestamp) {
  return std::chrono::sys_time<std::chrono::milliseconds>(std::chrono::milliseconds(timestamp));
}

std::string KivoExtensions::ToInvariantFixedPointString(float number) {
  return FixedPoint(static_cast<double>(number), 7);
}

std::string KivoExtensions::ToInvariantFixedPointString(double number) {
  return FixedPoint(number, 15);
}

std::string KivoExtensions::ToAlphanumericUnderscore(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s)
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_') out.push_back(c);
  return out;
}

void KivoExtensions::DestroyAllChildren(engine::Transform& transform) {
  std::vector<engine::GameObject*> children = transform.gameObject().children();
  for (auto* child : children) engine::Destroy(child);
}

}  // namespace kivo
