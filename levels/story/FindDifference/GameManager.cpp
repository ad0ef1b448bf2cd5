/*
 * Runs one question from the overlay to the next level: the opening shows the bubble and then the
 * answers, and a click hides both and starts the ending. The level is left by a timer in
 * EndSequence, not by a press handled here.
 */
#include "levels/story/FindDifference/GameManager.h"

#include "levels/story/Common/StoryTemplate.h"
#include "platform/prefs/PlayerPrefs.h"

namespace FindDifference {

namespace story = kivo::story;
using engine::Wait;

GameManager::GameManager() {
  Expose("ButtonUIButtons1", &GameManager::ButtonUIButtons1);
}

void GameManager::Bind(engine::Fields& f) {
  BindTemplate(f);
  f("animFemale", animFemale);
  f("animMale", animMale);
  f("animBaby", animBaby);
  f("talkingBubbles1", talkingBubbles1);
  f("UIButtons1", UIButtons1);
  f("continueButton", continueButton);
}

void GameManager::Start() {
  // Stored before the shared start, so whatever that start sets going already reads 1.
  engine::PlayerPrefs::SetInt("PuzzleLevel", 1);
  StoryScene::Start();
}

engine::Routine GameManager::StartSequence() {
  co_await story::WhileActive(tapToPlay);
  story::Trigger(animMale, "Talking");
  story::Trigger(animBaby, "Start");
  co_await Wait(0.5f);
  story::Show(talkingBubbles1);
  co_await Wait(1.5f);
  // The row follows the tap by 0.5 + 1.5 = 2 seconds, leaving time to read the bubble.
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
  LevelFinish();
  co_await Wait(1.3f);
  story::LoadNextLevel(gameSettings.get(), 1);
}

}  // namespace FindDifference
