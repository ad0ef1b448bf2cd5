/*
 * Lets the pointer pick up objects and drop them into slots. The controller casts a camera ray
 * each frame: a press takes a draggable, holding moves it along the drag surface and picks a free
 * slot under the ray, and release drops it there or cancels. Dropping and cancelling set a target
 * pose that the draggable's own Update eases toward. An occupied slot and its draggable refer to
 * each other, and both links must change together. Targets and draggables join shared active lists
 * on enable, which is where the controller finds them.
 */
#include "kit/DragAndDropController.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "kit/PointerRay.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"

namespace kivo {
namespace {

using engine::Quat;
using engine::Vec3;

constexpr float kRayLength = 1000.0f;
constexpr float kSmoothTime = 0.05f;
constexpr float kMaxSpeed = 1000.0f;
constexpr std::string_view kCancelNames[] = {"Physics", "LastPosition", "InitialPosition"};
constexpr std::string_view kRotationNames[] = {"None", "OnDrop", "OnDragStart"};

// The object's collider, else the first one on it or under it.
engine::Collider* FindCollider(engine::Ref<engine::Collider>& field, engine::GameObject& object) {
  // The find is stored in the field, so the search is not repeated while that collider lives.
  if (!field) field = object.GetComponentInChildren<engine::Collider>();
  return field.get();
}

}  // namespace

// --- DropTarget ---------------------------------------------------------------------------------

void DropTarget::Slot::Bind(engine::Fields& f) {
  f("transform", transform);
  f("draggable", draggable);
}

Vec3 DropTarget::Slot::position() const {
  // A slot without its own transform borrows the target's pose, and one with neither sits at the
  // origin.
  if (transform) return transform->position();
  return dropTarget ? dropTarget->transform().position() : Vec3(0.0f);
}

Quat DropTarget::Slot::rotation() const {
  if (transform) return transform->rotation();
  return dropTarget ? dropTarget->transform().rotation() : Quat(1.0f, 0.0f, 0.0f, 0.0f);
}

void DropTarget::Slot::DragOver() {
  // Listeners receive a shared pointer, so a slot must itself be owned by one, as Bind and
  // OnEnable arrange.
  if (dropTarget) dropTarget->onDragOverSlot.Invoke(shared_from_this());
}

void DropTarget::Slot::DragOut() {
  if (dropTarget) dropTarget->onDragOutSlot.Invoke(shared_from_this());
}

std::vector<DropTarget*> DropTarget::ActiveDropTargets() {
  return activeDropTargets.Items();
}

void DropTarget::Bind(engine::Fields& f) {
  size_t count = slots.size();
  if (f.BeginList("slots", count)) {
    if (f.IsReading()) slots.resize(count);
    for (size_t i = 0; i < slots.size(); ++i) {
      // Slots already present are read in place, so pointers held elsewhere stay valid; just the
      // gaps get new ones.
      if (!slots[i]) slots[i] = std::make_shared<Slot>();
      f.BeginElement(i);
      f.Field("", *slots[i]);
      f.EndElement();
    }
    f.EndList();
  }
  f("collider", collider);
  f("onDragOver", onDragOver.persistentCalls);
  f("onDragOut", onDragOut.persistentCalls);
  f("onDragOverSlot", onDragOverSlot.persistentCalls);
  f("onDragOutSlot", onDragOutSlot.persistentCalls);
  f("onDrop", onDrop.persistentCalls);
  f("onChange", onChange.persistentCalls);
}

void DropTarget::OnEnable() {
  if (!FindCollider(collider, gameObject())) {
    engine::Log::Warning("No collider found, disabling drop target.");
    SetEnabled(false);
    // Leaving before Add keeps a target that can't be hit by a ray out of the active list.
    return;
  }
  activeDropTargets.Add(this);
  // A target with no slots acts as a single slot at its own transform.
  if (slots.empty()) {
    auto own = std::make_shared<Slot>();
    own->transform = &transform();
    slots.push_back(std::move(own));
  }
  // The back link carries slot events to the target and supplies the fallback pose.
  for (auto& slot : slots)
    if (slot) slot->dropTarget = this;
}

void DropTarget::OnDisable() {
  activeDropTargets.Remove(this);
}

std::shared_ptr<DropTarget::Slot> DropTarget::GetClosestSlot(const Vec3& position) const {
  std::shared_ptr<Slot> best;
  float bestDistance = std::numeric_limits<float>::infinity();
  for (const auto& slot : slots) {
    if (!slot || !slot->IsFree()) continue;
    Vec3 d = slot->position() - position;
    // Squared distance orders the same as distance and saves the root. On a tie the earlier slot
    // wins, and null comes back when none is free.
    float distance = glm::dot(d, d);
    if (distance < bestDistance) {
      bestDistance = distance;
      best = slot;
    }
  }
  return best;
}

void DropTarget::DragOver() {
  onDragOver.Invoke();
}

void DropTarget::DragOut() {
  onDragOut.Invoke();
}

void DropTarget::SetSlots(std::vector<std::shared_ptr<Slot>> newSlots) {
  slots = std::move(newSlots);
  // Slots put in after OnEnable need this link too; assigning the list directly would leave them
  // without events.
  for (auto& slot : slots)
    if (slot) slot->dropTarget = this;
}

// --- DragAndDropController ------------------------------------------------------------------------

void DragAndDropController::Bind(engine::Fields& f) {
  f("dragSurface", dragSurface);
  f("camera", camera);
  f("snapWhileDragging", snapWhileDragging);
  f.Field("dragCancelBehaviour", dragCancelBehaviour, kCancelNames);
  f.Field("rotationBehaviour", rotationBehaviour, kRotationNames);
  f("onDragStart", onDragStart.persistentCalls);
  f("onDragEnd", onDragEnd.persistentCalls);
  f("onDragCancel", onDragCancel.persistentCalls);
  f("onDrop", onDrop.persistentCalls);
  f("onChange", onChange.persistentCalls);
}

void DragAndDropController::Start() {
  if (!camera) camera = engine::Camera::main();
  if (!dragSurface) engine::Log::Error("[DragAndDrop] '" + name() + "' has no drag surface");
}

void DragAndDropController::Update() {
  // Comes before the null check so the frame of the press can already drag.
  if (engine::Input::GetMouseButtonDown(0)) TryDragStart();
  if (!currentDraggable) return;
  if (engine::Input::GetMouseButton(0)) TryDrag();
  if (engine::Input::GetMouseButtonUp(0)) TryDrop();
}

engine::Ray DragAndDropController::GetCameraRay() const {
  if (!camera) return engine::Ray(Vec3(0.0f), Vec3(0.0f));  // hits nothing
  return PointerRay(*camera);
}

void DragAndDropController::TryDragStart() {
  engine::Ray ray = GetCameraRay();
  // Takes the first one hit in enabling order, not the one nearest the camera.
  for (Draggable* draggable : Draggable::ActiveDraggables()) {
    engine::RaycastHit hit;
    if (!draggable->collider || !draggable->collider->Raycast(ray, hit, kRayLength)) continue;
    currentDraggable = draggable;
    draggable->StartDrag(rotationBehaviour);
    onDragStart.Invoke();
    onChange.Invoke();
    return;
  }
}

void DragAndDropController::TryDrag() {
  engine::Ray ray = GetCameraRay();
  engine::RaycastHit hit;
  // Off the surface, the object's target and the hovered slot both stay as they were, so a release
  // there still drops into that slot.
  if (!dragSurface || !dragSurface->Raycast(ray, hit, kRayLength)) return;
  currentDraggable->DragTo(hit.point);
  auto best = BestSlot(ray);
  // currentSlot is still the earlier choice here, since Hover updates it afterwards; a newly
  // hovered slot therefore snaps from the next drag frame.
  if (snapWhileDragging && currentSlot) currentDraggable->DragTo(currentSlot->position());
  Hover(best);
}

std::shared_ptr<DropTarget::Slot> DragAndDropController::BestSlot(const engine::Ray& ray) const {
  std::shared_ptr<DropTarget::Slot> best;
  float bestScore = std::numeric_limits<float>::infinity();
  for (DropTarget* target : DropTarget::ActiveDropTargets()) {
    engine::RaycastHit hit;
    if (!target->collider || !target->collider->Raycast(ray, hit, kRayLength)) continue;
    // Each target offers its closest free slot, measured from where the ray hits that target, and
    // the smallest offer wins. Slots 0.3 and 0.5 away score 0.09 and 0.25, so the first is taken.
    // A full target offers nothing.
    auto slot = target->GetClosestSlot(hit.point);
    if (!slot) continue;
    Vec3 d = slot->position() - hit.point;
    float score = glm::dot(d, d);
    if (score < bestScore) {
      bestScore = score;
      best = slot;
    }
  }
  return best;
}

void DragAndDropController::Hover(const std::shared_ptr<DropTarget::Slot>& best) {
  // Hover events mark changes, so resting on one slot stays silent.
  if (best == currentSlot) return;
  DropTarget* oldTarget = currentSlot ? currentSlot->dropTarget.get() : nullptr;
  DropTarget* newTarget = best ? best->dropTarget.get() : nullptr;
  // Moving between two slots of one target raises slot events but no target events.
  if (oldTarget != newTarget) {
    if (oldTarget) oldTarget->DragOut();
    if (newTarget) newTarget->DragOver();
  }
  // The copy keeps the old slot alive for its own event, and currentSlot changes first so slot
  // listeners already see the new one.
  auto old = currentSlot;
  currentSlot = best;
  if (old) old->DragOut();
  if (best) best->DragOver();
}

void DragAndDropController::TryDrop() {
  if (currentSlot) {
    currentDraggable->Drop(currentSlot, rotationBehaviour);
    onDrop.Invoke();
  } else {
    currentDraggable->DragCancel(dragCancelBehaviour);
    onDragCancel.Invoke();
  }
  onDragEnd.Invoke();
  onChange.Invoke();
  // Cleared last, so listeners of the events above can still read what was dragged and where it
  // went.
  currentDraggable.reset();
  currentSlot.reset();
}

// --- Draggable ------------------------------------------------------------------------------------

Draggable::Draggable() {
  // Exposed because the delayed Invoke calls below find it by name.
  Expose("ResetRigidbody", &Draggable::ResetRigidbody);
}

std::vector<Draggable*> Draggable::ActiveDraggables() {
  return activeDraggables.Items();
}

void Draggable::Bind(engine::Fields& f) {
  f("collider", collider);
  f("onDragStart", onDragStart.persistentCalls);
  f("onDragEnd", onDragEnd.persistentCalls);
  f("onDrop", onDrop.persistentCalls);
  f("onDragCancel", onDragCancel.persistentCalls);
}

void Draggable::OnEnable() {
  if (!FindCollider(collider, gameObject())) {
    engine::Log::Warning("No collider found, disabling draggable.");
    SetEnabled(false);
    return;
  }
  activeDraggables.Add(this);
  // Starting with the target at the current pose keeps the object still until something moves it.
  // The initial pose is taken anew on each enable.
  _initialPosition = _targetPosition = transform().position();
  _initialRotation = _targetRotation = transform().rotation();
}

void Draggable::OnDisable() {
  activeDraggables.Remove(this);
}

void Draggable::Update() {
  engine::Rigidbody* body = collider ? collider->attachedRigidbody() : nullptr;
  // A body that is not kinematic belongs to the physics engine, and easing it here would fight the
  // simulation.
  if (body && !body->isKinematic()) return;
  float dt = engine::Time::deltaTime();
  auto& t = transform();
  t.SetPosition(engine::math::SmoothDamp(t.position(), _targetPosition, _velocity, kSmoothTime, kMaxSpeed, dt));
  // Slerp runs from the target back to the current rotation, so the power is the share of the turn
  // still left: 0.05 s leaves half and 0.1 s a quarter, whatever the frame rate.
  t.SetRotation(engine::math::Slerp(_targetRotation, t.rotation(), std::pow(0.5f, dt / kSmoothTime)));
}

void Draggable::StartDrag(RotationBehaviour rotationBehaviour) {
  // Saves the target, not the current position, so an object grabbed in mid-glide returns to where
  // it was heading.
  _lastPosition = _targetPosition;
  _lastRotation = _targetRotation;
  if (rotationBehaviour == RotationBehaviour::OnDragStart) _targetRotation = Quat(1.0f, 0.0f, 0.0f, 0.0f);
  if (collider) {
    // As a trigger the carried object passes through others without pushing them, and a kinematic
    // body is what lets Update move it.
    collider->SetIsTrigger(true);
    if (auto* body = collider->attachedRigidbody()) body->SetIsKinematic(true);
  }
  _leftSlotAtDragStart = _slot != nullptr;
  if (_slot) {
    _previousSlot = _slot;
    // Frees the slot at once, so this object can also hover over the slot it just left.
    LeaveSlot();
  }
}

void Draggable::LeaveSlot() {
  if (!_slot) return;
  // Cleared only if the slot still names this object, so another occupant is not evicted.
  if (_slot->draggable == this) _slot->draggable.reset();
  _slot.reset();
}

void Draggable::Drop(const std::shared_ptr<DropTarget::Slot>& slot, RotationBehaviour rotationBehaviour) {
  if (!slot) return;
  // Any occupant is overwritten without a check, so callers pick a free slot first, as BestSlot
  // and DragCancel do.
  slot->draggable = this;
  _slot = slot;
  _targetPosition = slot->position();
  if (rotationBehaviour == RotationBehaviour::OnDrop) _targetRotation = slot->rotation();
}

void Draggable::DragCancel(DragCancelBehaviour behaviour) {
  switch (behaviour) {
    case DragCancelBehaviour::Physics:
      // Hands the body back to physics right away, from where it was let go.
      ResetRigidbody();
      break;
    case DragCancelBehaviour::LastPosition:
      // The body stays kinematic in this case, so Update can glide it back and hold it there.
      _targetPosition = _lastPosition;
      _targetRotation = _lastRotation;
      // Back into the slot it came from only while that slot is still free; a slot another object
      // has taken since stays with that object, and this one keeps the pose its drag began from.
      if (_previousSlot && _previousSlot->IsFree()) Drop(_previousSlot, RotationBehaviour::None);
      break;
    case DragCancelBehaviour::InitialPosition:
      _targetPosition = _initialPosition;
      _targetRotation = _initialRotation;
      // The wait is two smoothing times of 0.05 s. Releasing the body at once would make Update
      // stop easing it before it had moved back.
      Invoke("ResetRigidbody", 0.1f);
      break;
  }
}

void Draggable::Reset() {
  _targetPosition = _initialPosition;
  _targetRotation = _initialRotation;
  Invoke("ResetRigidbody", 0.1f);
}

void Draggable::ResetRigidbody() {
  if (!collider) return;
  // Reverses the two switches made in StartDrag. Without a rigidbody only the trigger flag
  // changes, and Update goes on easing the object.
  if (auto* body = collider->attachedRigidbody()) body->SetIsKinematic(false);
  collider->SetIsTrigger(false);
}

}  // namespace kivo
