#pragma once

// Spot the difference: two pictures side by side on one flat collider; each difference spot sits on
// the first picture with its mirror marker on the second. A tap near a spot (or its mirror) shows it;
// a tap elsewhere leaves a miss marker. A scene sets it up on the surface's parent or the surface:
//
//   {"name": "Pictures", "components": [{"type": "BoxCollider", "fields": {"size": [8, 4, 0.1]}},
//       {"type": "FindDifferencesController", "fields": {"surface": "Pictures", "firstSprite": "Pictures/Left",
//           "secondSprite": "Pictures/Right", "miss": "Pictures/Miss", "hitAreaSize": 0.3,
//           "onSuccess": [{"target": "GameManager", "method": "AllFound"}]}}],
//    "children": [{"name": "Left", "position": [2, 0, 0]}, {"name": "Right"}, {"name": "Miss"},
//       {"name": "Cup", "position": [2.5, 0.5, 0], "components": [{"type": "SpriteRenderer"}]}]}

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/physics/Collider.h"
#include "platform/ui/SceneEvent.h"

namespace kivo {

class FindDifferencesController : public engine::Component {
 public:
  void Bind(engine::Fields& f) override;
  void Start() override;
  void Update() override;

  // Places the pictures symmetrically about the surface's centre.
  void SetupImages();
  // Puts every spot on the first picture and its mirror at the same place on the second.
  void UpdateIndicators();
  void HideIndicators();

  // Offset from the second picture to the first, in the surface's local space.
  engine::Vec3 Distance() const { return {_distance.x, _distance.y, 0.0f}; }
  // The difference spots, in child order.
  std::vector<engine::GameObject*> Indicators() const;

  engine::Ref<engine::Collider> surface;
  engine::Ref<engine::GameObject> firstSprite;
  engine::Ref<engine::GameObject> secondSprite;
  engine::Ref<engine::GameObject> miss;
  float hitAreaSize = 0.2f;
  engine::SceneEvent<> onSuccess{"onSuccess"};
  engine::Vec2 _distance{0.0f};

 private:
  void Tap(const engine::Vec2& p);

  // Taken when the level starts, so the miss markers left later never count as spots.
  std::vector<engine::Ref<engine::GameObject>> _spots;
};

}  // namespace kivo
