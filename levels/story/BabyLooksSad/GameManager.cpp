/*
 * Adds wall setup and the answers' reactions to CompanyScene, which drives the question and the
 * ending.
 */
#include "levels/story/BabyLooksSad/GameManager.h"

namespace BabyLooksSad {

namespace story = kivo::story;
using engine::Wait;

void GameManager::Bind(engine::Fields& f) {
  CompanyScene::Bind(f);
  f("walls", walls);
  f("animFace", animFace);
}

void GameManager::Awake() {
  CompanyScene::Awake();
  story::ShowPaintedWall(walls);
}

// The mother claps on her way to the door.
engine::Routine GameManager::Reaction(int val) {
  if (val == 1) {
    co_await Wait(0.25f);
    story::Trigger(animBaby, "Claps");
    story::Trigger(animFace, "Happy");
    story::Show(toyForKid);
    co_await Wait(2.0f);
  } else if (val == 2) {
    // The base's Update passes this flag to Walk on each frame. It is not reset here, so it stays
    // set during the shared ending.
    walkToDoor = true;
    co_await Wait(1.0f);
  }
}

}  // namespace BabyLooksSad
