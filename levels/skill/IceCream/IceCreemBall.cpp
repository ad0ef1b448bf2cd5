/*
 * Takes a released scoop from the hand to the bowl. Once releaseIt is set, Update() eases it to
 * the drop point, then physics takes over and it falls. The first touch of the bowl or of other
 * ice cream counts the scoop with the GameManager, and a second later it is frozen and parented to
 * the bowl. Landing is recognised by object names, so these names are part of the level's logic.
 */
#include "levels/skill/IceCream/IceCreemBall.h"

#include "levels/skill/IceCream/GameManager.h"
#include "platform/engine/Math.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

namespace IceCream {

namespace {
constexpr float kGrowStep = 0.1f;
constexpr float kFlightGain = 0.15f;
constexpr float kFlightEnd = 0.2f;
constexpr float kDropReach = 0.5f;
constexpr float kSettleDelay = 1.0f;

engine::GameObject* Bowl() {
  GameManager* gm = GameManager::instance.get();
  return gm && gm->bowl ? gm->bowl.get() : nullptr;
}

void SetColliderOn(engine::Component& c, bool on) {
  if (auto* collider = c.gameObject().GetComponent<engine::Collider>()) collider->SetEnabled(on);
}

void SetKinematic(engine::Component& c, bool on) {
  if (auto* body = c.gameObject().GetComponent<engine::Rigidbody>()) body->SetIsKinematic(on);
}
}  // namespace

// Returns true when the flight is over. speed is both the blend share and a clock: at 0.15 per
// second it reaches 0.2 after about 1.3 s, which ends the flight even if the ball never came
// within 0.5 of the target. Without a drop point it returns false and the ball stays put.
bool FlyToDropPoint(engine::Transform& ball, float& speed) {
  GameManager* gm = GameManager::instance.get();
  if (!gm || !gm->dropPoint) return false;
  speed += kFlightGain * engine::Time::deltaTime();
  const engine::Vec3 target = gm->dropPoint->transform().position();
  ball.SetPosition(engine::math::Lerp(ball.position(), target, speed));
  return engine::math::Distance(ball.position(), target) < kDropReach || speed >= kFlightEnd;
}

bool IsBowlOrIceCream(const engine::GameObject& object) {
  return object.name() == "bowl" || object.name().find("IceCream") != std::string::npos;
}

// The body turns kinematic first so physics no longer moves it, then it follows the bowl as a
// child. With no bowl set it freezes under its present parent.
void SettleInBowl(engine::Component& piece) {
  SetKinematic(piece, true);
  if (engine::GameObject* bowl = Bowl()) piece.transform().SetParent(&bowl->transform());
}

IceCreemBall::IceCreemBall() {
  Expose("EnableK", &IceCreemBall::EnableK);
  Expose("OnCollisionEnter", &IceCreemBall::OnCollisionEnter);
  Expose("OnTriggerEnter", &IceCreemBall::OnTriggerEnter);
}

void IceCreemBall::Bind(engine::Fields& f) {
  f("maxSize", maxSize);
  f("isdone", isdone);
  f("speed", speed);
  f("releaseIt", releaseIt);
  f("isDroped", isDroped);
}

void IceCreemBall::Update() {
  UpdateHandleDrop();
}

void IceCreemBall::CollectIceCreem() {
  const engine::Vec3 scale = transform().localScale();
  // Tested before growing, so the last step may pass maxSize by up to 0.1.
  if (scale.x >= maxSize || isdone) return;
  transform().SetLocalScale(scale + engine::Vec3(kGrowStep));
}

void IceCreemBall::EnableK() {
  if (_kinematicSet) return;
  _kinematicSet = true;
  SettleInBowl(*this);
}

void IceCreemBall::UpdateHandleDrop() {
  // The flight step runs inside this condition, once per frame while releaseIt is set.
  if (!releaseIt || !FlyToDropPoint(transform(), speed)) return;
  releaseIt = false;
  // Physics gets the scoop back only at the drop point; until then Update() alone sets its
  // position.
  SetKinematic(*this, false);
  SetColliderOn(*this, true);
}

bool IceCreemBall::InBowl() const {
  engine::GameObject* bowl = Bowl();
  const engine::Transform* parent = transform().parent();
  return bowl && parent == &bowl->transform();
}

void IceCreemBall::OnCollisionEnter(engine::Collision* collision) {
  // A scoop already parented to the bowl ignores further touches, so it is neither counted nor
  // renamed.
  if (!collision || InBowl()) return;
  engine::GameObject* other = collision->gameObject();
  if (!other || !IsBowlOrIceCream(*other)) {
    // The new name no longer contains "IceCream", so pieces that touch this stray scoop don't take
    // it for a landing.
    gameObject().SetName("UnUsed");
    return;
  }
  // A scoop may bounce and touch several times before it settles; it is counted once.
  if (!isDroped) {
    isDroped = true;
    if (GameManager* gm = GameManager::instance.get()) gm->OnIcreamDrop();
  }
  // The delay lets the scoop roll to rest before it is frozen.
  Invoke("EnableK", kSettleDelay);
}

void IceCreemBall::OnTriggerEnter(engine::Collider* other) {
  if (other && other->gameObject().name() == "bowl") transform().SetParent(&other->transform());
}

}  // namespace IceCream
