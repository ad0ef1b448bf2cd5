#pragma once

#include <string>
#include <string_view>

#include "platform/engine/Multicast.h"

namespace engine {

// What a player would see happen, one line per event (scene loads, level starts and ends, ads,
// rewards, coins, consent, login). The app prints it; tests read it.
struct RoadEvent {
  std::string kind;    // "scene", "level-start", "level-end", "ad", "reward", "coins", ...
  std::string detail;  // free text for the line
};

class Road {
 public:
  static void Note(std::string_view kind, std::string_view detail);
  static Multicast<const RoadEvent&>& noted();
};

}  // namespace engine
