#pragma once

#include <vector>

#include "levels/skill/Common/PaintLevel.h"
#include "levels/skill/Common/SkillLevel.h"
#include "platform/anim/Animator.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/Routine.h"

namespace ExtinguishFire {

// The extinguisher under the finger.
class DragManager : public kivo::skill::PaintDragManager {};

// One fire: it goes out after `maxTime` seconds of spray.
class FireController : public engine::Component {
 public:
  void Bind(engine::Fields& f) override;
  // One frame of spray on this fire.
  void Burn();

  float maxTime = 5.0f;
  float currentTime = 0.0f;
};

// On the spray: while it shows, the fires burn down one at a time, in the list's order.
class ExtinguishFireCollider : public engine::Component {
 public:
  void Bind(engine::Fields& f) override;
  void Update() override;

  std::vector<engine::Ref<FireController>> fireController;
  int count = 0;
};

// The kitchen is on fire: after the surprise and the camera's move in, the player sprays the fires out
// one by one; the last one out ends the level.
class GameManager : public kivo::skill::SkillLevel<GameManager> {
 public:
  GameManager();
  void Bind(engine::Fields& f) override;
  void Update() override;

  void CheckForFires();

  engine::Ref<engine::GameObject> helpText;
  engine::Ref<engine::Animator> animChar;
  engine::Ref<engine::Animator> animFace;
  engine::Ref<engine::Animator> animCam;
  engine::Color equatorColor = engine::Color::White();
  bool changeColor = false;
  engine::Ref<engine::GameObject> effect;
  bool startEffect = false;
  bool useViberation = false;
  engine::Ref<engine::GameObject> fireExtinguise;
  int maxFire = 3;
  std::vector<engine::Ref<engine::GameObject>> fires;

 private:
  engine::Routine StartSequence() override;
  engine::Routine EndSequence();
  void Spray(bool on);
};

}  // namespace ExtinguishFire
