#pragma once

// The puppy companion: shown only once the player has earned it, wearing the skin of the puppy the
// player has, and walking to a point when a story scene tells it to. A scene sets it up like this:
//
//   {"type": "DogBehaviour", "fields": {"isRewardedPuppy": true, "isForReward": true,
//       "rend": "Dog/Body", "dog1": "materials/Puppy1", "dog2": "materials/Puppy2", "pointToStop": "DogSpot"}}

#include <memory>

#include "platform/anim/Animator.h"
#include "platform/engine/Component.h"
#include "platform/engine/Fields.h"
#include "platform/engine/Transform.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"

namespace kivo {

class DogBehaviour : public engine::Component {
 public:
  void Bind(engine::Fields& f) override;
  void Start() override;
  void Update() override;

  // Walks to `point`, accelerating from rest again.
  void WalkTo(engine::Transform* point);

  engine::Ref<engine::Animator> anim;
  bool isRewardedPuppy = false;
  int puppyId = 1;
  bool isForReward = false;
  engine::Ref<engine::Renderer> rend;
  std::shared_ptr<engine::Material> dog1;
  std::shared_ptr<engine::Material> dog2;
  engine::Ref<engine::Transform> pointToStop;
  bool walk = false;
  float forwardSpeed = 0.0f;
};

}  // namespace kivo
