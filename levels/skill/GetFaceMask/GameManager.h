#pragma once

#include <vector>

#include "levels/skill/Common/SkillLevel.h"
#include "platform/anim/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"
#include "platform/input/Input.h"

namespace GetFaceMask {

// Spread a face mask over her face, press Done, let it set, then peel it off with three swipes. One of
// the two self-care levels: it offers the other one as a bonus.
//
//   {"type": "GetFaceMask.GameManager", "fields": {"peelMaskPaste": "Tools/Paste", "animatedMask": "Head/Mask",
//     "unAnimatedMask": "Head/MaskLayer", "peelOffSwipeCollider": ["Zones/Zone1", "Zones/Zone2", "Zones/Zone3"],
//     "helpSwipeToPeelOff": "Canvas/PeelHelp", "bonusSceneName": "DoNail", ...}}
// beside the coverage counter (ColoringHelper), whose "IsColoringCompleted" offers Done.
class GameManager : public kivo::skill::SkillLevel<GameManager> {
 public:
  GameManager();
  void Bind(engine::Fields& f) override;
  void Update() override;
  void OnDestroy() override;
  void OnApplicationQuit() override;

  void IsColoringCompleted();
  void ButtonDone();
  void DoneEvent();
  void LoadPeelOffContent();
  void LoadPeelOffCollider();
  void PeelOffNow();
  void StopAnimationMask();

  engine::Ref<engine::GameObject> swipeToApplyHelp;
  engine::Ref<engine::GameObject> peelMaskPaste;
  bool pastingDone = false;
  float peelOffStartDelay = 1.0f;
  engine::Ref<engine::GameObject> helpSwipeToPeelOff;
  engine::Ref<engine::GameObject> animatedMask;
  engine::Ref<engine::GameObject> unAnimatedMask;
  std::vector<engine::Ref<engine::GameObject>> peelOffSwipeCollider;
  int peelOffCounter = 0;

 private:
  void BeginPlay() override;
  engine::Routine StartEndSequence();
  engine::GameObject* Tools() const;
  engine::Animator* MaskAnimator() const;
};

// A peel zone: a press arms it, a drag while armed peels one strip, a release disarms it.
class PeelOffCollider : public engine::Component, public engine::ColliderPointerHandler {
 public:
  void OnMouseDown() override { canDrag = true; }
  void OnMouseUp() override { canDrag = false; }
  void OnMouseDrag() override;

  bool canDrag = false;
};

// Turns the head a little toward the side the finger works on, and back to rest once the mask is on.
class RotationController : public engine::Component {
 public:
  void Bind(engine::Fields& f) override;
  void Update() override;

  float rotationValLeft = 5.0f;
  float rotationValRight = 5.0f;
  engine::Ref<engine::GameObject> dragPoint;
  engine::Ref<engine::GameObject> middlePoint;
  engine::Ref<engine::GameObject> lookAt;
  float dist = 0.0f;
};

// Clip event "AnimationSpeedToZero": freezes the animator of its own object where the clip is.
class AnimationEvent : public engine::Component {
 public:
  AnimationEvent();
  void AnimationSpeedToZero();
};

// The level's own drag manager does nothing; the scene moves the drag point with another.
class DragManager : public engine::Component {};

}  // namespace GetFaceMask
