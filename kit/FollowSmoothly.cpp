/*
 * Moves objects by closing a fraction of the remaining gap each frame, so they ease in as they
 * near the target. FollowSmoothly either follows freely or, in restricted mode, steers its own
 * `currentPos` through the band, tilt and fixed x before writing it to the transform. The other
 * components are independent of it and keep no state between frames.
 */
#include "kit/FollowSmoothly.h"

#include "platform/engine/Time.h"

namespace kivo {
namespace {

using engine::Vec3;
using engine::math::Lerp;

constexpr float kTiltBelow = -4.0f;
const Vec3 kTilt{0.0f, 0.0f, 35.0f};

}  // namespace

void FollowSmoothly::Bind(engine::Fields& f) {
  f("target", target);
  f("speedToMove", speedToMove);
  f("restricArea", restricArea);
  f("inBoudary", inBoudary);
  f("yValue", yValue);
  f("yValueUp", yValueUp);
  f("fixedX", fixedX);
}

void FollowSmoothly::Start() {
  fixedXVal = transform().position().x;
  // Restricted mode moves this stored position rather than reading the transform, so it has to
  // start where the object stands or the first frame would jump.
  currentPos = transform().position();
}

void FollowSmoothly::Update() {
  if (!target) return;
  float dt = engine::Time::deltaTime();
  // This is the share of the gap covered in one frame: a speed of 4 at 0.02 s gives 0.08, or 8
  // percent.
  float step = dt * speedToMove;
  auto& self = transform();
  Vec3 goal = target->position();
  if (!restricArea) {
    if (fixedX) goal.x = fixedXVal;
    self.SetPosition(Lerp(self.position(), goal, step));
    return;
  }
  currentPos = Lerp(currentPos, goal, step);
  if (inBoudary) {
    if (currentPos.y <= yValue) {
      currentPos.y = yValue;
    } else if (currentPos.y >= yValueUp) {
      currentPos.y = yValueUp;
    }
    // With a fixed x, a target at or past the band's edge is itself put back on the edge and on
    // the fixed x, keeping its z. `goal` still holds where the target was before that.
    if (fixedX) {
      if (goal.y >= yValueUp) {
        target->SetPosition({fixedXVal, yValueUp, goal.z});
      } else if (goal.y <= yValue) {
        target->SetPosition({fixedXVal, yValue, goal.z});
      }
    }
  }
  // The tilt is chosen after the band is applied. With a band from -6 to 2, a height of -5 leans
  // toward 35 degrees about z, while -3 returns to upright.
  Vec3 tilt = currentPos.y < kTiltBelow ? kTilt : Vec3(0.0f);
  self.SetLocalEulerAngles(Lerp(self.localEulerAngles(), tilt, 2.0f * dt));
  if (fixedX) currentPos.x = fixedXVal;
  self.SetPosition(currentPos);
}

void FollowPaintingBehaviour::Bind(engine::Fields& f) {
  f("target", target);
  f("myObj", myObj);
  f("speedToMove", speedToMove);
}

void FollowPaintingBehaviour::Update() {
  if (!target) return;
  if (myObj) myObj->SetActive(target->gameObject().activeInHierarchy());
  auto& self = transform();
  self.SetPosition(Lerp(self.position(), target->position(), engine::Time::deltaTime() * speedToMove));
}

void LookAtFather::Bind(engine::Fields& f) {
  f("toFatherPoint", toFatherPoint);
  f("toFatherPos", toFatherPos);
  f("parentObj", parentObj);
  f("turnSpeed", turnSpeed);
  f("forwardSpeed", forwardSpeed);
}

void LookAtFather::Update() {
  float dt = engine::Time::deltaTime();
  auto& self = transform();
  if (toFatherPoint) {
    Vec3 direction = toFatherPoint->position() - self.position();
    // A zero direction cannot be normalized and would give an invalid rotation, so the object
    // keeps its heading when it stands on the point.
    if (glm::dot(direction, direction) > 0.0f) {
      engine::Quat look = engine::math::LookRotation(glm::normalize(direction));
      self.SetRotation(engine::math::Slerp(self.rotation(), look, turnSpeed * dt));
    }
  }
  if (parentObj && toFatherPos)
    parentObj->SetPosition(Lerp(parentObj->position(), toFatherPos->position(), dt * forwardSpeed));
}

void LookMeUp::Bind(engine::Fields& f) {
  f("lookTo", lookTo);
}

void LookMeUp::Update() {
  if (lookTo) transform().LookAt(lookTo->position(), engine::kRight);
}

void Character::Bind(engine::Fields& f) {
  f("forwardSpeed", forwardSpeed);
}

void Character::Update() {
  transform().Translate(engine::kForward * (forwardSpeed * engine::Time::deltaTime()));
}

}  // namespace kivo
