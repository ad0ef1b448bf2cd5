/*
 * Plays a one-question scene that ignores which answer was given. StartSequence puts up the
 * question, ButtonUIButtons1 drops its argument and starts EndSequence, and that goes from a clap
 * to the continue button and the next level, with no confetti between.
 */
#include "levels/story/BabyWantsToys/GameManager.h"

#include "flow/StaticData.h"
#include "levels/story/Common/StoryTemplate.h"

namespace BabyWantsToys {

namespace story = kivo::story;
using engine::Wait;

GameManager::GameManager() {
  Expose("ButtonUIButtons1", &GameManager::ButtonUIButtons1);
}

void GameManager::Bind(engine::Fields& f) {
  BindTemplate(f);
  f("walls", walls);
  f("animFemale", animFemale);
  f("talkingBubbles1", talkingBubbles1);
  f("UIButtons1", UIButtons1);
  f("continueButton", continueButton);
}

// The self-care scene remembered for this run is forgotten here.
void GameManager::Awake() {
  kivo::StaticData::lastScene.clear();
  StoryScene::Awake();
  story::ShowPaintedWall(walls);
}

engine::Routine GameManager::StartSequence() {
  co_await story::WhileActive(tapToPlay);
  story::Trigger(animFemale, "Talking");
  co_await Wait(0.5f);
  story::Show(talkingBubbles1);
  co_await Wait(1.5f);
  story::Show(UIButtons1);
}

void GameManager::ButtonUIButtons1(int) {
  story::PlayClick();
  story::Hide(talkingBubbles1);
  story::Hide(UIButtons1);
  StartCoroutine(EndSequence());
}

engine::Routine GameManager::EndSequence() {
  co_await Wait(0.0f);
  story::Trigger(animFemale, "Claps");
  co_await Wait(1.0f);
  story::Show(continueButton);
  // The level advances by itself: the button appears 1 s after the press, and LoadNextLevel is
  // called 1.3 s later, at 2.3 s.
  co_await Wait(1.3f);
  story::LoadNextLevel(gameSettings.get(), 1);
}

}  // namespace BabyWantsToys
