#pragma once

// Tap puzzles: items that tidy themselves when tapped (success once the last is tidied), pins that
// slide out when tapped, and a bin that counts the items dropped into it. A scene sets them up on the
// objects themselves:
//
//   {"type": "OrganizeItem", "fields": {"organizePosition": true, "localPosition": [0, 1, 0],
//       "localEulerAngles": [0, 90, 0], "onSuccess": [{"target": "GameManager", "method": "Tidy"}]}}
//   {"type": "PinController", "fields": {"collider": "Pin", "targetPosition": [0, 0, -3]}}
//   {"type": "BinController", "fields": {"itemLayerMask": 256, "itemCount": 3,
//       "onSuccess": [{"target": "GameManager", "method": "BinFull"}]}}          (beside a trigger collider)

#include <vector>

#include "kit/ActiveList.h"
#include "platform/engine/Component.h"
#include "platform/engine/Fields.h"
#include "platform/engine/Math.h"
#include "platform/physics/Collider.h"
#include "platform/ui/SceneEvent.h"

namespace kivo {

class OrganizeItem : public engine::Component {
 public:
  // Every enabled item, and those of them not yet tidied.
  static std::vector<OrganizeItem*> Items();
  static std::vector<OrganizeItem*> UnorganizedItems();

  void Bind(engine::Fields& f) override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  engine::Ref<engine::Collider> collider;
  bool organized = false;
  bool organizePosition = false;
  bool organizeRotation = true;
  engine::Vec3 localPosition{0.0f};
  engine::Vec3 localEulerAngles{0.0f};
  engine::Ref<engine::Transform> _transform;
  engine::SceneEvent<> onSuccess{"onSuccess"};
  engine::Vec3 _vel{0.0f};

 private:
  bool Tapped() const;
  void Tidy();

  static inline ActiveList<OrganizeItem> items;
  static inline ActiveList<OrganizeItem> unorganizedItems;
};

class PinController : public engine::Component {
 public:
  void Bind(engine::Fields& f) override;
  void Start() override;
  void Update() override;

  engine::Ref<engine::Collider> collider;
  engine::Vec3 targetPosition{0.0f};
  engine::Vec3 _targetPositionWorldSpace{0.0f};
  bool _pulled = false;
  engine::Vec3 _velocity{0.0f};
};

class BinController : public engine::Component {
 public:
  BinController();
  void Bind(engine::Fields& f) override;

  bool ColliderIsItem(const engine::Collider& other) const;
  void OnTriggerEnter(engine::Collider* other);
  void OnTriggerExit(engine::Collider* other);

  int itemLayerMask = 0;
  int itemCount = 0;
  std::vector<engine::Ref<engine::Collider>> _colliders;
  engine::SceneEvent<> onSuccess{"onSuccess"};
};

}  // namespace kivo
