/*
 * Declares a story scene with a single opening routine and one choice. The choice and the level
 * load are separate public methods because a delayed call by name links them.
 */
#pragma once

#include <memory>

#include "levels/story/Common/StoryScene.h"
#include "platform/anim/Animator.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"

namespace PickWallColor {

// A short talk between the couple, then the player picks the wall colour; no confetti.
class GameManager : public kivo::story::StoryScene<GameManager> {
 public:
  GameManager();
  void Bind(engine::Fields& f) override;

  // Stores val as the painted colour, so each colour button must pass its own number.
  void ButtonColorBox(int val);
  // Advances by one level whichever colour was picked.
  void LoadNextScene();

  engine::Ref<engine::GameObject> finishEffect;
  engine::Ref<engine::GameObject> continueButton;
  engine::Ref<engine::Animator> animChar;
  engine::Ref<engine::Animator> animBF;
  engine::Ref<engine::Animator> animFace;
  engine::Ref<engine::GameObject> talkingBubble1;
  engine::Ref<engine::GameObject> talkingBubble2;
  engine::Ref<engine::GameObject> UiButton;

 private:
  engine::Routine StartSequence() override;
};

}  // namespace PickWallColor
