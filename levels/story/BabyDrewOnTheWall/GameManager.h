/*
 * Declares a one-question scene whose ending depends on the answer: ButtonUIButtons1 receives the
 * value and EndSequence takes it as its parameter. The object references are filled through Bind.
 */
#pragma once

#include <vector>

#include "levels/story/Common/CommonManager.h"
#include "levels/story/Common/StoryScene.h"
#include "platform/anim/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"

namespace BabyDrewOnTheWall {

// The baby drew on the painted wall: scolding goes on to the clean-up, praising skips it.
class GameManager : public kivo::story::StoryScene<GameManager, kivo::CommonManager> {
 public:
  GameManager();
  void Bind(engine::Fields& f) override;
  void Awake() override;
  // Both hooks are overridden empty, so they add no steps here; the coroutines carry the scene.
  void LevelStart() override {}
  void LevelFinish() override {}

  void ButtonUIButtons1(int val);

  std::vector<engine::Ref<engine::GameObject>> walls;
  engine::Ref<engine::Animator> animFace;
  engine::Ref<engine::Animator> animFemale;
  engine::Ref<engine::Animator> animBaby;
  engine::Ref<engine::GameObject> talkingBubbles1;
  // Reply bubbles, one for each known answer: this one is shown for 1, talkingBubble3 for 2.
  engine::Ref<engine::GameObject> talkingBubble2;
  engine::Ref<engine::GameObject> talkingBubble3;
  engine::Ref<engine::GameObject> UIButtons1;
  engine::Ref<engine::GameObject> finishEffect;
  engine::Ref<engine::GameObject> continueButton;

 private:
  engine::Routine StartSequence() override;
  engine::Routine EndSequence(int val);
};

}  // namespace BabyDrewOnTheWall
