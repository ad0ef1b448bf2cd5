/*
 * Plays a short talk between father and baby, then starts the closing sequence by itself, with
 * confetti as an option.
 */
#include "levels/story/TeachTheBaby/GameManager.h"

namespace TeachTheBaby {

namespace story = kivo::story;
using engine::Wait;

void GameManager::Bind(engine::Fields& f) {
  // The base class binds its own fields first; without this call the inherited ones used below,
  // such as animBaby, would stay unbound.
  NamePageScene::Bind(f);
  f("animFace", animFace);
  f("showFinishEffect", showFinishEffect);
}

engine::Routine GameManager::StartSequence() {
  co_await story::WhileActive(tapToPlay);
  story::Trigger(animBaby, "Play");
  story::Trigger(animMale, "Talking");
  co_await Wait(0.2f);
  story::Show(talkingBubble1);
  co_await Wait(2.0f);
  story::Trigger(animFace, "Happy");
  StartFinishSequence();
}

engine::Routine GameManager::FinishSequence() {
  co_await Wait(0.5f);
  if (showFinishEffect) co_await story::Confetti(gameSettings, finishEffect, 1.5f);
  co_await WeeklyPageOrFade();
}

}  // namespace TeachTheBaby
