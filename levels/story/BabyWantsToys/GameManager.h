/*
 * Declares a one-question scene whose ending is the same for each answer: EndSequence takes no
 * parameter, so the value given to ButtonUIButtons1 is not carried into it.
 */
#pragma once

#include <vector>

#include "levels/story/Common/StoryScene.h"
#include "platform/anim/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"

namespace BabyWantsToys {

// The baby wants toys; every answer goes on to the toy shopping.
class GameManager : public kivo::story::StoryScene<GameManager> {
 public:
  GameManager();
  void Bind(engine::Fields& f) override;
  // Reaches beyond this object, since it also empties the static StaticData::lastScene.
  void Awake() override;

  void ButtonUIButtons1(int val);

  std::vector<engine::Ref<engine::GameObject>> walls;
  engine::Ref<engine::Animator> animFemale;
  engine::Ref<engine::GameObject> talkingBubbles1;
  engine::Ref<engine::GameObject> UIButtons1;
  engine::Ref<engine::GameObject> continueButton;

 private:
  engine::Routine StartSequence() override;
  engine::Routine EndSequence();
};

}  // namespace BabyWantsToys
