/*
 * Turns the number sent by a menu button into a scene load.
 */
#include "kit/MiniGameSelection.h"

#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"

namespace kivo {

MiniGameSelection::MiniGameSelection() {
  Expose("LoadMiniGame", &MiniGameSelection::LoadMiniGame);
}

void MiniGameSelection::Bind(engine::Fields& f) {
  f("scenes", scenes);
}

void MiniGameSelection::LoadMiniGame(int id) {
  // The index counts from zero: with two scenes, 0 and 1 load, while -1 and 2 are logged and leave
  // the current scene in place.
  if (id < 0 || static_cast<size_t>(id) >= scenes.size()) {
    engine::Log::Error("[MiniGameSelection] no mini-game " + std::to_string(id) + " in a list of " +
                       std::to_string(scenes.size()));
    return;
  }
  engine::SceneManager::LoadScene(scenes[static_cast<size_t>(id)].SceneName());
}

}  // namespace kivo
