#pragma once

// The vacuum drivers. The finger's motion moves a target point (`moveTo`, a root object) over the
// floor; the vacuum follows it at `forwardSpeed` while the finger is held, and the target comes back to
// the vacuum when the finger lifts. A finger moving right pushes the target along -z, moving up along +x.
//
//   {"name": "Vacuum", "components": [{"type": "Cleaner.CarpetCleaner", "fields": {"moveTo": "VacuumTarget"}},
//     {"type": "Rigidbody", "fields": {"isKinematic": true}},
//     {"type": "SphereCollider", "fields": {"isTrigger": true, "radius": 0.4}}]}
//   {"name": "Machine", "components": [{"type": "Cleaner.CleanerMachine", "fields": {"moveTo": "MachineTarget",
//     "lookTo": "MachineTarget", "sensitivityX": 12, "sensitivityY": 12, "mobileConst": 0.03}}]}

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/InterfaceRef.h"
#include "platform/engine/Math.h"
#include "platform/physics/Collider.h"

namespace Cleaner {

// A level whose swipe hint the carpet cleaner hides once the vacuum has been moved (the messy-home
// level registers its controller here while it lives).
class SwipeHelpOwner {
 public:
  virtual ~SwipeHelpOwner() = default;
  virtual engine::GameObject* HelpSwipe() const = 0;
};

// Where the target may go while the finger moves it.
struct TargetBounds {
  float minX, maxX, minZ, maxZ;
};

class CarpetCleaner : public engine::Component {
 public:
  static inline engine::InterfaceRef<SwipeHelpOwner> messyHome;

  CarpetCleaner();
  void Bind(engine::Fields& f) override;
  void Start() override;
  void Update() override;
  // The vacuum uncovers a piece of clean carpet (a collider with a sprite mask).
  void OnTriggerEnter(engine::Collider* other);

  engine::Ref<engine::GameObject> moveTo;
  float forwardSpeed = 2.0f;
  float sensitivityX = 12.0f;
  float sensitivityY = 12.0f;
  float androidConst = 0.03f;
  float iosConst = 0.03f;
  float mobileConst = 0.03f;
  engine::Vec3 moveToLastPos{0.0f};
  engine::Vec3 currentPos{0.0f};
  float delayBwtViberation = 0.25f;
  float lastViberate = -1e9f;
  int counter = 0;

 private:
  bool _wasHeld = false;
};

class CleanerMachine : public engine::Component {
 public:
  void Bind(engine::Fields& f) override;
  void Start() override;
  void Update() override;

  engine::Ref<engine::GameObject> moveTo;
  engine::Ref<engine::GameObject> lookTo;
  float forwardSpeed = 2.0f;
  float sensitivityX = 12.0f;
  float sensitivityY = 12.0f;
  float mobileConst = 0.03f;
  engine::Vec3 currentPos{0.0f};

 private:
  bool _wasHeld = false;
};

// The touches' motion of this frame added to a target position: a move beyond one pixel counts, right
// along -z and up along +x, scaled by the frame time, the sensitivities and the platform factor.
engine::Vec3 AddTouchMotion(engine::Vec3 target, float sensitivityX, float sensitivityY, float factor);
// Each axis into its bounds: at or beyond an edge becomes the edge.
engine::Vec3 ClampTarget(engine::Vec3 target, const TargetBounds& bounds);

}  // namespace Cleaner
