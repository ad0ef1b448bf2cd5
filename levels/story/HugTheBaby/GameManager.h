#pragma once

#include "levels/story/Common/StoryScene.h"
#include "platform/anim/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"

namespace HugTheBaby {

// The nurse brings the newborn: the mother hugs the baby at once, or first asks for a towel.
class GameManager : public kivo::story::StoryScene<GameManager> {
 public:
  GameManager();
  void Bind(engine::Fields& f) override;
  void Update() override;

  void ButtonUIButtons1(int val);

  engine::Ref<engine::GameObject> finishEffect;
  engine::Ref<engine::GameObject> continueButton;
  engine::Ref<engine::Animator> animFemal;
  engine::Ref<engine::Animator> animMale;
  engine::Ref<engine::Animator> animDoctor;
  engine::Ref<engine::Animator> animCam;
  engine::Ref<engine::GameObject> UIButtons1;
  engine::Ref<engine::GameObject> walkPointIn;
  engine::Ref<engine::GameObject> walkPointOut;
  engine::Ref<engine::GameObject> walkPointHug;
  engine::Ref<engine::GameObject> walkPoint;
  bool walkDoctor = false;
  engine::Ref<engine::GameObject> towel;
  bool isFinished = false;

 private:
  engine::Routine StartSequence() override;
  engine::Routine HugSequence();
  engine::Routine TowelSequence();
  // The nurse sets off toward `point`.
  void NurseTo(const engine::Ref<engine::GameObject>& point);
};

}  // namespace HugTheBaby
