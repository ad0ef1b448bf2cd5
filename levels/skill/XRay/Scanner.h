#pragma once

#include "platform/anim/Animator.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/render/Camera.h"

// The X-ray level's scene parts: the walking mother, the draggable device with its trigger, and the
// hidden things it finds.

// The mother: while `moveForScanning` is set (by the scene) she walks to the scanning point, then faces
// the look point and tells the level she has arrived.
class XRayChar : public engine::Component {
 public:
  void Bind(engine::Fields& f) override;
  void Start() override;
  void Update() override;

  engine::Ref<engine::Animator> anim;
  bool moveForScanning = false;
  engine::Ref<engine::GameObject> pointOfScanning;
  engine::Ref<engine::GameObject> scanLookPoint;
  float forwardSpeed = 2.0f;

 private:
  void Face(const engine::GameObject& point);
};

// Something the drag manager can carry; told when the finger lets go.
class DragableObject : public engine::Component {
 public:
  virtual void ResetMe() = 0;
};

// The X-ray device: a press on it hands it to the drag manager; dropped, it stays where it is.
class XRayObj : public DragableObject, public engine::ColliderPointerHandler {
 public:
  void Bind(engine::Fields& f) override;
  void Update() override;
  void OnMouseDown() override;
  void ResetMe() override {}

  bool scaleTo = false;
  bool useScale = true;
  float maxScaleValue = 37.0f;
};

// Carries the registered draggable under the finger through a drag point.
class DragManager : public engine::Component {
 public:
  static inline engine::Ref<DragManager> instance;

  void Bind(engine::Fields& f) override;
  void Awake() override { instance = this; }
  void Update() override;
  void DragMe(DragableObject* object) { dragObject = object; }

  engine::Ref<engine::Camera> cam;
  engine::Ref<engine::GameObject> dragPoint;
  engine::Ref<DragableObject> dragObject;
  bool startDrag = false;
  float multiplier = 37.84922f;
};

// The device's trigger: the first touch of each hidden thing is a detection.
class XRayCollider : public engine::Component {
 public:
  XRayCollider();
  void OnTriggerEnter(engine::Collider* other);
  void OnCollisionEnter(engine::Collision* collision);
};

// A hidden thing with its marker.
class DetectableObject : public engine::Component {
 public:
  void Bind(engine::Fields& f) override;
  engine::Ref<engine::GameObject> arrow;
};

// Shows its indicator from a clip event and reports the detection to the level.
class HiddenScanner : public engine::Component {
 public:
  HiddenScanner();
  void Bind(engine::Fields& f) override;
  void LoadIndicator();
  engine::Ref<engine::GameObject> indicator;
};
