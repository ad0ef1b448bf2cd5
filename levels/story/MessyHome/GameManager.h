/*
 * Declares a one-question scene with two endings. The handler picks one from the answer and
 * `cleanUp`, and the chosen routine then runs to the level change by itself.
 */
#pragma once

#include <memory>

#include "levels/story/Common/StoryScene.h"
#include "platform/anim/Animator.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"

namespace MessyHome {

// A messy home and one choice; cleaning up shows the tidy room and skips a level.
class GameManager : public kivo::story::StoryScene<GameManager> {
 public:
  GameManager();
  void Bind(engine::Fields& f) override;

  void ButtonUIButton1(int val);

  engine::Ref<engine::GameObject> finishEffect;
  engine::Ref<engine::GameObject> continueButton;
  engine::Ref<engine::Animator> animChar;
  engine::Ref<engine::Animator> animFace;
  engine::Ref<engine::GameObject> talkingBubble;
  engine::Ref<engine::GameObject> UIButtons1;
  // Set by the scene through Bind and not changed by the code; it decides whether the second
  // answer leads to the cleaning.
  bool cleanUp = false;
  engine::Ref<engine::GameObject> cleanObj;
  // Hidden when `cleanObj` is shown; the plain ending touches neither.
  engine::Ref<engine::GameObject> messyObj;

 private:
  engine::Routine StartSequence() override;
  engine::Routine EndSequence();
  engine::Routine CleanUpSequence();
};

}  // namespace MessyHome
