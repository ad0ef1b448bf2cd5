#pragma once

#include <vector>

#include "levels/story/Common/StoryScene.h"
#include "platform/anim/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"

namespace CPIVideo {

// A scene played mostly by its animations: after the tap the clips run, and their events ask the
// controller for the choice rows, the boyfriend at the door and the end.
class GameManager : public kivo::story::StoryScene<GameManager> {
 public:
  GameManager();
  void Bind(engine::Fields& f) override;
  void Update() override;

  bool StoresSceneAtTap() const override { return true; }
  void StartUI();
  void EndSequenceNow(float delay);
  void ButtonUIButtons(int val);
  void LoadCamDecide();
  // The end: after any walk and `delayInEndSequence`, confetti, continue, the advance. Each start runs it again.
  void StartEndSequence();

  std::vector<engine::Ref<engine::Animator>> animToEnableAtTap;
  engine::Ref<engine::GameObject> UIButtons;
  engine::Ref<engine::GameObject> talkingBubble;
  engine::Ref<engine::GameObject> talkingBubble2;
  engine::Ref<engine::GameObject> UIButtons2;
  engine::Ref<engine::Animator> animFemale;
  engine::Ref<engine::Animator> animBaby;
  engine::Ref<engine::Animator> animEvn;
  engine::Ref<engine::Animator> animMale;
  engine::Ref<engine::Animator> animFace;
  engine::Ref<engine::Animator> animCam;
  engine::Ref<engine::GameObject> animOr;
  engine::Ref<engine::GameObject> walkPoint;
  bool walkToDoor = false;
  engine::Ref<engine::GameObject> lookMalePoint;
  engine::Ref<engine::GameObject> talkingBubble3;
  engine::Ref<engine::GameObject> talkingBubble4;
  engine::Ref<engine::GameObject> talkingBubble5;
  engine::Ref<engine::GameObject> talkingBubble6;
  bool lookNow = false;
  bool moveNow = false;
  engine::Ref<engine::GameObject> hugPosPoint;
  float delayInEndSequence = 1.5f;
  engine::Ref<engine::GameObject> finishEffect;
  engine::Ref<engine::GameObject> continueButton;

 private:
  engine::Routine StartSequence() override;
  engine::Routine FirstRowSequence();
  engine::Routine BoyFriendSequence();
  engine::Routine EndSequence();
};

}  // namespace CPIVideo
