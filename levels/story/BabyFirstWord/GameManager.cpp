/*
 * Lets the player pick a word and shows it in a bubble before the parents react. StartSequence
 * waits on tapToPlay and puts up the buttons, ButtonUIButtons1 writes the word and starts
 * EndSequence, and that plays the reactions and loads the next level. The answer changes only the
 * bubble's text, since EndSequence gets no argument.
 */
#include "levels/story/BabyFirstWord/GameManager.h"

#include "levels/story/Common/StoryTemplate.h"

namespace BabyFirstWord {

namespace story = kivo::story;
using engine::Wait;

GameManager::GameManager() {
  Expose("ButtonUIButtons1", &GameManager::ButtonUIButtons1);
}

void GameManager::Bind(engine::Fields& f) {
  BindTemplate(f);
  f("walls", walls);
  f("talkingBubbleText", talkingBubbleText);
  f("instructions", instructions);
  f("animFemale", animFemale);
  f("animMale", animMale);
  f("animFace", animFace);
  f("talkingBubbles1", talkingBubbles1);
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
  story::Show(instructions);
  co_await Wait(1.5f);
  story::Show(UIButtons1);
}

// The baby says the chosen word. Unlike most rows, this one plays no click.
void GameManager::ButtonUIButtons1(int val) {
  // A value other than 1 or 2 leaves the text untouched, though the bubble is still shown below.
  if (talkingBubbleText && val == 1) talkingBubbleText->SetText("Mom");
  if (talkingBubbleText && val == 2) talkingBubbleText->SetText("Dad");
  story::Hide(instructions);
  story::Show(talkingBubbles1);
  story::Hide(UIButtons1);
  StartCoroutine(EndSequence());
}

engine::Routine GameManager::EndSequence() {
  // Counted from the press, the word stays up for 1.5 s and the confetti step begins at 3.5 s.
  co_await Wait(1.5f);
  story::Hide(talkingBubbles1);
  story::Trigger(animMale, "Suprise");
  story::Trigger(animFemale, "Happy");
  story::Trigger(animFace, "Happy");
  co_await Wait(2.0f);
  co_await story::Confetti(gameSettings, finishEffect, 1.0f);
  story::Show(continueButton);
  co_await Wait(1.3f);
  story::LoadNextLevel(gameSettings.get(), 1);
}

}  // namespace BabyFirstWord
