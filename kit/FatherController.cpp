/*
 * Walks the object through `objs` in order: each frame it faces the current waypoint and steps
 * forward, and within half a unit of it `currentCount` moves on to the next. Past the end, or with
 * an empty list, it stays put and holds the animator's Speed at 0.
 */
#include "kit/FatherController.h"

#include "platform/engine/Math.h"
#include "platform/engine/Time.h"

namespace ThirdScene {
namespace {
constexpr float kReached = 0.5f;
}

void FatherController::Bind(engine::Fields& f) {
  f("forwardSpeed", forwardSpeed);
  f("moveTo", moveTo);
  f("objs", objs);
}

void FatherController::Start() {
  anim = gameObject().GetComponent<engine::Animator>();
}

void FatherController::Update() {
  if (!moveTo) return;
  if (currentCount >= static_cast<int>(objs.size())) {
    if (anim) anim->SetFloat("Speed", 0.0f);
    return;
  }
  if (anim) anim->SetFloat("Speed", 1.0f);
  engine::GameObject* waypoint = objs[static_cast<size_t>(currentCount)].get();
  if (!waypoint) {  // a waypoint that is gone is passed by
    ++currentCount;
    return;
  }
  auto& self = transform();
  dist = engine::math::Distance(self.position(), waypoint->transform().position());
  if (dist > kReached) {
    self.LookAt(waypoint->transform());
    self.Translate(engine::kForward * (forwardSpeed * engine::Time::deltaTime()));
  } else {
    ++currentCount;
  }
}

}  // namespace ThirdScene
