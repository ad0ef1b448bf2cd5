/*
 * Adds a happy face to the start-up inherited from PlayTogether.
 */
#include "levels/story/ColorWithBabyScene/GameManager.h"

namespace ColorWithBabyScene {

void GameManager::Awake() {
  PlayTogether::Awake();
  kivo::story::Trigger(animFace, "Happy");
}

}  // namespace ColorWithBabyScene
