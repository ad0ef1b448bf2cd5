#pragma once

#include "levels/story/Common/StoryScene.h"
#include "platform/anim/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"

namespace BabyIsLonely2 {

// A visitor for the lonely baby: the mother opens the door to a guest, the puppy (when the player has one)
// running along, or the baby gets a toy instead.
class GameManager : public kivo::story::StoryScene<GameManager> {
 public:
  GameManager();
  void Bind(engine::Fields& f) override;
  void Update() override;

  bool StoresSceneAtTap() const override { return true; }
  void ButtonUIButtons1(int val);
  void MakeDogFollow();

  engine::Ref<engine::Animator> animChar;
  engine::Ref<engine::Animator> animCam;
  engine::Ref<engine::Animator> animFace;
  engine::Ref<engine::Animator> animDoor;
  engine::Ref<engine::Animator> animBaby;
  engine::Ref<engine::GameObject> talkingBubble1;
  engine::Ref<engine::GameObject> UIButtons1;
  engine::Ref<engine::GameObject> toyForKid;
  engine::Ref<engine::GameObject> finishEffect;
  engine::Ref<engine::GameObject> continueButton;
  engine::Ref<engine::GameObject> walkPoint;
  engine::Ref<engine::GameObject> walkPointDog;
  bool walkToDoor = false;

 private:
  engine::Routine StartSequence() override;
  engine::Routine StartGuestSequence();
  engine::Routine ToySequence();
  engine::Routine EndSequence();
};

}  // namespace BabyIsLonely2
