/*
 * Moves an object after a steering target and counts the markers it touches. While the button is
 * held, Steer first steps toward moveTo and then shifts moveTo by the touch deltas, so a finger
 * move takes effect on the next step. OnTriggerEnter raises the count, and Update lets a slower
 * value climb to it for the bar and the finish.
 */
#include "levels/skill/ForthScene/DrapM.h"

#include <algorithm>
#include <cmath>

#include "levels/skill/ForthScene/GameManager.h"
#include "platform/engine/Application.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"

using engine::Input;

namespace {
constexpr std::string_view kMarkerName = "TriggerScanner";
const engine::Vec3 kWorldBack{0.0f, 0.0f, -1.0f};
const engine::Vec3 kWorldRight{1.0f, 0.0f, 0.0f};
}  // namespace

DrapM::DrapM() {
  Expose("OnTriggerEnter", &DrapM::OnTriggerEnter);
}

void DrapM::Bind(engine::Fields& f) {
  f("moveTo", moveTo);
  f("forwardSpeed", forwardSpeed);
  f("sensitivityX", sensitivityX);
  f("sensitivityY", sensitivityY);
  f("lookTo", lookTo);
  f("mobileConst", mobileConst);
  f("boundaryX", boundaryX);
  f("boundaryY", boundaryY);
}

void DrapM::Start() {
  // Empties the bar, which the dressing stage left full.
  if (auto* gm = ForthScene::GameManager::instance.get()) gm->UpdateFillBar(0.0f);
  if (moveTo) moveTo->transform().SetPosition(transform().position());
}

void DrapM::Update() {
  if (Input::GetMouseButton(0)) Steer();
  // Drops the unfinished way on release, so the next press starts from where the object stands.
  if (Input::GetMouseButtonUp(0) && moveTo) moveTo->transform().SetPosition(transform().position());
  // Equality also steps, so the value runs just past the count: with no marker touched it already
  // goes from 0 to 0.1, one percent of the bar.
  if (currentBlendValue >= expectedValue) expectedValue += kCatchUpStep;
  auto* gm = ForthScene::GameManager::instance.get();
  if (triggerCount >= kMarkers && expectedValue >= static_cast<float>(kMarkers)) {
    if (transform().parent()) transform().parent()->gameObject().SetActive(false);
    if (gm) gm->LoadFinishEffect();
  }
  if (gm) gm->UpdateFillBar(expectedValue / static_cast<float>(kMarkers));
}

void DrapM::Steer() {
  if (!moveTo) return;
  auto& self = transform();
  const float dt = engine::Time::deltaTime();
  const engine::Vec3 target = moveTo->transform().position();
  // Keeps the object's own height, so it travels level whatever the target's height.
  const engine::Vec3 follow{target.x, self.position().y, target.z};
  if (engine::math::Distance(self.position(), follow) >= kFacingReach && lookTo) {
    const engine::Vec3 look = lookTo->transform().position();
    self.LookAt(engine::Vec3{look.x, self.position().y, look.z});
  }
  self.SetPosition(engine::math::MoveTowards(self.position(), follow, forwardSpeed * dt));

  const float m = engine::Application::isEditor() ? 1.0f : mobileConst;
  currentPos = moveTo->transform().localPosition();
  for (const engine::Touch& touch : Input::touches()) {
    // Each axis moves only while the finger also moves on the other one.
    if (std::abs(touch.deltaPosition.x) > kLeastMove)
      currentPos += kWorldBack * (dt * touch.deltaPosition.y * sensitivityY * m);
    if (std::abs(touch.deltaPosition.y) > kLeastMove)
      currentPos += kWorldRight * (dt * touch.deltaPosition.x * sensitivityX * m);
  }
  // boundaryY limits local z, not y. In both boundaries x is the lower end and must not exceed y,
  // as std::clamp requires.
  currentPos.z = std::clamp(currentPos.z, boundaryY.x, boundaryY.y);
  currentPos.x = std::clamp(currentPos.x, boundaryX.x, boundaryX.y);
  moveTo->transform().SetLocalPosition(currentPos);
}

void DrapM::OnTriggerEnter(engine::Collider* other) {
  if (other && other->gameObject().name() == kMarkerName) {
    ++triggerCount;
    // A marker is switched off once counted, so it does not count twice.
    other->gameObject().SetActive(false);
  }
  currentBlendValue = static_cast<float>(triggerCount);
}
