/*
 * Answers questions about a playing order: which scene a level plays, and which place in the order
 * is reported for a scene that may appear several times. The second answer depends on a saved
 * counter per scene name, which LevelEnd raises after each reported end. Self-care scenes are
 * mapped to their hub's name before they are looked up or counted.
 */
#include "flow/LevelsOrder.h"

#include "flow/StaticData.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"

namespace kivo {

std::string_view SelfCarePlaceOf(std::string_view sceneName) {
  if (sceneName == "DoNail" || sceneName == "GetFaceMask") return "SelfCare";
  return sceneName;
}

std::vector<std::string> LevelsOrderScriptable::LoadErrors() const {
  std::vector<std::string> errors;
  if (!engine::AssetDatabase::Current().HasBuildList()) return errors;
  const auto& names = levelsOrder.scenesName;
  for (size_t i = 0; i < names.size(); ++i)
    if (!engine::SceneManager::HasScene(names[i]))
      errors.push_back("levelsOrder.scenesName[" + std::to_string(i) + "] names no built-in scene '" + names[i] + "'");
  return errors;
}

// Not a pure query: a level outside the list also resets the saved level to 1. Element 0 is then
// returned, which holds the same scene as level 1.
std::string LevelsOrderScriptable::GetNextScene(int level) const {
  const auto& names = levelsOrder.scenesName;
  if (level >= 0 && static_cast<size_t>(level) < names.size()) return names[static_cast<size_t>(level)];
  StaticData::SetLevel(1);
  if (names.empty()) {
    engine::Log::Error("[LevelsOrder] the level order is empty");
    return {};
  }
  return names[0];
}

// Walks the scene's places and returns the first one past those already reported. For a scene at
// places 2 and 5, counter 0 gives 2, counter 1 gives 5, and counter 2 or more falls back to 2; a
// scene not in the order gives 1.
int LevelsOrderScriptable::GetUniqueLevelId(std::string_view sceneName) const {
  const std::string name(SelfCarePlaceOf(sceneName));
  const auto& names = levelsOrder.scenesName;
  const int reported = StaticData::UniqueIdSceneCounter(name);
  int seen = 0;
  int first = -1;
  // Starts at 1 because element 0 only repeats level 1 and would count that scene twice.
  for (size_t i = 1; i < names.size(); ++i) {
    if (names[i] != name) continue;
    if (first < 0) first = static_cast<int>(i);
    if (++seen > reported) {
      if (engine::Application::isEditor()) engine::Log::Info("UniqueLevel Id" + std::to_string(i));
      return static_cast<int>(i);
    }
  }
  return first >= 0 ? first : 1;
}

void LevelsOrderScriptable::ResetAllUniqueLevelIdData() const {
  const auto& names = levelsOrder.scenesName;
  for (size_t i = 1; i < names.size(); ++i) StaticData::SetUniqueIdSceneCounter(names[i], 0);
}

}  // namespace kivo
