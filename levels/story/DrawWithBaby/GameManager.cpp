/*
 * Binds the walls beside the fields it inherits and shows them painted after the base has woken.
 */
#include "levels/story/DrawWithBaby/GameManager.h"

namespace DrawWithBaby {

void GameManager::Bind(engine::Fields& f) {
  PlayTogether::Bind(f);
  f("walls", walls);
}

void GameManager::Awake() {
  PlayTogether::Awake();
  kivo::story::ShowPaintedWall(walls);
}

}  // namespace DrawWithBaby
