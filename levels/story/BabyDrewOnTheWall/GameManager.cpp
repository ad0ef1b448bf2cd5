/*
 * Plays a one-question scene as two coroutines with a button press between them. StartSequence
 * waits on tapToPlay, then brings up the bubble and the buttons. ButtonUIButtons1 clears them and
 * hands the answer to EndSequence, which reacts, celebrates and moves on.
 */
#include "levels/story/BabyDrewOnTheWall/GameManager.h"

#include "levels/story/Common/StoryTemplate.h"

namespace BabyDrewOnTheWall {

namespace story = kivo::story;
using engine::Wait;

GameManager::GameManager() {
  Expose("ButtonUIButtons1", &GameManager::ButtonUIButtons1);
}

void GameManager::Bind(engine::Fields& f) {
  BindTemplate(f);
  f("walls", walls);
  f("animFace", animFace);
  f("animFemale", animFemale);
  f("animBaby", animBaby);
  f("talkingBubbles1", talkingBubbles1);
  f("talkingBubble2", talkingBubble2);
  f("talkingBubble3", talkingBubble3);
  f("UIButtons1", UIButtons1);
  f("finishEffect", finishEffect);
  f("continueButton", continueButton);
}

void GameManager::Awake() {
  StoryScene::Awake();
  story::ShowPaintedWall(walls);
}

engine::Routine GameManager::StartSequence() {
  co_await story::WhileActive(tapToPlay);
  story::Trigger(animBaby, "Start");
  co_await Wait(0.5f);
  story::Show(talkingBubbles1);
  co_await Wait(1.5f);
  story::Show(UIButtons1);
}

void GameManager::ButtonUIButtons1(int val) {
  story::PlayClick();
  story::Hide(talkingBubbles1);
  story::Hide(UIButtons1);
  StartCoroutine(EndSequence(val));
}

engine::Routine GameManager::EndSequence(int val) {
  co_await Wait(0.0f);
  // A value other than 1 or 2 matches neither branch: no reaction plays, yet the confetti, the
  // continue button and the level change still follow.
  if (val == 1) {
    story::Trigger(animFace, "Angry");
    story::Trigger(animBaby, "Claps");
    co_await Wait(1.0f);
    story::Show(talkingBubble2);
  } else if (val == 2) {
    story::Trigger(animFace, "Happy");
    story::Trigger(animFemale, "Happy");
    story::Trigger(animBaby, "Claps");
    co_await Wait(1.0f);
    story::Show(talkingBubble3);
  }
  co_await story::Confetti(gameSettings, finishEffect, 1.5f);
  co_await Wait(1.0f);
  story::Show(continueButton);
  co_await Wait(1.3f);
  // The answer itself is the argument, so 1 passes 1 and 2 passes 2. This is how the choice
  // reaches the level flow.
  story::LoadNextLevel(gameSettings.get(), val);
}

}  // namespace BabyDrewOnTheWall
