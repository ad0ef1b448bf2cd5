/*
 * Declares a scene with one question and one ending. The opening routine leads up to the answers,
 * the handler starts the ending, and the two share no state beyond the bound objects.
 */
#pragma once

#include "levels/story/Common/StoryScene.h"
#include "platform/anim/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"

namespace MomScene {

// A talk with her mother; the weekly page after the confetti moves the game on.
class GameManager : public kivo::story::StoryScene<GameManager> {
 public:
  GameManager();
  void Bind(engine::Fields& f) override;

  bool StoresSceneAtTap() const override { return true; }
  void ButtonUIButtons1(int val);

  engine::Ref<engine::GameObject> finishEffect;
  engine::Ref<engine::GameObject> continueButton;
  engine::Ref<engine::Animator> animChar;
  engine::Ref<engine::Animator> animMom;
  engine::Ref<engine::GameObject> talkingBubble1;
  // The reply, shown by the ending and left up by it.
  engine::Ref<engine::GameObject> talkingBubble2;
  engine::Ref<engine::GameObject> UIButtons1;
  // The last object the ending shows; no routine here loads the next level.
  engine::Ref<engine::GameObject> weeklyPage;

 private:
  engine::Routine StartSequence() override;
  engine::Routine EndSequence();
};

}  // namespace MomScene
