#pragma once

#include <memory>

#include "kit/MeshDeformer.h"
#include "levels/skill/Common/SkillTemplate.h"
#include "platform/engine/Component.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/Physics.h"
#include "platform/render/Material.h"

namespace IceCream {

class DragManager;
class IceCreemBall;

// The scooping input: a press makes a ball, dragging over the tub digs into it and grows the ball, and
// a release sends a big enough ball flying to the drop point above the bowl.
class MouseBehaviour : public engine::Component {
 public:
  // The finger is over the tub.
  static inline bool testIt = false;

  MouseBehaviour();
  void Bind(engine::Fields& f) override;
  void Update() override;

  void DropToBowl();
  void UpdateHandleDrop();

  float radius = 0.5f;
  engine::Ref<engine::GameObject> iceBall;
  engine::Ref<engine::GameObject> iceCreemBall;
  std::shared_ptr<engine::Material> iceCreemMat;
  std::shared_ptr<engine::Material> currentMat;
  engine::Ref<DragManager> dragManager;
  engine::Ref<engine::GameObject> deformerObj;
  bool startTest = false;
  engine::RaycastHit lastRayHit;
  engine::Ref<IceCreemBall> currentIceCreamBall;
  engine::Ref<kivo::MeshDeformer> lastMeshDeformer;
  float delayBetweenViberate = 0.0f;
  float lastViberateTime = kivo::skill::kNeverPulsed;
  float speed = 0.0f;
  bool dropIt = true;
  engine::Vec3 lastHit{0.0f};

 private:
  bool RayFromPointer(engine::RaycastHit& hit) const;
  void Press();
  void FollowDigCentre();
  void Dig();
  void DigAt(const engine::RaycastHit& hit);
};

}  // namespace IceCream
