#pragma once

// The trash sub-level: pieces named "Trash" that the vacuum touches are pulled to a collection point
// (CleaningPoint), fly on into the dustpan (TrashPat) where they are renamed "TrashRemoved", and settle
// after 2 s in its inner trigger (named "TrashPatTrigger"). The last "Trash" entering the dustpan
// completes the sub-level.
//
//   {"name": "Trash", "components": [{"type": "Rigidbody"}, {"type": "BoxCollider", "fields": {"size": [0.3, 0.3,
//   0.3]}},
//     {"type": "Cleaner.Trash", "fields": {"boundaryX": [-10, 2], "boundayY": [0, 1], "boundaryZ": [-2.5, 2.5]}}]}
//   {"name": "Nozzle", "components": [{"type": "BoxCollider"}, {"type": "Cleaner.CleaningPoint",
//     "fields": {"cleaningPoints": ["Dustpan/Mouth"]}}]}
//   {"name": "Dustpan", "components": [{"type": "BoxCollider", "fields": {"isTrigger": true}},
//     {"type": "Cleaner.TrashPat", "fields": {"points": ["Dustpan/In1", "Dustpan/In2"]}}]}

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"

namespace Cleaner {

class Trash : public engine::Component {
 public:
  Trash();
  void Bind(engine::Fields& f) override;
  void Update() override;
  void OnTriggerEnter(engine::Collider* other);
  void OnTriggerStay(engine::Collider* other);
  void OnTriggerExit(engine::Collider* other);

  engine::Vec2 boundaryX{-1e9f, 1e9f};
  engine::Vec2 boundayY{-1e9f, 1e9f};
  engine::Vec2 boundaryZ{-1e9f, 1e9f};
  engine::Ref<engine::GameObject> trashPoint;
  engine::Ref<engine::Rigidbody> rigidbody;
  engine::Vec3 currenntPos{0.0f};
  float lastTriggerAt = 0.0f;
};

class CleaningPoint : public engine::Component {
 public:
  CleaningPoint();
  void Bind(engine::Fields& f) override;
  void OnCollisionEnter(engine::Collision* collision);

  std::vector<engine::Ref<engine::GameObject>> cleaningPoints;
};

class TrashPat : public engine::Component {
 public:
  TrashPat();
  void Bind(engine::Fields& f) override;
  void OnTriggerEnter(engine::Collider* other);
  void OnTriggerExit(engine::Collider* other);

  std::vector<engine::Ref<engine::GameObject>> points;
};

class TrashRemover : public engine::Component {
 public:
  TrashRemover();
  void OnTriggerEnter(engine::Collider* other);
};

}  // namespace Cleaner
