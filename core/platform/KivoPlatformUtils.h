#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/platform/orvel/Orvel_types.h"

namespace kivo {

using ServerClock = std::chrono::system_clock;

class KivoPlatformUtils {
 public:
  static int64_t ToUnixTimeMilliseconds(ServerClock::time_point date);
  // `timestamp` must lie within kLatestMilliseconds of the epoch (either side), which the clock can hold.
  static ServerClock::time_point FromMilliseconds(int64_t timestamp);
  // The latest time, in Unix milliseconds, an answer may carry (about the year 2255).
  static constexpr int64_t kLatestMilliseconds = 9'000'000'000'000;
  // True for well-formed UTF-8 (no overlong forms, surrogates or code points past U+10FFFF).
  static bool IsUtf8(std::string_view text);
  static std::optional<std::string> NullifyIfEmpty(std::string_view s);
  // Readable text of an event, for log lines only.
  static std::string ToPrettyString(const orvel::AnalyticsEvent& event);
};

}  // namespace kivo
