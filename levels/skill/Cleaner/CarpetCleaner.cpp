#include "levels/skill/Cleaner/CarpetCleaner.h"

#include <cmath>

#include "levels/skill/CleanerMessyHome/GameManager.h"
#include "platform/engine/Application.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/input/Input.h"

namespace {

using engine::Input;

// The carpet's bounds for the target, in world units.
constexpr float kMinX = -8.0f;
constexpr float kMaxX = -1.5f;
constexpr float kMaxZ = 3.5f;
// Touch motion of a pixel or less a frame does not steer.
constexpr float kLeastTouchMotion = 1.0f;
// The swipe help goes once the target has been steered this far.
constexpr float kHelpGoneAfter = 1.0f;

}  // namespace

void CarpetCleaner::Bind(engine::Fields& f) {
  f("moveTo", moveTo);
  f("forwardSpeed", forwardSpeed);
  f("sensitivityX", sensitivityX);
  f("sensitivityY", sensitivityY);
  f("androidConst", androidConst);
  f("iosConst", iosConst);
  f("delayBwtViberation", delayBwtViberation);
}

void CarpetCleaner::Start() {
  mobileConst = androidConst;
  if (!moveTo) return;
  moveTo->transform().SetPosition(transform().position());
  moveToLastPos = moveTo->transform().position();
}

void CarpetCleaner::Update() {
  if (!moveTo) return;
  if (Input::GetMouseButton(0)) {
    Drive();
  } else if (Input::GetMouseButtonUp(0)) {
    moveTo->transform().SetPosition(transform().position());
  }
}

void CarpetCleaner::Drive() {
  kivo::skill::HeavyPulse(lastViberate, delayBwtViberation);
  engine::Transform& target = moveTo->transform();
  if (auto* messyHome = CleanerMessyHome::GameManager::instance.get();
      messyHome && messyHome->helpSwipe && messyHome->helpSwipe->activeSelf() &&
      engine::math::Distance(target.position(), moveToLastPos) > kHelpGoneAfter)
    messyHome->helpSwipe->SetActive(false);
  const float dt = engine::Time::deltaTime();
  const engine::Vec3 own = transform().position();
  const engine::Vec3 goal = target.position();
  transform().SetPosition(engine::math::MoveTowards(own, {goal.x, own.y, goal.z}, dt * forwardSpeed));
  const float gain = engine::Application::isEditor() ? 1.0f : mobileConst;
  target.SetPosition(target.position() + target.right() * (dt * Input::GetAxisRaw("Mouse Y") * sensitivityX * gain));
  currentPos = target.position();
  for (const engine::Touch& touch : Input::touches()) {
    if (std::abs(touch.deltaPosition.x) > kLeastTouchMotion)
      currentPos += engine::Vec3(0, 0, -1) * (dt * touch.deltaPosition.x * sensitivityY * gain);
    if (std::abs(touch.deltaPosition.y) > kLeastTouchMotion)
      currentPos += engine::Vec3(1, 0, 0) * (dt * touch.deltaPosition.y * sensitivityX * gain);
  }
  if (currentPos.z >= kMaxZ) currentPos.z = kMaxZ;
  if (currentPos.z <= -kMaxZ) currentPos.z = -kMaxZ;
  if (currentPos.x >= kMaxX) currentPos.x = kMaxX;
  if (currentPos.x <= kMinX) currentPos.x = kMinX;
  target.SetLocalPosition(currentPos);
}
