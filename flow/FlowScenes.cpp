/*
 * Loads scenes by name or level number and keeps the stored progress in step with them.
 * LoadNextLevel goes through LoadLevel; a name without a built-in scene falls back through Load to
 * RestartAtLevelOne, which ends in level 1 or returns false.
 */
#include "flow/FlowScenes.h"

#include <string>

#include "flow/GameSettings.h"
#include "flow/StaticData.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"

namespace kivo {

bool FlowScenes::IsKnown(std::string_view name) {
  return !name.empty() && engine::SceneManager::HasScene(name);
}

bool FlowScenes::IsStartUp(std::string_view name) {
  return name == "PelkoLogoScene" || name == "SplashScreen";
}

bool FlowScenes::Load(std::string_view name, const GameSettings* settings) {
  if (IsKnown(name)) return engine::SceneManager::LoadScene(name);
  engine::Log::Error("[GameFlow] no built-in scene named '" + std::string(name) + "'; going to level 1");
  return RestartAtLevelOne(settings);
}

bool FlowScenes::LoadLevel(const GameSettings* settings, int level) {
  if (!settings || !settings->levelOrders) {
    StaticData::SetLevel(level);
    engine::Log::Error("[GameFlow] no playing level order to go on with");
    return false;
  }
  const auto& names = settings->levelOrders->levelsOrder.scenesName;
  // With five names, level 4 is in order and stored as 4; level 5 or -1 is stored as 1.
  const bool inOrder = level >= 0 && static_cast<size_t>(level) < names.size();
  const std::string scene = settings->levelOrders->GetNextScene(level);  // past the order: level 1
  // Checked before SetProgress so that an unknown scene is not stored; Load then logs it and
  // restarts at level 1.
  if (!IsKnown(scene)) return Load(scene, settings);
  // The new level with the scene it loads, in one commit (the scene stores itself again on start).
  StaticData::SetProgress(inOrder ? level : 1, scene);
  return engine::SceneManager::LoadScene(scene);
}

bool FlowScenes::LoadNextLevel(const GameSettings* settings, int by) {
  return LoadLevel(settings, StaticData::GetLevel() + by);
}

bool FlowScenes::RestartAtLevelOne(const GameSettings* settings) {
  // Level 1 sits at index 1, so the list needs at least two entries.
  if (!settings || !settings->levelOrders || settings->levelOrders->levelsOrder.scenesName.size() < 2) {
    engine::Log::Error("[GameFlow] no playing level order to restart from");
    return false;
  }
  const std::string& first = settings->levelOrders->levelsOrder.scenesName[1];
  // Tested here rather than through Load, which falls back to this method and would recurse
  // without end.
  if (!IsKnown(first)) {
    engine::Log::Error("[GameFlow] level 1 names no built-in scene: '" + first + "'");
    return false;
  }
  StaticData::SetProgress(1, first);
  return engine::SceneManager::LoadScene(first);
}

}  // namespace kivo
