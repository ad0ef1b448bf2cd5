#pragma once

#include "levels/skill/Common/SkillLevel.h"
#include "platform/anim/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/render/SkinnedMeshRenderer.h"

namespace PrepareMilk {

class HeaterSign;

// The milk level: a tap on the pack pours the milk into the bottle; then the player holds a finger down to
// raise the heater's needle and must let go while it stands in the green zone.
class GameManager : public kivo::skill::SkillLevel<GameManager> {
 public:
  GameManager();
  void Bind(engine::Fields& f) override;
  void Update() override;

  void OnMilkClick();
  void StartPouring();
  // The needle was let go in the green zone: the win, once per level.
  void GreenReached();

  engine::Ref<engine::GameObject> help1;
  engine::Ref<engine::GameObject> help2;
  engine::Ref<engine::Collider> milkPackCollider;
  engine::Ref<engine::Animator> milkPack;
  engine::Ref<engine::SkinnedMeshRenderer> milkR;
  bool milkPouring = false;
  engine::Ref<engine::Animator> milkBottle;
  engine::Ref<HeaterSign> heaterSign;
  engine::Ref<engine::Animator> animHeaterBlendShape;
  engine::Ref<engine::Animator> bottleCap;
  engine::Ref<engine::GameObject> milk;

 private:
  void BeginPlay() override;
  engine::Routine StartSequence() override;
  engine::Routine HeaterSequence();
  engine::Routine EndSequence();
  void Pour();
  void EndPouring();
  // The milk is in the bottle: later presses on the pack pour nothing more.
  bool _poured = false;
};

// The pack: a press on its collider pours.
class MilkPack : public engine::Component, public engine::ColliderPointerHandler {
 public:
  void OnMouseDown() override;
};

// The heater's needle: held, it climbs to 80 and falls back to 2 over and over; let go, it sinks. Letting
// go strictly between 26 and 68 warms the milk just right.
class HeaterSign : public engine::Component {
 public:
  static constexpr float kGreenFrom = 26.0f;
  static constexpr float kGreenTo = 68.0f;

  void Bind(engine::Fields& f) override;
  void Start() override;
  void Update() override;

  float angle() const { return _angle; }

  bool startIt = false;
  bool isReverse = false;
  bool checkOnce = false;

 private:
  // Kept here and written to the needle, so the zone's edges are compared exactly.
  float _angle = 0.0f;
};

}  // namespace PrepareMilk
