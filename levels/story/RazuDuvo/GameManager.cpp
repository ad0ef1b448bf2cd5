/*
 * Drives the scene as a chain of coroutines joined by button presses. The intro in StartSequence
 * ends by showing the first button row, whose handler clears the row and its bubble and starts the
 * follow-up for the answer given. Answer 1 goes straight to HappyEnd, while answer 2 plays a sad
 * turn and shows a second row, where answers 1 and 2 both lead to that same ending.
 */
#include "levels/story/RazuDuvo/GameManager.h"

#include "levels/story/Common/StoryTemplate.h"

namespace RazuDuvo {

namespace story = kivo::story;
using engine::Wait;

GameManager::GameManager() {
  Expose("ButtonUIButtons1", &GameManager::ButtonUIButtons1);
  Expose("ButtonUIButtons2", &GameManager::ButtonUIButtons2);
}

void GameManager::Bind(engine::Fields& f) {
  BindTemplate(f);
  f("animChar", animChar);
  f("animFace", animFace);
  f("animBelly", animBelly);
  f("animCamera", animCamera);
  f("talkingBubble1", talkingBubble1);
  f("talkingBubble2", talkingBubble2);
  f("UIButtons1", UIButtons1);
  f("UIButtons2", UIButtons2);
  f("finishEffect", finishEffect);
  f("continueButton", continueButton);
}

void GameManager::ButtonTapToPlay() {
  story::StoreSceneToResume();
  story::TapToPlay(tapToPlay.get());
}

engine::Routine GameManager::StartSequence() {
  co_await story::WhileActive(tapToPlay);
  story::Trigger(animFace, "Happy");
  co_await Wait(0.5f);
  story::SetBool(animBelly, "In", true);
  co_await Wait(1.5f);
  story::Trigger(animFace, "Surprise");
  story::Trigger(animChar, "Surprise");
  co_await Wait(1.5f);
  story::Show(talkingBubble1);
  co_await Wait(1.5f);
  // The belly's "In" flag is raised 0.5 s after the overlay goes and dropped here at 5.0 s, so it
  // holds for 4.5 s, through the surprise and the bubble.
  story::SetBool(animBelly, "In", false);
  story::Show(UIButtons1);
}

void GameManager::ButtonUIButtons1(int val) {
  story::Hide(UIButtons1);
  story::Hide(talkingBubble1);
  story::PlayClick();
  StartCoroutine(StartUIButtonSequence1(val));
}

engine::Routine GameManager::StartUIButtonSequence1(int val) {
  if (val == 1) {
    // Awaited rather than started separately, so this coroutine lives until the ending has asked
    // for the next level.
    co_await HappyEnd();
  } else if (val == 2) {
    story::Trigger(animChar, "LieBack");
    story::Trigger(animFace, "Idle");
    co_await Wait(1.0f);
    story::SetBool(animBelly, "In", true);
    co_await Wait(1.5f);
    story::Trigger(animFace, "Sad");
    story::Trigger(animChar, "Sick");
    story::Show(talkingBubble2);
    co_await Wait(1.5f);
    story::Show(UIButtons2);
  }
}

void GameManager::ButtonUIButtons2(int val) {
  story::Hide(UIButtons2);
  story::Hide(talkingBubble2);
  story::PlayClick();
  if (val == 1 || val == 2) StartCoroutine(HappyEnd());
}

engine::Routine GameManager::HappyEnd() {
  story::Trigger(animChar, "Happy");
  story::Trigger(animFace, "Happy");
  story::Trigger(animCamera, "Happy");
  co_await Wait(1.0f);
  co_await story::Confetti(gameSettings, finishEffect, 1.2f);
  story::Show(continueButton);
  // Called after the confetti but 1.5 s before the load, so the level is finished while this scene
  // is still up.
  LevelFinish();
  co_await Wait(1.5f);
  story::LoadNextLevel(gameSettings.get(), 1);
}

}  // namespace RazuDuvo
