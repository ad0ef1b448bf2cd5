/*
 * Runs a question scene on delayed calls by name. IntroStart sets the belly shaking,
 * BellyAnimationEnd leads to the bubble after 1 s and the buttons 0.5 s later, and Answer plays
 * the matching mood on both animators before scheduling the finish effect or Failed.
 */
#include "levels/story/SofaScene/GameManager.h"

namespace SofaScene {

namespace story = kivo::story;

GameManager::GameManager() {
  Expose("BellyAnimationEnd", &GameManager::BellyAnimationEnd);
  Expose("LoadTBu", &GameManager::LoadTBu);
  Expose("LoadUIButtons", &GameManager::LoadUIButtons);
  Expose("Failed", &GameManager::Failed);
  Expose("ShowSadBlend", &GameManager::ShowSadBlend);
}

void GameManager::Bind(engine::Fields& f) {
  BindShared(f);
  f("animScene", animScene);
  f("animBelly", animBelly);
}

void GameManager::IntroStart() {
  // The scene animator is switched on here, while the belly's is only sent a trigger.
  if (animScene) animScene->SetEnabled(true);
  story::Trigger(animBelly, "BellyShake");
}

void GameManager::BellyAnimationEnd() {
  Invoke("LoadTBu", 1.0f);
}

void GameManager::LoadTBu() {
  story::Show(talkingBubble);
  Invoke("LoadUIButtons", 0.5f);
}

void GameManager::LoadUIButtons() {
  story::Show(UIButtons);
}

void GameManager::Answer(int id) {
  if (id == 1) {
    story::Trigger(animScene, "Happy");
    story::Trigger(animBelly, "Happy");
    Invoke("LoadFinishEffect", 2.5f);
  } else if (id == 2) {
    story::Trigger(animScene, "Sad");
    story::Trigger(animBelly, "Sad");
    Invoke("Failed", 3.0f);
  }
}

void GameManager::Failed() {
  FailThen(2.5f);
}

// A second way into Failed, apart from answer 2: it saddens only the belly, leaves animScene alone
// and waits 2 s instead of 3.
void GameManager::ShowSadBlend() {
  story::Trigger(animBelly, "Sad");
  Invoke("Failed", 2.0f);
}

}  // namespace SofaScene
