/*
 * Plays a couple's scene with one or two questions: answer 1 goes straight to the ending, answer 2
 * brings on the pain and asks again. The button handlers clear the old bubble and row before they
 * start the next routine, and both paths end in `EndSequence`, which loads the next level.
 */
#include "levels/story/CrampsScene/GameManager.h"

#include "levels/story/Common/StoryTemplate.h"

namespace CrampsScene {

namespace story = kivo::story;
using engine::Wait;

GameManager::GameManager() {
  Expose("ButtonUIButtons", &GameManager::ButtonUIButtons);
  Expose("ButtonUIButtons2", &GameManager::ButtonUIButtons2);
}

void GameManager::Bind(engine::Fields& f) {
  BindTemplate(f);
  f("finishEffect", finishEffect);
  f("continueButtons", continueButtons);
  f("animFemale", animFemale);
  f("animMale", animMale);
  f("animFace", animFace);
  f("talkingBubble1", talkingBubble1);
  f("UIButtons1", UIButtons1);
  f("talkingBubble2", talkingBubble2);
  f("UIButtons2", UIButtons2);
}

engine::Routine GameManager::StartSequence() {
  // Holds the opening back until the overlay is tapped away, and goes straight on when none is
  // showing.
  co_await story::WhileActive(tapToPlay);
  co_await Wait(0.0f);
  story::Trigger(animFace, "Surprise");
  story::Trigger(animFemale, "Surprise");
  story::Trigger(animMale, "Surprise");
  co_await Wait(1.5f);
  story::Show(talkingBubble1);
  co_await Wait(1.0f);
  story::Show(UIButtons1);
}

void GameManager::ButtonUIButtons(int val) {
  story::PlayClick();
  story::Hide(talkingBubble1);
  story::Hide(UIButtons1);
  // Only 1 and 2 lead on. The bubble and row are hidden by this point, so the buttons must send
  // one of the two.
  if (val == 1) {
    StartCoroutine(EndSequence());
  } else if (val == 2) {
    StartCoroutine(SecondQuestion());
  }
}

engine::Routine GameManager::SecondQuestion() {
  co_await Wait(0.0f);
  story::Trigger(animFemale, "Pain");
  story::Trigger(animFace, "Sad");
  co_await Wait(1.5f);
  story::Show(talkingBubble2);
  co_await Wait(1.0f);
  story::Show(UIButtons2);
}

// Every second answer ends the same way.
void GameManager::ButtonUIButtons2(int) {
  story::PlayClick();
  story::Hide(talkingBubble2);
  story::Hide(UIButtons2);
  StartCoroutine(EndSequence());
}

// The confetti hides again just before the next scene loads.
engine::Routine GameManager::EndSequence() {
  // Both start walking half a second before the confetti. The next level loads 2.5 s after this
  // with confetti on (0.5 + 1.0 + 1.0), or after 1.5 s with it off, without waiting for the
  // continue button.
  story::Trigger(animFemale, "Walking");
  story::Trigger(animMale, "Walking");
  co_await Wait(0.5f);
  co_await story::Confetti(gameSettings, finishEffect, 1.0f);
  story::Show(continueButtons);
  co_await Wait(1.0f);
  story::Hide(finishEffect);
  story::LoadNextLevel(gameSettings.get(), 1);
}

}  // namespace CrampsScene
