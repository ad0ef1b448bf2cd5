/*
 * Steers a vacuum by way of a separate target object, so finger motion sets a goal and the vacuum
 * travels to it at a limited speed. Both Update methods take the same path: FingerSteers decides
 * whether the frame counts, FollowTarget moves the vacuum towards where the target already stood,
 * and then AddTouchMotion and ClampTarget place the target for the next frame. The vacuum
 * therefore trails the finger by a frame. CarpetCleaner also uncovers masked carpet pieces on
 * trigger contact and notifies the level's GameManager when no object named "CarpetMask" is found.
 */
#include "levels/skill/Cleaner/CarpetCleaner.h"

#include <cmath>

#include "levels/skill/Cleaner/GameManager.h"
#include "levels/skill/Common/SkillTemplate.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"
#include "platform/render/SpriteMask.h"

namespace Cleaner {

namespace {
// Values are in the order minX, maxX, minZ, maxZ: a target at z = 4 is held at 3.5.
constexpr TargetBounds kCarpetBounds{-8.0f, -1.5f, -3.5f, 3.5f};
// The machine's right edge is 2 (a target there or beyond stands at 2.5, so 2.5 is where it stops).
constexpr TargetBounds kMachineBounds{-11.0f, 2.5f, -2.5f, 2.5f};
constexpr float kMachineRightEdge = 2.0f;
// Measured from where the target stood at Start, not from the previous frame.
constexpr float kLeavesHelpAfter = 1.0f;
// Closer than this the direction to the target is too short to be a useful heading, so the machine
// keeps the one it has.
constexpr float kFacesTargetFrom = 0.05f;

float PlatformFactor(float mobileConst) {
  return engine::Application::isEditor() ? 1.0f : mobileConst;
}
// Taking the vacuum's own y keeps movement and turning level, whatever height the target has.
engine::Vec3 AtOwnHeight(const engine::Vec3& target, const engine::Vec3& own) {
  return {target.x, own.y, target.z};
}
// The step is at most deltaTime * speed: at speed 2 a 0.02 s frame covers 0.04 units. MoveTowards
// stops at the target instead of passing it.
void FollowTarget(engine::Transform& vacuum, const engine::GameObject& target, float speed) {
  const engine::Vec3 to = AtOwnHeight(target.transform().position(), vacuum.position());
  vacuum.SetPosition(engine::math::MoveTowards(vacuum.position(), to, engine::Time::deltaTime() * speed));
}
// While the finger is held the target steers; in the frame it lifts, the target comes back to the vacuum.
bool FingerSteers(bool& wasHeld, engine::GameObject* target, const engine::Transform& vacuum) {
  // The release is found by comparing with the previous frame, so wasHeld must be updated after
  // the test. Without the snap back, the next press would send the vacuum after a leftover target.
  const bool held = engine::Input::GetMouseButton(0);
  if (!held && wasHeld && target) target->transform().SetPosition(vacuum.position());
  wasHeld = held;
  return held && target;
}
}  // namespace

// Sideways motion is scaled by sensitivityY and vertical motion by sensitivityX. For example, 10
// pixels to the right in a 0.02 s frame with sensitivity 12 and factor 0.03 give 0.02 * 10 * 12 *
// 0.03 = 0.072 units along -z. Several touches add up.
engine::Vec3 AddTouchMotion(engine::Vec3 target, float sensitivityX, float sensitivityY, float factor) {
  const float dt = engine::Time::deltaTime();
  for (const engine::Touch& touch : engine::Input::touches()) {
    const engine::Vec2 d = touch.deltaPosition;
    if (std::fabs(d.x) > 1.0f) target += engine::Vec3{0.0f, 0.0f, -1.0f} * (dt * d.x * sensitivityY * factor);
    if (std::fabs(d.y) > 1.0f) target += engine::Vec3{1.0f, 0.0f, 0.0f} * (dt * d.y * sensitivityX * factor);
  }
  return target;
}

engine::Vec3 ClampTarget(engine::Vec3 target, const TargetBounds& b) {
  if (target.z >= b.maxZ) target.z = b.maxZ;
  if (target.z <= b.minZ) target.z = b.minZ;
  if (target.x >= b.maxX) target.x = b.maxX;
  if (target.x <= b.minX) target.x = b.minX;
  return target;
}

// --- The carpet's vacuum ---

CarpetCleaner::CarpetCleaner() {
  Expose("OnTriggerEnter", &CarpetCleaner::OnTriggerEnter);
}

void CarpetCleaner::Bind(engine::Fields& f) {
  f("moveTo", moveTo);
  f("forwardSpeed", forwardSpeed);
  f("sensitivityX", sensitivityX);
  f("sensitivityY", sensitivityY);
  f("androidConst", androidConst);
  f("iosConst", iosConst);
  f("delayBwtViberation", delayBwtViberation);
}

// The target starts on the vacuum, so there is no gap to close before the first motion.
// moveToLastPos is set here and not updated in Update, which makes it the fixed origin for hiding
// the hint.
void CarpetCleaner::Start() {
  mobileConst = androidConst;
  if (!moveTo) return;
  moveTo->transform().SetPosition(transform().position());
  moveToLastPos = moveTo->transform().position();
}

void CarpetCleaner::Update() {
  // Past this line moveTo is known to be set, which the dereferences below rely on.
  if (!FingerSteers(_wasHeld, moveTo.get(), transform())) return;
  kivo::skill::HeavyPulse(lastViberate, delayBwtViberation);
  if (SwipeHelpOwner* home = messyHome.get()) {
    engine::GameObject* help = home->HelpSwipe();
    if (help && help->activeSelf() &&
        engine::math::Distance(moveTo->transform().position(), moveToLastPos) > kLeavesHelpAfter)
      help->SetActive(false);
  }
  FollowTarget(transform(), *moveTo, forwardSpeed);
  const float factor = PlatformFactor(mobileConst);
  // The pointer's jump to where the finger lands is no motion of the finger.
  if (!engine::Input::GetMouseButtonDown(0)) {
    const float pull = engine::Time::deltaTime() * engine::Input::GetAxis("Mouse Y") * sensitivityX * factor;
    moveTo->transform().Translate(moveTo->transform().right() * pull, true);
  }
  // The world position read here is written back as a local one below, so the target has to stay a
  // root object for the two to agree.
  currentPos = AddTouchMotion(moveTo->transform().position(), sensitivityX, sensitivityY, factor);
  currentPos = ClampTarget(currentPos, kCarpetBounds);
  moveTo->transform().SetLocalPosition(currentPos);
}

// Disabling the collider and renaming the object make a piece count once. The rename has to come
// before the search, or the piece just uncovered would still be found under its old name. The
// GameManager then checks its own row ratio; this call does not complete the sub-level by itself.
void CarpetCleaner::OnTriggerEnter(engine::Collider* other) {
  if (!other) return;
  auto* mask = other->gameObject().GetComponent<engine::SpriteMask>();
  if (!mask) return;
  ++counter;
  other->SetEnabled(false);
  mask->SetEnabled(true);
  other->gameObject().SetName("CarpetMaskRemoved");
  if (!engine::Engine::Current().Find("CarpetMask"))
    if (GameManager* gm = GameManager::instance.get()) gm->CarpetDirtRemoved();
}

// --- The trash machine ---

void CleanerMachine::Bind(engine::Fields& f) {
  f("moveTo", moveTo);
  f("lookTo", lookTo);
  f("forwardSpeed", forwardSpeed);
  f("sensitivityX", sensitivityX);
  f("sensitivityY", sensitivityY);
  f("mobileConst", mobileConst);
}

void CleanerMachine::Start() {
  if (moveTo) moveTo->transform().SetPosition(transform().position());
}

void CleanerMachine::Update() {
  if (!FingerSteers(_wasHeld, moveTo.get(), transform())) return;
  const engine::Vec3 own = transform().position();
  if (engine::math::Distance(own, AtOwnHeight(moveTo->transform().position(), own)) >= kFacesTargetFrom && lookTo)
    transform().LookAt(AtOwnHeight(lookTo->transform().position(), own));
  FollowTarget(transform(), *moveTo, forwardSpeed);
  // Unlike the carpet's vacuum, this one reads the target's local position, the same space it is
  // written back to.
  currentPos =
      AddTouchMotion(moveTo->transform().localPosition(), sensitivityX, sensitivityY, PlatformFactor(mobileConst));
  if (currentPos.x >= kMachineRightEdge) currentPos.x = kMachineBounds.maxX;
  currentPos = ClampTarget(currentPos, kMachineBounds);
  moveTo->transform().SetLocalPosition(currentPos);
}

}  // namespace Cleaner
