#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Fields.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"

namespace IceCream {

// A scooped ball: it grows while it is dug, flies to the drop point and counts once when it lands in
// the bowl, of which it becomes part a second later.
class IceCreemBall : public engine::Component {
 public:
  IceCreemBall();
  void Bind(engine::Fields& f) override;
  void Update() override;

  // One step of growth while the finger digs.
  void CollectIceCreem();
  void EnableK();
  // The flight of a ball released by the drag input.
  void UpdateHandleDrop();
  void OnCollisionEnter(engine::Collision* collision);
  void OnTriggerEnter(engine::Collider* other);

  float maxSize = 1.0f;
  bool isdone = false;
  float speed = 0.0f;
  bool releaseIt = false;
  bool isDroped = false;

 private:
  bool InBowl() const;
  bool _kinematicSet = false;
};

// One frame of a released ball's flight to the drop point above the bowl: its blend `speed` grows each
// frame, so it eases in; true once it is within reach of the point or the blend is used up.
bool FlyToDropPoint(engine::Transform& ball, float& speed);
// What a landing counts on: the bowl, or ice cream already in it.
bool IsBowlOrIceCream(const engine::GameObject& object);
// Settles a ball or piece into the bowl: kinematic, and a child of the bowl.
void SettleInBowl(engine::Component& piece);

}  // namespace IceCream
