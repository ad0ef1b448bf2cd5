#include "core/platform/KivoPlatformUtils.h"

namespace kivo {

int64_t KivoPlatformUtils::ToUnixTimeMilliseconds(ServerClock::time_point date) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(date.time_since_epoch()).count();
}

ServerClock::time_point KivoPlatformUtils::FromMilliseconds(int64_t timestamp) {
  return ServerClock::time_point(
      std::chrono::duration_cast<ServerClock::duration>(std::chrono::milliseconds(timestamp)));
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
