/*
 * Components that turn pointer input, transforms, a timer, collisions and random rays into paint
 * calls on DBW_Paintable. The pointer and segment triggers reduce their input to a start and an
 * end point and share one function that paints either the nearest hit or all of them. The
 * collision and explosion triggers find the paintable on the collider that was hit and paint it
 * directly. Most act at once, but the explosion delays each mark in a coroutine and must check its
 * target again afterwards.
 */
#include "kit/paint/DBW_PaintTriggers.h"

#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/Fields.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"

namespace kivo {

using engine::Vec2;
using engine::Vec3;

namespace {

void BindChoice(engine::Fields& f, DBW_NearestOrAll& choice) {
  f.Field("Paint", choice, kDBW_NearestOrAllNames);
}

void PaintSegment(DBW_NearestOrAll choice, const DBW_Brush& brush, const Vec3& start, const Vec3& end, int layerMask,
                  DBW_GroupMask groupMask) {
  if (choice == DBW_NearestOrAll::All) {
    DBW_Paintable::ScenePaintBetweenAll(&brush, start, end, layerMask, groupMask);
  } else {
    DBW_Paintable::ScenePaintBetweenNearest(&brush, start, end, layerMask, groupMask);
  }
}

// The pointer's camera ray from the near to the far plane.
void PaintThroughScreen(const engine::Camera& camera, const Vec2& screenPoint, DBW_NearestOrAll choice,
                        const DBW_Brush& brush, int layerMask, DBW_GroupMask groupMask) {
  const engine::Ray ray = camera.ScreenPointToRay(screenPoint);
  PaintSegment(choice, brush, ray.GetPoint(camera.nearClipPlane()), ray.GetPoint(camera.farClipPlane()), layerMask,
               groupMask);
}

}  // namespace

// --- DBW_Input ---

bool DBW_Input::Held(int code) {
  // Code 0 means no key is required, so it counts as held all the time yet, in Down, as never
  // pressed. A trigger set to 0 paints on every frame.
  if (code == 0) return true;
  // The seven codes from kPrimaryPointer on stand for mouse buttons 0 to 6, so kPrimaryPointer + 2
  // asks for button 2. Other codes are taken as keys.
  if (code >= kPrimaryPointer && code < kPrimaryPointer + 7)
    return engine::Input::GetMouseButton(code - kPrimaryPointer);
  return engine::Input::GetKey(static_cast<engine::KeyCode>(code));
}

bool DBW_Input::Down(int code) {
  if (code == 0) return false;
  if (code >= kPrimaryPointer && code < kPrimaryPointer + 7)
    return engine::Input::GetMouseButtonDown(code - kPrimaryPointer);
  return engine::Input::GetKeyDown(static_cast<engine::KeyCode>(code));
}

// --- DBW_ClickToPaint ---

void DBW_ClickToPaint::Bind(engine::Fields& f) {
  f("Requires", Requires);
  f("LayerMask", LayerMask);
  BindGroupMask(f, "GroupMask", GroupMask);
  BindChoice(f, Paint);
  f("Brush", Brush);
}

void DBW_ClickToPaint::Update() {
  const engine::Camera* camera = engine::Camera::main();
  // The check is for held, not pressed, so each frame the button stays down paints again. The
  // camera is looked up every frame, so a change of main camera takes effect at once.
  if (!camera || !DBW_Input::Held(Requires)) return;
  const Vec3 pointer = engine::Input::mousePosition();
  PaintThroughScreen(*camera, Vec2(pointer), Paint, Brush, LayerMask, GroupMask);
}

// --- DBW_ClickToPaintSubstep ---

void DBW_ClickToPaintSubstep::Bind(engine::Fields& f) {
  f("Requires", Requires);
  f("LayerMask", LayerMask);
  BindGroupMask(f, "GroupMask", GroupMask);
  f("StepSize", StepSize);
  BindChoice(f, Paint);
  f("Brush", Brush);
}

// Uses mainCamera without a check; Update makes sure it is set before calling.
void DBW_ClickToPaintSubstep::PaintAt(const Vec2& screenPoint) {
  PaintThroughScreen(*mainCamera, screenPoint, Paint, Brush, LayerMask, GroupMask);
}

void DBW_ClickToPaintSubstep::Update() {
  if (!mainCamera) mainCamera = engine::Camera::main();
  // The step divides the distance below, so zero must not get through; written this way the test
  // turns away NaN as well.
  if (!mainCamera || !(StepSize > 0.0f)) return;
  const Vec2 current(engine::Input::mousePosition());
  // Restarts the stroke at the press, before anything is painted. Without it a line would be drawn
  // from where the previous stroke ended to the new press.
  if (DBW_Input::Down(Requires)) oldMousePosition = current;
  if (!DBW_Input::Held(Requires)) return;
  // The current point itself is the first of the next frame.
  const float steps = glm::distance(oldMousePosition, current) / StepSize + 1.0f;
  // Moving from x 0 to x 10 with StepSize 5 gives steps = 3 and paints at 0, 3.33 and 6.67, so the
  // spacing stays below StepSize. A pointer at rest gives steps = 1 and one mark.
  for (int b = 0; static_cast<float>(b) < steps; ++b)
    PaintAt(glm::mix(oldMousePosition, current, static_cast<float>(b) / steps));
  oldMousePosition = current;
}

// --- DBW_PaintBetween ---

void DBW_PaintBetween::Bind(engine::Fields& f) {
  f("LayerMask", LayerMask);
  BindGroupMask(f, "GroupMask", GroupMask);
  f("Start", Start);
  f("End", End);
  BindChoice(f, Paint);
  f("Brush", Brush);
}

void DBW_PaintBetween::Update() {
  // Both ends are needed; once they are set, the segment is painted every frame.
  if (!Start || !End) return;
  PaintSegment(Paint, Brush, Start->position(), End->position(), LayerMask, GroupMask);
}

// --- DBW_PaintNearby ---

void DBW_PaintNearby::Bind(engine::Fields& f) {
  f("MaxDistance", MaxDistance);
  f("LayerMask", LayerMask);
  BindGroupMask(f, "GroupMask", GroupMask);
  f("Interval", Interval);
  BindChoice(f, Paint);
  f("Brush", Brush);
}

void DBW_PaintNearby::Update() {
  cooldown -= engine::Time::deltaTime();
  if (cooldown > 0.0f) return;
  // Set afresh rather than added to, so overshoot is dropped and a long frame still paints once.
  // With Interval 0.1 and frames of 0.04 seconds, a paint follows every third frame. An Interval
  // of 0 paints on each frame.
  cooldown = Interval;
  const Vec3 position = transform().position();
  if (Paint == NearestOrAll::All) {
    DBW_Paintable::ScenePaintPerpedicularAll(&Brush, position, MaxDistance, LayerMask, GroupMask);
  } else {
    DBW_Paintable::ScenePaintPerpedicularNearest(&Brush, position, MaxDistance, LayerMask, GroupMask);
  }
}

// --- DBW_PaintOnCollision ---

DBW_PaintOnCollision::DBW_PaintOnCollision() {
  Expose("OnCollisionEnter", &DBW_PaintOnCollision::OnCollisionEnter);
  Expose("OnCollisionStay", &DBW_PaintOnCollision::OnCollisionStay);
}

void DBW_PaintOnCollision::Bind(engine::Fields& f) {
  BindGroupMask(f, "GroupMask", GroupMask);
  f("Threshold", Threshold);
  f("Brush", Brush);
}

void DBW_PaintOnCollision::OnCollisionEnter(engine::Collision* collision) {
  // The speed must exceed the threshold; an equal one does not paint.
  if (!collision || !(glm::length(collision->relativeVelocity) > Threshold)) return;
  // Each contact is painted separately, so one collision touching at several points can leave
  // several marks.
  for (const engine::ContactPoint& contact : collision->contacts) {
    // The contact's own collider is preferred, and the collision's stands in when the contact
    // names none.
    engine::Collider* other = contact.otherCollider ? contact.otherCollider.get() : collision->collider.get();
    if (!other) continue;
    if (auto* paintable = other->gameObject().GetComponent<DBW_Paintable>())
      paintable->PaintNearest(&Brush, contact.point, 0.1f, GroupMask);
  }
}

void DBW_PaintOnCollision::OnCollisionStay(engine::Collision* collision) {
  // A lasting contact passes the same speed test, so an object at rest stops painting once its
  // relative speed is at or below the threshold.
  OnCollisionEnter(collision);
}

// --- DBW_PaintExplosion ---

void DBW_PaintExplosion::Bind(engine::Fields& f) {
  f("RaycastMask", RaycastMask);
  f("Radius", Radius);
  f("Count", Count);
  f("MaxDelay", MaxDelay);
  f("Brush", Brush);
}

void DBW_PaintExplosion::Start() {
  for (int i = 0; i < Count; ++i) ExplodeOnce();
}

void DBW_PaintExplosion::ExplodeOnce() {
  // Uniform on the sphere: a uniform height and a uniform turn around it.
  const float z = engine::Random::Range(-1.0f, 1.0f);
  const float turn = engine::Random::Range(0.0f, 6.2831855f);
  // The radius of the circle at that height, which gives the direction length 1: z = 0.6 gives r =
  // 0.8.
  const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
  const Vec3 direction(r * std::cos(turn), r * std::sin(turn), z);
  engine::RaycastHit hit;
  // Radius is also the length of the ray, which keeps hit.distance / Radius within 0 to 1 below. A
  // ray that meets nothing leaves no mark, so fewer than Count may appear.
  if (!engine::Physics::Raycast(transform().position(), direction, hit, Radius, RaycastMask) || !hit.collider) return;
  auto* paintable = hit.collider->gameObject().GetComponent<DBW_Paintable>();
  if (!paintable) return;
  // The texture coordinate is fixed now, so the mark lands on the same spot of the surface even if
  // the object moves during the delay.
  StartCoroutine(DelayedPaint(paintable, hit.textureCoord, hit.distance / Radius));
}

engine::Routine DBW_PaintExplosion::DelayedPaint(engine::Ref<DBW_Paintable> paintable, Vec2 uv, float distance01) {
  // Nearer hits appear sooner and stronger. With Radius 4, a hit at distance 1 gives 0.25: for a
  // MaxDelay of 2 it waits 0.5 seconds and paints at 0.75 of the brush's opacity.
  co_await engine::Wait(distance01 * MaxDelay);
  // The target may have been destroyed during the wait, so the reference is tested again before
  // use.
  if (!paintable) co_return;
  // The fade is applied to a temporary clone so that Brush keeps its own opacity for the other
  // marks. Nothing is awaited between taking the clone and painting with it.
  DBW_Brush& faded = Brush.GetTempClone();
  faded.Opacity *= 1.0f - distance01;
  paintable->Paint(&faded, uv, -1);
}

// --- DBW_PaintParticleCollisions ---

void DBW_PaintParticleCollisions::Bind(engine::Fields& f) {
  f("LayerMask", LayerMask);
  BindGroupMask(f, "GroupMask", GroupMask);
  f("Brush", Brush);
}

}  // namespace kivo
