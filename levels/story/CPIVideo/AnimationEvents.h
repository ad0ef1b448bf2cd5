#pragma once

#include "kit/ForceBlendShape.h"
#include "platform/anim/Animator.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"
#include "platform/render/SkinnedMeshRenderer.h"

namespace CPIVideo {

// Follows a point on the ground plane at its own height: closely while following the first target,
// gently once moved on to the second.
class MoveToCn : public engine::Component {
 public:
  void Bind(engine::Fields& f) override;
  void LateUpdate() override;
  void MoveToNext();

  engine::Ref<engine::GameObject> toObj;
  engine::Ref<engine::GameObject> nextPoint;
  engine::Ref<engine::GameObject> toNextObj;
};

// The clip events of the first cut: the phone message, the walk, the angry face.
class AnimationEventCPIV1 : public engine::Component {
 public:
  AnimationEventCPIV1();
  void Bind(engine::Fields& f) override;
  void Update() override;

  void Step1();
  void LoadPhoneUI();
  void DisablePhone();
  void StartNow();
  void WalkNow();
  void OnAngryStart();

  engine::Ref<engine::Animator> animMe;
  engine::Ref<engine::Animator> animCam;
  engine::Ref<engine::Animator> animEvn;
  engine::Ref<engine::Animator> animBaby;
  engine::Ref<MoveToCn> moveToCn;
  engine::Ref<engine::GameObject> phoneUI;
  bool makeAngry = false;
  engine::Ref<engine::SkinnedMeshRenderer> faceSkin;
};

// The clip events and answers of the pregnancy-test cut; its rows are the controller's.
class AnimationEventPT : public engine::Component {
 public:
  AnimationEventPT();
  void Bind(engine::Fields& f) override;
  void Start() override;

  void AnimStart();
  void ButtonUIButtonsPTest(int val);
  void ButtonUIButtonsPTest2(int val);

  engine::Ref<engine::GameObject> tapToPlay;
  engine::Ref<engine::Animator> animFemale;
  engine::Ref<engine::Animator> animFriend;
  engine::Ref<engine::Animator> animEvn;
  engine::Ref<engine::Animator> animPKit;
  engine::Ref<engine::Animator> animPKit2;
  engine::Ref<engine::Animator> animPKit3;
  engine::Ref<kivo::ForceBlendShape> forceBlendShape;

 private:
  engine::Routine FirstRow();
  engine::Routine TestSequence();
};

}  // namespace CPIVideo
