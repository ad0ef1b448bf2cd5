/*
 * Plays a one-answer scene as two coroutines. StartSequence waits out the tap overlay, then brings
 * up the bubble and the button. ButtonUIButton1 clears both and starts EndSequence, which plays
 * the hug and confetti and then either hands over to the bonus row or loads the next level.
 */
#include "levels/story/BoyFriendOrHusband/GameManager.h"

#include "flow/StaticData.h"
#include "levels/story/Common/StoryTemplate.h"

namespace BoyFriendOrHusband {

namespace story = kivo::story;
using engine::Wait;

GameManager::GameManager() {
  Expose("ButtonUIButton1", &GameManager::ButtonUIButton1);
  Expose("ButtonContinue", &GameManager::ButtonContinue);
}

void GameManager::Bind(engine::Fields& f) {
  BindTemplate(f);
  f("finishEffect", finishEffect);
  f("continueButton", continueButton);
  f("animChar", animChar);
  f("animFace", animFace);
  f("animBF", animBF);
  f("talkingBubble1", talkingBubble1);
  f("UiButton1", UiButton1);
  f("bonusLevelButtons", bonusLevelButtons);
}

engine::Routine GameManager::StartSequence() {
  co_await story::WhileActive(tapToPlay);
  story::Trigger(animChar, "News");
  co_await Wait(0.5f);
  story::Show(talkingBubble1);
  co_await Wait(1.5f);
  story::Show(UiButton1);
}

// Every answer leads to the same hug.
void GameManager::ButtonUIButton1(int) {
  story::PlayClick();
  story::Hide(talkingBubble1);
  story::Hide(UiButton1);
  StartCoroutine(EndSequence());
}

engine::Routine GameManager::EndSequence() {
  story::Trigger(animBF, "News");
  story::Trigger(animChar, "Happy");
  story::Trigger(animFace, "Happy");
  // Together with the next wait this leaves 1.25 s between the happy reaction and the hug.
  co_await Wait(0.25f);
  co_await Wait(1.0f);
  story::Trigger(animChar, "Hug");
  story::Trigger(animBF, "Hug");
  co_await Wait(1.0f);
  co_await story::Confetti(gameSettings, finishEffect, 1.75f);
  // The bonus row moves the game on itself.
  if (kivo::StaticData::showTellMomTooButton) {
    story::Show(bonusLevelButtons);
    // Returning here skips the timed LoadNextLevel, which would otherwise leave the scene 1.5 s
    // later with the bonus row still up.
    co_return;
  }
  story::Show(continueButton);
  co_await Wait(1.5f);
  story::LoadNextLevel(gameSettings.get(), 1);
}

}  // namespace BoyFriendOrHusband
