/*
 * Asks one question and ends the level according to the answer. Answer 1 opens the colour page,
 * and EndSequence then waits for that page to close, which ButtonColor does once a colour is
 * picked; other answers go straight to the confetti. The page's active state is thus the only link
 * between the two button handlers and the ending.
 */
#include "levels/story/RepaintRoom/GameManager.h"

#include "flow/StaticData.h"
#include "levels/story/Common/StoryTemplate.h"

namespace RepaintRoom {

namespace story = kivo::story;
using engine::Wait;

GameManager::GameManager() {
  Expose("ButtonUI", &GameManager::ButtonUI);
  Expose("ButtonColor", &GameManager::ButtonColor);
}

void GameManager::Bind(engine::Fields& f) {
  BindTemplate(f);
  f("finishEffect", finishEffect);
  f("continueButton", continueButton);
  f("animCam", animCam);
  f("animFace", animFace);
  f("animFemale", animFemale);
  f("talkingBubble1", talkingBubble1);
  f("UIButtons1", UIButtons1);
  f("colorPage", colorPage);
  f("talkingBubble2", talkingBubble2);
}

engine::Routine GameManager::StartSequence() {
  co_await story::WhileActive(tapToPlay);
  story::Trigger(animFace, "Happy");
  co_await Wait(0.5f);
  story::Show(talkingBubble1);
  co_await Wait(1.5f);
  story::Show(UIButtons1);
}

void GameManager::ButtonUI(int val) {
  story::Hide(UIButtons1);
  story::Hide(talkingBubble1);
  if (val == 1) {
    story::Show(talkingBubble2);
    story::Show(colorPage);
  }
  // Started last because EndSequence looks at whether the colour page is active; started before
  // the page is shown, it could miss it and finish without a choice.
  StartCoroutine(EndSequence(val));
}

void GameManager::ButtonColor(int val) {
  // The colour is saved before the page closes, since closing it is what lets EndSequence move on.
  kivo::StaticData::SetPaintedColor(val);
  story::Hide(colorPage);
  story::Hide(talkingBubble2);
}

engine::Routine GameManager::EndSequence(int val) {
  if (colorPage && colorPage->activeSelf()) {
    co_await story::WhileActive(colorPage);
  } else {
    co_await Wait(0.0f);
  }
  if (val == 1) {
    story::Trigger(animFemale, "Happy");
    if (animCam) animCam->SetEnabled(true);
    co_await Wait(1.0f);
  }
  co_await story::Confetti(gameSettings, finishEffect, 1.5f);
  story::Show(continueButton);
  co_await Wait(1.3f);
  // The answer doubles as the level step: 1 advances by one level, 2 by two.
  story::LoadNextLevel(gameSettings.get(), val);
}

}  // namespace RepaintRoom
