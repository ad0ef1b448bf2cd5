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
  static ServerClock::time_point FromMilliseconds(int64_t timestamp);
  static std::optional<std::string> NullifyIfEmpty(std::string_view s);
  // Readable text of an event, for log lines only.
  static std::string ToPrettyString(const orvel::AnalyticsEvent& event);
};

}  // namespace kivo
