/*
 * Adds a second question to the first branch of a bubble conversation. `Branch1` ends with the
 * second row showing, and the story goes on only when `ButtonUIButton2` starts `Branch1Hug`, which
 * runs into the shared finish.
 */
#include "levels/story/ComplimentScene/GameManager.h"

namespace ComplimentScene {

namespace story = kivo::story;
using engine::Wait;

GameManager::GameManager() : BubbleTalk(3.0f) {
  Expose("ButtonUIButton2", &GameManager::ButtonUIButton2);
}

void GameManager::Bind(engine::Fields& f) {
  BindTalk(f);
  f("UIButton2", UIButton2);
}

// His answer stays up while the second row asks.
engine::Routine GameManager::Branch1() {
  co_await Series(talkingBubble1C1, talkingBubble1C2);
  co_await Wait(1.0f);
  story::Show(UIButton2);
}

// Every second answer gets the same hug.
void GameManager::ButtonUIButton2(int) {
  story::Hide(talkingBubble1C2);
  story::Hide(UIButton2);
  StartCoroutine(Branch1Hug());
}

engine::Routine GameManager::Branch1Hug() {
  story::Show(talkingBubble1C3);
  co_await Wait(1.34f);
  story::Trigger(animChar, "Happy");
  story::Trigger(animFace, "Happy");
  co_await Wait(1.0f);
  // The hug starts 2.34 s after the third bubble appears (1.34 + 1.0), and both figures are
  // triggered in the same step so that they move together.
  story::Trigger(animChar, "Hug");
  story::Trigger(animBF, "Hug");
  story::Hide(talkingBubble1C3);
  co_await FinishScene();
}

}  // namespace ComplimentScene
