/*
 * Adds this scene's two switches to the fields that the base binds.
 */
#include "levels/story/CommonSittingScene/GameManager.h"

namespace CommonSittingScene {

void GameManager::Bind(engine::Fields& f) {
  SittingScene::Bind(f);
  f("showBellyAnim", showBellyAnim);
  f("standIt", standIt);
}

}  // namespace CommonSittingScene
