#pragma once

#include "levels/story/Common/StoryScene.h"
#include "platform/anim/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"

namespace BoyFriendOrHusband {

// She tells her partner the news; a hug, confetti, then the bonus row (when the A/B switch shows it)
// or the next level.
class GameManager : public kivo::story::StoryScene<GameManager> {
 public:
  GameManager();
  void Bind(engine::Fields& f) override;

  void ButtonUIButton1(int val);
  void ButtonContinue() {}

  engine::Ref<engine::GameObject> finishEffect;
  engine::Ref<engine::GameObject> continueButton;
  engine::Ref<engine::Animator> animChar;
  engine::Ref<engine::Animator> animFace;
  engine::Ref<engine::Animator> animBF;
  engine::Ref<engine::GameObject> talkingBubble1;
  engine::Ref<engine::GameObject> UiButton1;
  engine::Ref<engine::GameObject> bonusLevelButtons;

 private:
  engine::Routine StartSequence() override;
  engine::Routine EndSequence();
};

}  // namespace BoyFriendOrHusband
