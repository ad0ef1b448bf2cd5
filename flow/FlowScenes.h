#pragma once

#include <string_view>

namespace kivo {

class GameSettings;

// Scene loads of the game flow. Names that come from saved values, the remote level order or settings
// resolve only through the registry of built-in scenes; an unknown name is logged and play goes to
// level 1 of the playing order instead.
class FlowScenes {
 public:
  static bool IsKnown(std::string_view name);
  // The logo and splash scenes every launch passes through; a run cannot start in them.
  static bool IsStartUp(std::string_view name);
  // Asks for the load at the end of this frame; false when neither the scene nor level 1 could be loaded.
  static bool Load(std::string_view name, const GameSettings* settings);
  // Saves `level` and loads its scene of the playing order (past the end: level 1).
  static bool LoadLevel(const GameSettings* settings, int level);
  // Adds `by` to the saved level and loads that level's scene.
  static bool LoadNextLevel(const GameSettings* settings, int by);
  // Level 1 of the playing order: saves level 1 and its scene, then loads it.
  static bool RestartAtLevelOne(const GameSettings* settings);
};

}  // namespace kivo
