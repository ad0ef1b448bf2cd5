#pragma once

#include "kit/DogBehaviour.h"
#include "levels/story/Common/StoryScene.h"
#include "platform/anim/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"
#include "platform/ui/Graphic.h"

namespace PuppyAtDoor {

// A puppy left at the door: she keeps it through a rewarded ad or gives it away, and the decision is
// saved for the companion of later scenes (the first or the second puppy).
class GameManager : public kivo::story::StoryScene<GameManager> {
 public:
  GameManager();
  void Bind(engine::Fields& f) override;
  void Start() override;
  void Update() override;

  bool StoresSceneAtTap() const override { return true; }
  void ButtonKeepIt();
  void ButtonLoseIt();
  void CallBackVideo();
  void ShowLoseIt();
  void LoadAd();
  void MakeDogFollow();

  engine::Ref<engine::Animator> animChar;
  engine::Ref<engine::Animator> animDoor;
  engine::Ref<engine::Animator> animCam;
  engine::Ref<engine::Animator> animDog;
  engine::Ref<engine::GameObject> finishEffect;
  engine::Ref<engine::Text> textHeader;
  engine::Ref<kivo::DogBehaviour> dogBehaviour;
  bool walkToDoor = false;
  bool dogIn = false;
  engine::Ref<engine::GameObject> continueButton;
  bool isForVideo = false;
  engine::Ref<engine::GameObject> loseIt;
  engine::Ref<engine::GameObject> videoButton;
  engine::Ref<engine::GameObject> weeklyPage;
  engine::Ref<engine::GameObject> walkPoint;
  engine::Ref<engine::GameObject> dogWalkPoint;

 private:
  bool OverlayShown() const override { return !isForVideo; }
  engine::Routine StartSequence() override;
  engine::Routine VideoSequence();
  // The decision for this visit's puppy: the first one, or the second once one came before.
  void Decide(bool kept);
};

}  // namespace PuppyAtDoor
