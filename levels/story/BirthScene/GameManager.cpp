/*
 * Plays a one-question scene in which both known answers lead to the same birth, with an extra
 * bubble before it for 2. StartSequence puts up the question, and ButtonUIButtons1 clears it and
 * passes the answer to EndSequence, which runs the branch and then a shared ending. That ending
 * closes on the week-completed page when weekEnd is set, and with the next level otherwise.
 */
#include "levels/story/BirthScene/GameManager.h"

#include "levels/story/Common/StoryTemplate.h"

namespace BirthScene {

namespace story = kivo::story;
using engine::Wait;

GameManager::GameManager() {
  Expose("ButtonUIButtons1", &GameManager::ButtonUIButtons1);
}

void GameManager::Bind(engine::Fields& f) {
  BindTemplate(f);
  f("animMale", animMale);
  f("animDoctor", animDoctor);
  f("animChild", animChild);
  f("animCam", animCam);
  f("talkingBubble1", talkingBubble1);
  f("talkingBubble2", talkingBubble2);
  f("UIButton1", UIButton1);
  f("weekCompletedPage", weekCompletedPage);
  f("weekEnd", weekEnd);
  f("finishEffect", finishEffect);
  f("continueButton", continueButton);
}

engine::Routine GameManager::StartSequence() {
  co_await story::WhileActive(tapToPlay);
  story::Trigger(animDoctor, "Talking");
  co_await Wait(0.25f);
  story::Show(talkingBubble1);
  co_await Wait(1.25f);
  story::Show(UIButton1);
}

void GameManager::ButtonUIButtons1(int val) {
  story::PlayClick();
  story::Hide(talkingBubble1);
  story::Hide(UIButton1);
  StartCoroutine(EndSequence(val));
}

void GameManager::ShowChild() {
  if (animChild) animChild->gameObject().SetActive(true);
}

// Answer 1 reaches the shared steps after 2.5 s, answer 2 after 2 + 0.35 + 2.5 = 4.85 s. Another
// value goes straight to them, without ShowChild.
engine::Routine GameManager::EndSequence(int val) {
  if (val == 1) {
    story::Trigger(animDoctor, "Birth");
    // Activated before its trigger is sent, so the clip has a live object to play on.
    ShowChild();
    story::Trigger(animChild, "Birth");
    story::Trigger(animCam, "Focus");
    co_await Wait(2.5f);
  } else if (val == 2) {
    story::Show(talkingBubble2);
    co_await Wait(2.0f);
    ShowChild();
    story::Trigger(animDoctor, "Birth");
    story::Trigger(animChild, "Birth");
    story::Trigger(animCam, "Focus");
    co_await Wait(0.35f);
    story::Hide(talkingBubble2);
    co_await Wait(2.5f);
  }
  story::Trigger(animCam, "Focus");
  co_await Wait(0.3f);
  story::Trigger(animMale, "Happy");
  co_await Wait(0.5f);
  co_await story::Confetti(gameSettings, finishEffect, 2.0f);
  story::Show(continueButton);
  if (weekEnd) {
    story::Show(weekCompletedPage);
    // Ends the routine here, so with weekEnd set this method does not call LoadNextLevel.
    co_return;
  }
  co_await Wait(1.25f);
  story::LoadNextLevel(gameSettings.get(), 1);
}

}  // namespace BirthScene
