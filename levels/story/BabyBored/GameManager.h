/*
 * Declares a story scene with one row of answer buttons, split into an opening and a closing
 * coroutine. EndSequence takes no parameter, so the value given to ButtonUIButtons1 does not reach
 * the ending as an argument.
 */
#pragma once

#include <memory>

#include "levels/story/Common/StoryScene.h"
#include "platform/anim/Animator.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"

namespace BabyBored {

// A bored baby: one question, and every answer ends the same way.
class GameManager : public kivo::story::StoryScene<GameManager> {
 public:
  GameManager();
  void Bind(engine::Fields& f) override;

  void ButtonUIButtons1(int val);

  engine::Ref<engine::GameObject> continueButton;
  engine::Ref<engine::Animator> animFemale;
  engine::Ref<engine::GameObject> talkingBubbles1;
  engine::Ref<engine::GameObject> UIButtons1;

 private:
  engine::Routine StartSequence() override;
  engine::Routine EndSequence();
};

}  // namespace BabyBored
