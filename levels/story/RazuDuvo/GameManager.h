#pragma once

#include <memory>

#include "levels/story/Common/StoryScene.h"
#include "levels/story/Common/CommonManager.h"
#include "platform/anim/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"

namespace RazuDuvo {

// The mother-to-be notices her belly: two questions in a row, the second only after the second answer.
class GameManager : public kivo::story::StoryScene<GameManager, kivo::CommonManager> {
 public:
  GameManager();
  void Bind(engine::Fields& f) override;
  void LevelStart() override {}
  void LevelFinish() override {}

  void ButtonTapToPlay() override;
  void ButtonUIButtons1(int val);
  void ButtonUIButtons2(int val);

  engine::Ref<engine::Animator> animChar;
  engine::Ref<engine::Animator> animFace;
  engine::Ref<engine::Animator> animBelly;
  engine::Ref<engine::Animator> animCamera;
  engine::Ref<engine::GameObject> talkingBubble1;
  engine::Ref<engine::GameObject> talkingBubble2;
  engine::Ref<engine::GameObject> UIButtons1;
  engine::Ref<engine::GameObject> UIButtons2;
  engine::Ref<engine::GameObject> finishEffect;
  engine::Ref<engine::GameObject> continueButton;

 private:
  engine::Routine StartSequence() override;
  engine::Routine StartUIButtonSequence1(int val);
  engine::Routine HappyEnd();
};

}  // namespace RazuDuvo
