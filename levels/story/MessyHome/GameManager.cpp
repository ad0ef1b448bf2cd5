/*
 * Asks one question and ends in one of two ways: the plain ending goes on by one level, the
 * cleaning one swaps the room and goes on by two. Both hide the bubble themselves a second after
 * the click, when the happy clips are under way.
 */
#include "levels/story/MessyHome/GameManager.h"

#include "levels/story/Common/StoryTemplate.h"

namespace MessyHome {

namespace story = kivo::story;
using engine::Wait;

GameManager::GameManager() {
  Expose("ButtonUIButton1", &GameManager::ButtonUIButton1);
}

void GameManager::Bind(engine::Fields& f) {
  BindTemplate(f);
  f("finishEffect", finishEffect);
  f("continueButton", continueButton);
  f("animChar", animChar);
  f("animFace", animFace);
  f("talkingBubble", talkingBubble);
  f("UIButtons1", UIButtons1);
  f("cleanUp", cleanUp);
  f("cleanObj", cleanObj);
  f("messyObj", messyObj);
}

engine::Routine GameManager::StartSequence() {
  co_await story::WhileActive(tapToPlay);
  co_await Wait(0.5f);
  story::Show(talkingBubble);
  co_await Wait(2.0f);
  story::Show(UIButtons1);
}

// The bubble stays up until the reaction has begun.
void GameManager::ButtonUIButton1(int val) {
  story::PlayClick();
  story::Trigger(animChar, "Happy");
  story::Trigger(animFace, "Happy");
  story::Hide(UIButtons1);
  // Answer 2 cleans only where the scene sets `cleanUp`; with it off, answer 2 falls to the branch
  // below and ends just as answer 1 does.
  if (val == 2 && cleanUp) {
    StartCoroutine(CleanUpSequence());
  } else if (val == 1 || val == 2) {
    StartCoroutine(EndSequence());
  }
}

engine::Routine GameManager::EndSequence() {
  co_await Wait(1.0f);
  story::Hide(talkingBubble);
  co_await story::Confetti(gameSettings, finishEffect, 1.0f);
  story::Show(continueButton);
  co_await Wait(1.5f);
  story::LoadNextLevel(gameSettings.get(), 1);
}

// The confetti object and the sound player each keep the confetti switch themselves here, so this
// branch keeps its waits with confetti off.
engine::Routine GameManager::CleanUpSequence() {
  co_await Wait(1.0f);
  story::Hide(talkingBubble);
  story::Show(finishEffect);
  story::PlayConfettiClip();
  // The swap happens in the same frame as the confetti, so the tidy room appears under it and no
  // frame shows both rooms or neither.
  story::Show(cleanObj);
  story::Hide(messyObj);
  co_await Wait(1.0f);
  story::Show(continueButton);
  co_await Wait(1.5f);
  // The step of 2 passes over one level. It comes 1.0 + 1.0 + 1.5 = 3.5 seconds after the click.
  story::LoadNextLevel(gameSettings.get(), 2);
}

}  // namespace MessyHome
