/*
 * Plays a scene without a question, in two halves joined by an animation. StartSequence runs from
 * the tap to the "Change" trigger, and EndSequence celebrates and loads the next level.
 */
#include "levels/story/BabyGrows/GameManager.h"

#include "levels/story/Common/StoryTemplate.h"

namespace BabyGrows {

namespace story = kivo::story;
using engine::Wait;

GameManager::GameManager() {
  Expose("ChangeBabyNow", &GameManager::ChangeBabyNow);
}

void GameManager::Bind(engine::Fields& f) {
  BindTemplate(f);
  f("animBaby", animBaby);
  f("animCam", animCam);
  f("uiAYear", uiAYear);
  f("finishEffect", finishEffect);
  f("continueButton", continueButton);
}

engine::Routine GameManager::StartSequence() {
  co_await story::WhileActive(tapToPlay);
  story::Trigger(animBaby, "Start");
  co_await Wait(1.0f);
  story::Trigger(animCam, "Start");
  co_await Wait(1.5f);
  // The routine ends here. The second half waits for AnimationEvent::ChangeBaby, which calls
  // ChangeBabyNow, so the gap follows the clip and not a Wait.
  story::Trigger(animBaby, "Change");
}

void GameManager::ChangeBabyNow() {
  StartCoroutine(EndSequence());
}

engine::Routine GameManager::EndSequence() {
  co_await Wait(1.0f);
  story::Show(uiAYear);
  co_await Wait(1.5f);
  co_await story::Confetti(gameSettings, finishEffect, 2.0f);
  story::Show(continueButton);
  co_await Wait(1.35f);
  story::LoadNextLevel(gameSettings.get(), 1);
}

}  // namespace BabyGrows
