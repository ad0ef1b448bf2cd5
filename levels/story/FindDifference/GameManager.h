/*
 * Declares a one-question scene that takes CommonManager as the second argument of the shared
 * scene template. Start stores a preference before the shared start, and the two private routines
 * run on either side of the answer.
 */
#pragma once

#include "levels/story/Common/CommonManager.h"
#include "levels/story/Common/StoryScene.h"
#include "platform/anim/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"

namespace FindDifference {

// The father talks to the baby; every answer ends the same way, without confetti.
class GameManager : public kivo::story::StoryScene<GameManager, kivo::CommonManager> {
 public:
  GameManager();
  void Bind(engine::Fields& f) override;
  void Start() override;
  void LevelStart() override {}
  // Empty, so the ending's call to it has no effect of its own.
  void LevelFinish() override {}

  // The value is ignored, so a new answer needs no new case.
  void ButtonUIButtons1(int val);

  engine::Ref<engine::Animator> animFemale;
  engine::Ref<engine::Animator> animMale;
  engine::Ref<engine::Animator> animBaby;
  engine::Ref<engine::GameObject> talkingBubbles1;
  engine::Ref<engine::GameObject> UIButtons1;
  engine::Ref<engine::GameObject> continueButton;

 private:
  engine::Routine StartSequence() override;
  engine::Routine EndSequence();
};

}  // namespace FindDifference
