/*
 * Fills in the two coroutines that NamePageScene leaves open. StartSequence leads up to the
 * question; the base starts FinishSequence, either from answer 2 or from the continue button once
 * a name is typed.
 */
#include "levels/story/BabyName/GameManager.h"

namespace BabyName {

namespace story = kivo::story;
using engine::Wait;

void GameManager::Bind(engine::Fields& f) {
  NamePageScene::Bind(f);
  f("walls", walls);
  f("animFemale", animFemale);
}

void GameManager::Awake() {
  NamePageScene::Awake();
  story::ShowPaintedWall(walls);
}

engine::Routine GameManager::StartSequence() {
  co_await story::WhileActive(tapToPlay);
  story::Trigger(animBaby, "Play");
  story::Trigger(animMale, "Talking");
  co_await Wait(0.2f);
  story::Show(talkingBubble1);
  co_await Wait(2.0f);
  story::Show(UIButton1);
}

engine::Routine GameManager::FinishSequence() {
  story::Hide(inputNamePage);
  // Answer 2 can arrive with an empty field; the reactions are then skipped and the confetti
  // follows after 0.5 s instead of 2.2 s.
  if (NameTyped()) {
    co_await Wait(0.2f);
    story::Trigger(animMale, "Suprise");
    story::Trigger(animFemale, "Happy");
    co_await Wait(1.5f);
    co_await Wait(0.5f);
  } else {
    co_await Wait(0.5f);
  }
  co_await story::Confetti(gameSettings, finishEffect, 1.5f);
  co_await WeeklyPageOrFade();
}

}  // namespace BabyName
