/*
 * Shows one bubble and a two-answer row over the wall painted earlier, then branches on the answer
 * in a single ending routine. The branches differ in how far they advance the level and in whether
 * a preference is written first. The references are bound before use, and the wall is set up in
 * Awake, ahead of the opening routine.
 */
#include "levels/story/PlayPuzzleWithBaby/GameManager.h"

#include "levels/story/Common/StoryTemplate.h"
#include "platform/prefs/PlayerPrefs.h"

namespace PlayPuzzleWithBaby {

namespace story = kivo::story;
using engine::Wait;

GameManager::GameManager() {
  Expose("ButtonUIButtons1", &GameManager::ButtonUIButtons1);
}

void GameManager::Bind(engine::Fields& f) {
  BindTemplate(f);
  f("walls", walls);
  f("animFemale", animFemale);
  f("animMale", animMale);
  f("animFace", animFace);
  f("talkingBubbles1", talkingBubbles1);
  f("UIButtons1", UIButtons1);
  f("finishEffect", finishEffect);
  f("continueButton", continueButton);
}

void GameManager::Awake() {
  // This override hides the base version, so the base setup has to be called by hand; it runs
  // before the wall is chosen.
  StoryScene::Awake();
  story::ShowPaintedWall(walls);
}

engine::Routine GameManager::StartSequence() {
  co_await story::WhileActive(tapToPlay);
  story::Show(talkingBubbles1);
  co_await Wait(1.5f);
  story::Show(UIButtons1);
}

// Unlike most rows, this one plays no click.
void GameManager::ButtonUIButtons1(int val) {
  story::Hide(talkingBubbles1);
  // The row goes before the routine starts, so one tap gives one ending.
  story::Hide(UIButtons1);
  StartCoroutine(EndSequence(val));
}

engine::Routine GameManager::EndSequence(int val) {
  co_await Wait(0.5f);
  story::Hide(talkingBubbles1);
  if (val == 1) {
    story::Trigger(animMale, "Suprise");
    story::Trigger(animFemale, "Happy");
    story::Trigger(animFace, "Happy");
    co_await Wait(2.0f);
    // Written before the next level loads, so that level can read it. This answer advances by 1,
    // about 3.8 seconds after the tap: 0.5, 2 and 1.3.
    engine::PlayerPrefs::SetInt("PuzzleLevel", 2);
    story::Show(continueButton);
    co_await Wait(1.3f);
    story::LoadNextLevel(gameSettings.get(), 1);
  } else if (val == 2) {
    co_await story::Confetti(gameSettings, finishEffect, 1.0f);
    story::Show(continueButton);
    co_await Wait(1.3f);
    // Advancing by 2 passes over the level that the first answer leads to.
    story::LoadNextLevel(gameSettings.get(), 2);
  }
}

}  // namespace PlayPuzzleWithBaby
