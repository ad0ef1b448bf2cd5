#pragma once

#include <vector>

#include "platform/anim/Animator.h"
#include "platform/engine/Component.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/input/Input.h"
#include "platform/physics/Collision.h"

namespace IceCream {

// A topping bottle: tapped, it comes to the middle above the bowl; steered with the joystick, it pours
// while the finger is held, until the next touch ends or its pieces run out.
class FlavourContainer : public engine::Component, public engine::ColliderPointerHandler {
 public:
  FlavourContainer();
  void Bind(engine::Fields& f) override;
  void Start() override;
  void Update() override;
  void OnMouseDown() override;

  void DropIt();
  void DropContainer();

  engine::Ref<engine::GameObject> middlePoint;
  engine::Vec3 currentPos{0.0f};
  engine::Vec3 currentRot{0.0f};
  bool reset = true;
  float dist = 0.0f;
  engine::Ref<engine::GameObject> flavourObj;
  std::vector<engine::Ref<engine::GameObject>> dropFlavourPoint;
  float delayBtwDrop = 0.25f;
  float lastDropTime = 0.0f;
  bool startDragging = false;
  bool dropBaseOnAnimation = false;
  engine::Ref<engine::Animator> anim;
  bool startMe = false;
  int currentDroped = 0;
  int totalToDrop = 50;
  int counterTap = 0;
  bool isSwipeHelpShowned = false;
  float lastSwipeTime = 0.0f;

 private:
  void MoveTowards(const engine::Vec3& position, const engine::Vec3& angles, float k);
};

// A topping piece: it settles into the bowl on its first touch there.
class Flavour : public engine::Component {
 public:
  Flavour();
  void EnableK();
  void OnCollisionEnter(engine::Collision* collision);

 private:
  bool _kinematicSet = false;
};

}  // namespace IceCream
