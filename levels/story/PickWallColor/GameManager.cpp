/*
 * Times a two-line talk, then offers the colour row and stores the chosen value for use outside
 * this scene. The tap ends the scene through a delayed call by name, not through an ending
 * coroutine.
 */
#include "levels/story/PickWallColor/GameManager.h"

#include "flow/StaticData.h"
#include "levels/story/Common/StoryTemplate.h"

namespace PickWallColor {

namespace story = kivo::story;
using engine::Wait;

GameManager::GameManager() {
  Expose("ButtonColorBox", &GameManager::ButtonColorBox);
  Expose("LoadNextScene", &GameManager::LoadNextScene);
}

void GameManager::Bind(engine::Fields& f) {
  BindTemplate(f);
  f("finishEffect", finishEffect);
  f("continueButton", continueButton);
  f("animChar", animChar);
  f("animBF", animBF);
  f("animFace", animFace);
  f("talkingBubble1", talkingBubble1);
  f("talkingBubble2", talkingBubble2);
  f("UiButton", UiButton);
}

engine::Routine GameManager::StartSequence() {
  co_await story::WhileActive(tapToPlay);
  co_await Wait(0.0f);
  // Counted from this trigger, the first bubble comes at 1 second, the partner starts at 3, his
  // bubble shows at 4 and the colours at 6.
  story::Trigger(animChar, "Talking");
  co_await Wait(1.0f);
  story::Show(talkingBubble1);
  co_await Wait(2.0f);
  story::Trigger(animBF, "Talking");
  co_await Wait(1.0f);
  story::Show(talkingBubble2);
  co_await Wait(2.0f);
  story::Show(UiButton);
}

// The bubbles and the row stay up; the level moves on a second later.
void GameManager::ButtonColorBox(int val) {
  story::PlayClick();
  // The value goes into StaticData as the button sent it, with no range check here, and is stored
  // before the load is scheduled.
  kivo::StaticData::SetPaintedColor(val);
  story::Show(continueButton);
  // The string must match the name exposed in the constructor.
  Invoke("LoadNextScene", 1.0f);
}

void GameManager::LoadNextScene() {
  story::LoadNextLevel(gameSettings.get(), 1);
}

}  // namespace PickWallColor
