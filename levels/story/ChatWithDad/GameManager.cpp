#include "levels/story/ChatWithDad/GameManager.h"

namespace ChatWithDad {

namespace story = kivo::story;
using engine::Wait;

// The last bubble stays up through the confetti.
engine::Routine GameManager::Branch1() {
  co_await Series(talkingBubble1C1, talkingBubble1C2);
  story::Hide(talkingBubble1C2);
  story::Show(talkingBubble1C3);
  co_await Wait(0.34f);
  story::Trigger(animBF, "Laughing");
  story::Trigger(animChar, "talking");
  co_await Wait(2.0f);
  co_await FinishScene();
}

}  // namespace ChatWithDad
