/*
 * Plays a level by waiting: Start launches Play, which saves this scene's name, waits
 * `levelLength` and then loads the next scene.
 */
#include "app/DemoLevel.h"

#include "platform/engine/Road.h"
#include "platform/prefs/PlayerPrefs.h"

namespace app {

using engine::PlayerPrefs;

void DemoLevel::Bind(engine::Fields& f) {
  f("levelLength", levelLength);
  f("nextScene", nextScene);
}

void DemoLevel::Start() { StartCoroutine(Play()); }

engine::Routine DemoLevel::Play() {
  // Like every level: this scene is where a restart resumes.
  PlayerPrefs::SetString("LastScene", engine::SceneManager::GetActiveScene().name());
  int level = PlayerPrefs::GetInt("CurrentLevel", 1);
  engine::Road::Note("level-start", "level " + std::to_string(level) + " (" + name() + ")");
  co_await engine::Wait(levelLength);
  engine::Road::Note("level-end", "level " + std::to_string(level) + " won");
  // Stored before the load, so that the next Play reads the new number: 1 becomes 2 even when an
  // empty `nextScene` loads this same scene again.
  PlayerPrefs::SetInt("CurrentLevel", level + 1);
  engine::SceneManager::LoadScene(nextScene.empty() ? engine::SceneManager::GetActiveScene().name() : nextScene);
}

void RegisterAppTypes() { engine::TypeRegistry::RegisterComponent<DemoLevel>("DemoLevel"); }

}  // namespace app
