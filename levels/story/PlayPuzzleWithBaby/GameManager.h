#pragma once

#include <vector>

#include "levels/story/Common/StoryScene.h"
#include "platform/anim/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"

namespace PlayPuzzleWithBaby {

// A puzzle with the baby: the first answer plays the puzzle level on its bigger board, the second skips it.
class GameManager : public kivo::story::StoryScene<GameManager> {
 public:
  GameManager();
  void Bind(engine::Fields& f) override;
  void Awake() override;

  void ButtonUIButtons1(int val);

  std::vector<engine::Ref<engine::GameObject>> walls;
  engine::Ref<engine::Animator> animFemale;
  engine::Ref<engine::Animator> animMale;
  engine::Ref<engine::Animator> animFace;
  engine::Ref<engine::GameObject> talkingBubbles1;
  engine::Ref<engine::GameObject> UIButtons1;
  engine::Ref<engine::GameObject> finishEffect;
  engine::Ref<engine::GameObject> continueButton;

 private:
  engine::Routine StartSequence() override;
  engine::Routine EndSequence(int val);
};

}  // namespace PlayPuzzleWithBaby
