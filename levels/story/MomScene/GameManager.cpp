/*
 * Runs a single exchange: both women talk, the bubble and the answers follow, and a click leads to
 * the happy clips, a second bubble and the confetti. The routine ends by showing the continue
 * button and the weekly page and loads no level itself.
 */
#include "levels/story/MomScene/GameManager.h"

#include "levels/story/Common/StoryTemplate.h"

namespace MomScene {

namespace story = kivo::story;
using engine::Wait;

GameManager::GameManager() {
  Expose("ButtonUIButtons1", &GameManager::ButtonUIButtons1);
}

void GameManager::Bind(engine::Fields& f) {
  BindTemplate(f);
  f("finishEffect", finishEffect);
  f("continueButton", continueButton);
  f("animChar", animChar);
  f("animMom", animMom);
  f("talkingBubble1", talkingBubble1);
  f("talkingBubble2", talkingBubble2);
  f("UIButtons1", UIButtons1);
  f("weeklyPage", weeklyPage);
}

// The opening plays behind the overlay; its row can be answered only once the overlay is gone.
engine::Routine GameManager::StartSequence() {
  co_await Wait(0.1f);
  story::Trigger(animChar, "Talking");
  story::Trigger(animMom, "Talking");
  co_await Wait(0.25f);
  story::Show(talkingBubble1);
  co_await Wait(2.0f);
  // The row comes 0.1 + 0.25 + 2.0 = 2.35 seconds after the routine starts, whether or not the
  // overlay is still up.
  story::Show(UIButtons1);
}

// Every answer gets the same hug.
void GameManager::ButtonUIButtons1(int) {
  story::PlayClick();
  // The first bubble has to go before the ending brings up the reply.
  story::Hide(talkingBubble1);
  story::Hide(UIButtons1);
  StartCoroutine(EndSequence());
}

engine::Routine GameManager::EndSequence() {
  story::Trigger(animChar, "Happy");
  story::Trigger(animMom, "Happy");
  co_await Wait(0.15f);
  story::Show(talkingBubble2);
  co_await Wait(1.5f);
  co_await story::Confetti(gameSettings, finishEffect, 2.5f);
  story::Show(continueButton);
  // Shown after the awaited confetti step, so the page doesn't cover the celebration.
  story::Show(weeklyPage);
}

}  // namespace MomScene
