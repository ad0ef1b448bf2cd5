/*
 * Converts between the server clock and Unix milliseconds, checks text for valid UTF-8 and formats
 * events for the log. The functions are independent of each other and keep no state.
 */
#include "core/platform/KivoPlatformUtils.h"

namespace kivo {

int64_t KivoPlatformUtils::ToUnixTimeMilliseconds(ServerClock::time_point date) {
  // The cast drops fractions toward zero: 1.9 ms after the epoch gives 1.
  return std::chrono::duration_cast<std::chrono::milliseconds>(date.time_since_epoch()).count();
}

ServerClock::time_point KivoPlatformUtils::FromMilliseconds(int64_t timestamp) {
  return ServerClock::time_point(
      std::chrono::duration_cast<ServerClock::duration>(std::chrono::milliseconds(timestamp)));
}

bool KivoPlatformUtils::IsUtf8(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    size_t length;
    uint32_t point;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      length = 2;
      point = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      length = 3;
      point = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      length = 4;
      point = c & 0x07;
    } else {
      return false;
    }
    // Checked before the following bytes are read, so text cut off inside a character is refused
    // and not read past its end.
    if (i + length > text.size()) return false;
    for (size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      // Each following byte adds six bits: E2 82 AC starts at 0x2, becomes 0x82 and ends as
      // 0x20AC.
      point = (point << 6) | (next & 0x3F);
    }
    static constexpr uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    // The table is indexed by length. C0 80 decodes to 0 in two bytes, below the smallest two-byte
    // value 0x80, so it is refused as overlong.
    if (point < kSmallest[length] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return false;
    i += length;
  }
  return true;
}

std::optional<std::string> KivoPlatformUtils::NullifyIfEmpty(std::string_view s) {
  if (s.empty()) return std::nullopt;
  return std::string(s);
}

std::string KivoPlatformUtils::ToPrettyString(const orvel::AnalyticsEvent& event) {
  std::string out = "[AnalyticsEvent] " + event.name + " " + event.replay_id + ":\n";
  out += "timestamp: " + std::to_string(event.timestamp) + "\n";
  out += std::string("offline: ") + (event.isOffline ? "True" : "False") + "\n";
  out += "gameSessionId: " + std::to_string(event.gameSessionID) + "\n";
  for (const auto& [key, value] : event.data) out += "\"" + key + "\" : \"" + value + "\"\n";
  return out;
}

}  // namespace kivo
