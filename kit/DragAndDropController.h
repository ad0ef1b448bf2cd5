#pragma once

// Drag and drop: the scene's drag driver (DragAndDropController), the objects it picks up (Draggable)
// and the places that take them (DropTarget, each with one or more slots). The kit judges nothing;
// puzzle controllers listen to the driver's events. A scene sets it up like this:
//
//   {"name": "DragDrop", "components": [{"type": "DragAndDropController", "fields": {
//       "dragSurface": "Table", "camera": "Main Camera", "snapWhileDragging": true,
//       "dragCancelBehaviour": "LastPosition", "rotationBehaviour": "OnDrop",
//       "onDrop": [{"target": "GameManager", "method": "PieceDropped"}]}}]}
//   {"name": "Cup", "components": [{"type": "BoxCollider"}, {"type": "Draggable"}]}
//   {"name": "Tray", "components": [{"type": "BoxCollider", "fields": {"isTrigger": true}},
//       {"type": "DropTarget", "fields": {"slots": [{"transform": "Tray/Left"}, {"transform": "Tray/Right"}]}}]}

#include <memory>
#include <string_view>
#include <vector>

#include "kit/ActiveList.h"
#include "platform/engine/Component.h"
#include "platform/engine/Fields.h"
#include "platform/engine/Math.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/Ray.h"
#include "platform/ui/SceneEvent.h"

namespace kivo {

class Draggable;

// A place that accepts dragged objects, with its slots.
class DropTarget : public engine::Component {
 public:
  // One position inside a drop target; free while no live draggable occupies it.
  class Slot : public std::enable_shared_from_this<Slot> {
   public:
    void Bind(engine::Fields& f);
    bool IsFree() const { return !draggable; }
    engine::Vec3 position() const;
    engine::Quat rotation() const;
    void DragOver();
    void DragOut();

    engine::Ref<engine::Transform> transform;
    engine::Ref<Draggable> draggable;
    engine::Ref<DropTarget> dropTarget;
  };
  using SlotEvent = engine::SceneEvent<std::shared_ptr<Slot>>;

  // Every enabled drop target, in enable order.
  static std::vector<DropTarget*> ActiveDropTargets();

  void Bind(engine::Fields& f) override;
  void OnEnable() override;
  void OnDisable() override;

  // The free slot nearest to `position`; none when every slot is taken. Ties keep the earlier slot.
  std::shared_ptr<Slot> GetClosestSlot(const engine::Vec3& position) const;
  void DragOver();
  void DragOut();
  // Replaces the slots (targets built at run time); each slot is told its target.
  void SetSlots(std::vector<std::shared_ptr<Slot>> newSlots);

  std::vector<std::shared_ptr<Slot>> slots;
  engine::Ref<engine::Collider> collider;
  engine::SceneEvent<> onDragOver{"onDragOver"};
  engine::SceneEvent<> onDragOut{"onDragOut"};
  SlotEvent onDragOverSlot{"onDragOverSlot"};
  SlotEvent onDragOutSlot{"onDragOutSlot"};
  engine::SceneEvent<> onDrop{"onDrop"};
  engine::SceneEvent<> onChange{"onChange"};

 private:
  static inline ActiveList<DropTarget> activeDropTargets;
};

// The scene's drag driver: reads the primary pointer and runs one drag at a time.
class DragAndDropController : public engine::Component {
 public:
  enum class DragCancelBehaviour { Physics = 0, LastPosition = 1, InitialPosition = 2 };
  enum class RotationBehaviour { None = 0, OnDrop = 1, OnDragStart = 2 };

  void Bind(engine::Fields& f) override;
  void Start() override;
  void Update() override;

  engine::Ray GetCameraRay() const;
  void TryDragStart();
  void TryDrag();
  void TryDrop();

  engine::Ref<engine::Collider> dragSurface;
  engine::Ref<engine::Camera> camera;
  engine::Ref<Draggable> currentDraggable;
  std::shared_ptr<DropTarget::Slot> currentSlot;
  bool snapWhileDragging = false;
  DragCancelBehaviour dragCancelBehaviour = DragCancelBehaviour::Physics;
  RotationBehaviour rotationBehaviour = RotationBehaviour::None;
  engine::SceneEvent<> onDragStart{"onDragStart"};
  engine::SceneEvent<> onDragEnd{"onDragEnd"};
  engine::SceneEvent<> onDragCancel{"onDragCancel"};
  engine::SceneEvent<> onDrop{"onDrop"};
  engine::SceneEvent<> onChange{"onChange"};

 private:
  std::shared_ptr<DropTarget::Slot> BestSlot(const engine::Ray& ray) const;
  void Hover(const std::shared_ptr<DropTarget::Slot>& best);
};

// An object the player can pick up; it glides to its target pose while no dynamic body moves it.
class Draggable : public engine::Component {
 public:
  using RotationBehaviour = DragAndDropController::RotationBehaviour;
  using DragCancelBehaviour = DragAndDropController::DragCancelBehaviour;

  // Every enabled draggable, in enable order.
  static std::vector<Draggable*> ActiveDraggables();

  Draggable();
  void Bind(engine::Fields& f) override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  void StartDrag(RotationBehaviour rotationBehaviour);
  void Drop(const std::shared_ptr<DropTarget::Slot>& slot, RotationBehaviour rotationBehaviour);
  void DragCancel(DragCancelBehaviour behaviour);
  void Reset();
  void ResetRigidbody();
  void DragTo(const engine::Vec3& position) { _targetPosition = position; }

  const std::shared_ptr<DropTarget::Slot>& Slot() const { return _slot; }
  // Whether the last drag took the object out of a slot (the tap mode of the pair puzzle asks).
  bool leftSlotAtDragStart() const { return _leftSlotAtDragStart; }
  // Leaves its slot without a drag: both ends of the relation are cleared.
  void LeaveSlot();
  const engine::Vec3& targetPosition() const { return _targetPosition; }

  engine::Ref<engine::Collider> collider;
  engine::SceneEvent<> onDragStart{"onDragStart"};
  engine::SceneEvent<> onDragEnd{"onDragEnd"};
  engine::SceneEvent<> onDrop{"onDrop"};
  engine::SceneEvent<> onDragCancel{"onDragCancel"};

 private:
  static inline ActiveList<Draggable> activeDraggables;

  engine::Vec3 _targetPosition{0.0f};
  engine::Quat _targetRotation{1.0f, 0.0f, 0.0f, 0.0f};
  engine::Vec3 _initialPosition{0.0f};
  engine::Quat _initialRotation{1.0f, 0.0f, 0.0f, 0.0f};
  engine::Vec3 _lastPosition{0.0f};
  engine::Quat _lastRotation{1.0f, 0.0f, 0.0f, 0.0f};
  engine::Vec3 _velocity{0.0f};
  std::shared_ptr<DropTarget::Slot> _slot;
  std::shared_ptr<DropTarget::Slot> _previousSlot;
  bool _leftSlotAtDragStart = false;
};

}  // namespace kivo
