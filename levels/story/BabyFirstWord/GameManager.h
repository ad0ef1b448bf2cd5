/*
 * Declares a one-question scene in which the answer shapes a text and not the ending:
 * ButtonUIButtons1 takes the value, EndSequence takes none.
 */
#pragma once

#include <vector>

#include "levels/story/Common/StoryScene.h"
#include "platform/anim/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"
#include "platform/ui/Graphic.h"

namespace BabyFirstWord {

// The baby's first word: the player picks it, the baby says it, the parents cheer.
class GameManager : public kivo::story::StoryScene<GameManager> {
 public:
  GameManager();
  void Bind(engine::Fields& f) override;
  void Awake() override;

  void ButtonUIButtons1(int val);

  std::vector<engine::Ref<engine::GameObject>> walls;
  // A Text and not a GameObject, because the button handler writes the chosen word into it;
  // talkingBubbles1 is the object that gets shown and hidden.
  engine::Ref<engine::Text> talkingBubbleText;
  engine::Ref<engine::GameObject> instructions;
  engine::Ref<engine::Animator> animFemale;
  engine::Ref<engine::Animator> animMale;
  engine::Ref<engine::Animator> animFace;
  engine::Ref<engine::GameObject> talkingBubbles1;
  engine::Ref<engine::GameObject> UIButtons1;
  engine::Ref<engine::GameObject> finishEffect;
  engine::Ref<engine::GameObject> continueButton;

 private:
  engine::Routine StartSequence() override;
  engine::Routine EndSequence();
};

}  // namespace BabyFirstWord
