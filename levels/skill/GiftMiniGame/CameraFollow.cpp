/*
 * Eases the camera by way of two helper objects, one for its position and one for what it looks
 * at. LateUpdate moves each toward its set point or, when that is empty, toward the place of the
 * current gift, then copies the result to the camera. ResetMe and SetPoints switch between these
 * two modes.
 */
#include "levels/skill/GiftMiniGame/CameraFollow.h"

#include "levels/skill/GiftMiniGame/GameManager.h"
#include "levels/skill/GiftMiniGame/GiftBox.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"

namespace GiftMiniGame {

namespace {
constexpr float kLookGain = 0.1f;
constexpr float kMoveGain = 0.15f;
// How far off a kept gift's place the camera stays.
constexpr float kStandOff = 5.0f;

// Null when the manager, its gift or the gift's place is missing; a helper without a set point
// then stays where it is.
GiftPoint* JudgedGiftPoint() {
  GameManager* gm = GameManager::instance.get();
  return gm && gm->gift ? gm->gift->giftPoint.get() : nullptr;
}

void Approach(engine::GameObject& mover, const engine::Vec3& goal, float k) {
  mover.transform().SetPosition(engine::math::Lerp(mover.transform().position(), goal, k));
}
}  // namespace

void CameraFollow::Bind(engine::Fields& f) {
  f("startPoint", startPoint);
  f("startLookPoint", startLookPoint);
  f("currentPoint", currentPoint);
  f("currentLookPoint", currentLookPoint);
  f("lookAtSpeed", lookAtSpeed);
  f("moveSpeed", moveSpeed);
  f("toStartPos", toStartPos);
}

void CameraFollow::Start() {
  // Separate objects carry the easing, so the scene's own points are never moved.
  followPoint = &engine::GameObject::Create("FollowPoint");
  lookAtPoint = &engine::GameObject::Create("LookAtPoint");
  if (startPoint) followPoint->transform().SetPosition(startPoint->transform().position());
  if (startLookPoint) lookAtPoint->transform().SetPosition(startLookPoint->transform().position());
  ResetMe();
}

void CameraFollow::ResetMe() {
  currentPoint = startPoint;
  currentLookPoint = startLookPoint;
  lookAtSpeed = 0.0f;
  moveSpeed = 0.0f;
}

void CameraFollow::SetPoints() {
  currentPoint.reset();
  currentLookPoint.reset();
  // Both modes restart the speeds from zero, so a new glide begins gently instead of jumping at
  // the speed built up before.
  lookAtSpeed = 0.0f;
  moveSpeed = 0.0f;
}

void CameraFollow::LateUpdate() {
  if (!followPoint || !lookAtPoint) return;
  const float dt = engine::Time::deltaTime();
  // The speeds are shares of the remaining way per frame and grow with time: after 2 s the look
  // covers 0.2 of it and the move 0.3.
  lookAtSpeed += kLookGain * dt;
  moveSpeed += kMoveGain * dt;
  GiftPoint* place = JudgedGiftPoint();
  if (currentLookPoint) {
    Approach(*lookAtPoint, currentLookPoint->transform().position(), lookAtSpeed);
  } else if (place) {
    Approach(*lookAtPoint, place->transform().position(), lookAtSpeed);
  }
  if (currentPoint) {
    Approach(*followPoint, currentPoint->transform().position(), moveSpeed);
  } else if (place) {
    dist = engine::math::Distance(followPoint->transform().position(), place->transform().position());
    // Inside the stand-off the position rests while the look goes on easing toward the place.
    if (dist > kStandOff) Approach(*followPoint, place->transform().position(), moveSpeed);
  }
  transform().SetPosition(followPoint->transform().position());
  // Has to follow the move, since the view direction is taken from the camera's new position.
  transform().LookAt(lookAtPoint->transform().position());
}

}  // namespace GiftMiniGame
