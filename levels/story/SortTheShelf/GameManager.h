#pragma once

#include "levels/story/Common/StoryScene.h"
#include "platform/anim/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"

namespace SortTheShelf {

// A guest is coming and the shelf is a mess: after her line she heads for the door by herself, the puppy
// trotting along, and the scene moves on without waiting for her.
class GameManager : public kivo::story::StoryScene<GameManager> {
 public:
  GameManager();
  void Bind(engine::Fields& f) override;
  void Update() override;

  bool StoresSceneAtTap() const override { return true; }
  void ButtonUIButtons1(int val);
  void MakeDogFollow();

  engine::Ref<engine::GameObject> talkingBubble1;
  engine::Ref<engine::GameObject> UIButtons1;
  engine::Ref<engine::GameObject> finishEffect;
  engine::Ref<engine::GameObject> continueButton;
  engine::Ref<engine::Animator> animChar;
  engine::Ref<engine::Animator> animFace;
  engine::Ref<engine::GameObject> walkPoint;
  bool walkToDoor = false;

 private:
  engine::Routine StartSequence() override;
  engine::Routine StartGuestSequence();
};

}  // namespace SortTheShelf
