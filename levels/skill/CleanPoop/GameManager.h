#pragma once

#include <vector>

#include "levels/skill/Common/SkillLevel.h"
#include "platform/anim/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/input/Input.h"

namespace CleanPoop {

// The diaper level: the player taps the poop emojis away; or a choice in the scene's row has the mother
// change the diaper, or the father come and do it. Every path ends in the same once-only end sequence.
class GameManager : public kivo::skill::SkillLevel<GameManager> {
 public:
  GameManager();
  void Bind(engine::Fields& f) override;
  void Awake() override;
  void Update() override;

  void OnPoopCleaned(engine::GameObject& poop);
  void ButtonUIButtons1(int val);

  engine::Ref<engine::GameObject> helpText;
  std::vector<engine::Ref<engine::GameObject>> walls;
  engine::Ref<engine::GameObject> UIButton1;
  engine::Ref<engine::Animator> animFemale;
  engine::Ref<engine::Animator> animMale;
  engine::Ref<engine::Animator> animBaby;
  engine::Ref<engine::Animator> animCam;
  engine::Ref<engine::Animator> animFace;
  int currentPoop = 0;
  int totalPoop = 4;
  engine::Ref<engine::GameObject> poopCleanEffect;
  int currentButton = 0;
  engine::Ref<engine::GameObject> dadWalkEndPoint;
  engine::Ref<engine::GameObject> effect1;
  engine::Ref<engine::GameObject> poopEffect;
  engine::Ref<engine::GameObject> walkPoint;
  bool walkMom = false;
  bool rotateMom = false;
  bool walkDad = false;

 private:
  engine::Routine StartSequence() override;
  engine::Routine DiaperBranch();
  engine::Routine FatherBranch();
  void StartEnd(bool afterFather);
  engine::Routine EndSequence(bool afterFather);
};

// A poop emoji: a tap cleans it away.
class EmojiPoop : public engine::Component, public engine::ColliderPointerHandler {
 public:
  void OnMouseDown() override;
};

}  // namespace CleanPoop
