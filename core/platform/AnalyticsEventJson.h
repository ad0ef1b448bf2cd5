#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/platform/orvel/Orvel_types.h"

namespace kivo {

// The stored JSON form of an analytics event: "Name", "Timestamp", "Data", "Replay_id", "GameSessionID",
// "IsOffline" and "__isset" (which fields are set). Keys may come in any order.
class AnalyticsEventJson {
 public:
  static std::string ToJson(const orvel::AnalyticsEvent& event);
  // nullopt for anything that is not such an object (the JSON null, broken text, wrong types).
  static std::optional<orvel::AnalyticsEvent> FromJson(std::string_view text);
};

// Hash over the set fields, matching the generated equality (a field counts only when set).
struct AnalyticsEventHash {
  size_t operator()(const orvel::AnalyticsEvent& e) const;
};

}  // namespace kivo
