#pragma once

#include <string>
#include <vector>

#include "platform/engine/Engine.h"

namespace engine {

// The ordered quality levels (lowest first) and the one in force; one set per engine.
class QualityLevels final : public EngineSystem {
 public:
  std::vector<std::string> names{"Low", "Medium", "High"};
  int level = 2;
};

class QualitySettings {
 public:
  static const std::vector<std::string>& names();
  // Replaces the levels; the current level is kept within the new range.
  static void SetNames(std::vector<std::string> names);
  static int GetQualityLevel();
  // Refused with a log line when outside 0..names().size() - 1.
  static bool SetQualityLevel(int level);
  // One step up or down; nothing at the highest or lowest level.
  static void IncreaseLevel();
  static void DecreaseLevel();
  // Name of the level in force.
  static std::string currentName();
};

}  // namespace engine
