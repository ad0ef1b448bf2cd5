#pragma once

#include "levels/skill/Common/PaintLevel.h"
#include "platform/engine/Component.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"

namespace CleaningFurniture {

// The cloth's drag manager: the aiming object follows the finger, and the cloth lies where the aim's
// forward ray meets the furniture (shown touching by `main`), or at the aim itself when it misses.
class DragManager : public kivo::skill::PaintDragManager {
 public:
  void Bind(engine::Fields& f) override;
  void Update() override;

  engine::RaycastHit hit;
  engine::Ref<engine::GameObject> cloth;
  engine::Ref<engine::GameObject> main;

 private:
  void Aim();
};

// Tilts the cloth toward the side the finger moves to, past a dead band that widens on the other side
// once the first side is taken; the tilt rests once Done is pressed.
class RotationController : public engine::Component {
 public:
  void Bind(engine::Fields& f) override;
  void Update() override;

  float rotationValLeft = 5.0f;
  float rotationValRight = 5.0f;
  engine::Ref<engine::GameObject> dragPoint;
  engine::Ref<engine::GameObject> middlePoint;
  engine::Ref<engine::GameObject> lookAt;
  bool isLeft = false;
  bool isRight = false;
  float dist = 0.0f;
  float disL = -0.07f;
  float disR = 0.025f;

 private:
  engine::Vec3 Target();
};

// A zone of the furniture: the cloth entering it takes its angles.
class ClothRotation : public engine::Component {
 public:
  void Bind(engine::Fields& f) override { f("rotationValue", rotationValue); }
  engine::Vec3 rotationValue{0.0f};
};

// On the cloth: its trigger entering a zone turns the cloth to the zone's angles.
class CleaningCloth : public engine::Component {
 public:
  CleaningCloth();
  void OnTriggerEnter(engine::Collider* other);
};

}  // namespace CleaningFurniture
