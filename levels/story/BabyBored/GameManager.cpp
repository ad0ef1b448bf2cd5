/*
 * Plays a short fixed story: once the tap screen is gone, a bubble and then the answer buttons
 * appear, and a press starts the clap and the timed move to the next level. Only ButtonUIButtons1
 * links the two coroutines, so the story rests until then.
 */
#include "levels/story/BabyBored/GameManager.h"

#include "levels/story/Common/StoryTemplate.h"

namespace BabyBored {

namespace story = kivo::story;
using engine::Wait;

GameManager::GameManager() {
  Expose("ButtonUIButtons1", &GameManager::ButtonUIButtons1);
}

void GameManager::Bind(engine::Fields& f) {
  BindTemplate(f);
  f("continueButton", continueButton);
  f("animFemale", animFemale);
  f("talkingBubbles1", talkingBubbles1);
  f("UIButtons1", UIButtons1);
}

engine::Routine GameManager::StartSequence() {
  co_await story::WhileActive(tapToPlay);
  co_await Wait(0.5f);
  story::Show(talkingBubbles1);
  co_await Wait(1.5f);
  story::Show(UIButtons1);
}

// Every answer leads to the same end.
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
  co_await Wait(1.3f);
  // Advances without a press, 1.0 + 1.3 = 2.3 s after the clap starts.
  story::LoadNextLevel(gameSettings.get(), 1);
}

}  // namespace BabyBored
