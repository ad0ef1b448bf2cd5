/*
 * Settles at start whether the puppy is shown and which skin it wears, then moves it toward its
 * stop point each frame while walk is set.
 */
#include "kit/DogBehaviour.h"

#include <algorithm>

#include "flow/StaticData.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/Time.h"

namespace kivo {
namespace {
constexpr float kStopDistance = 0.2f;
constexpr float kAcceleration = 0.05f;
}  // namespace

void DogBehaviour::Bind(engine::Fields& f) {
  f("isRewardedPuppy", isRewardedPuppy);
  f("puppyId", puppyId);
  f("isForReward", isForReward);
  f("rend", rend);
  f("dog1", dog1);
  f("dog2", dog2);
  f("pointToStop", pointToStop);
  f("walk", walk);
  f("forwardSpeed", forwardSpeed);
}

void DogBehaviour::Start() {
  anim = gameObject().GetComponent<engine::Animator>();
  if (isRewardedPuppy && !StaticData::IsPuppyRewarded(puppyId)) gameObject().SetActive(false);
  // Runs after the visibility check, so that check uses the scene's puppyId and the skin below
  // uses this one.
  if (isForReward) puppyId = StaticData::PuppySceneLoadCount() > 0 ? 2 : 1;
  if (rend) {
    auto& skin = puppyId == 2 ? dog2 : dog1;
    if (skin) rend->SetMaterial(skin);
  }
}

void DogBehaviour::Update() {
  if (!walk || !pointToStop) return;
  float dt = engine::Time::deltaTime();
  // This is the share of the remaining distance covered per frame, not a speed in units: two
  // seconds from rest gives 0.1, a tenth of the way left.
  forwardSpeed += dt * kAcceleration;
  auto& self = transform();
  engine::Vec3 point = pointToStop->position();
  if (engine::math::Distance(self.position(), point) < kStopDistance) {
    if (anim) anim->SetFloat("Speed", 0.0f);
    return;
  }
  if (anim) anim->SetFloat("Speed", 1.0f);
  // Looks at the point from its own height, so the dog turns without tilting.
  self.LookAt(engine::Vec3(point.x, self.position().y, point.z));
  self.SetPosition(engine::math::Lerp(self.position(), point, std::min(forwardSpeed, 1.0f)));
}

void DogBehaviour::WalkTo(engine::Transform* point) {
  pointToStop = point;
  // The share keeps growing even while the dog stands at its stop, so a new walk must reset it.
  // This does not set walk, which Update also requires.
  forwardSpeed = 0.0f;
}

}  // namespace kivo
