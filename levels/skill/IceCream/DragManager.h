#pragma once

#include <memory>

#include "kit/MeshDeformer.h"
#include "platform/engine/Component.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"

namespace IceCream {

// The other scooping input: the ball hangs under the finger at a fixed height while it grows, and flies
// to the bowl by itself on release. With the mouse input in use it only holds the point the dig follows.
class DragManager : public engine::Component {
 public:
  DragManager();
  void Bind(engine::Fields& f) override;
  void Update() override;
  void StopDrag();

  engine::Ref<engine::GameObject> iceBall;
  bool startDrag = false;
  engine::Ref<engine::Camera> cam;
  engine::Ref<engine::GameObject> dragPoint;
  engine::Ref<engine::GameObject> dragObject;
  float multiplier = 1.0f;
  float radius = 0.5f;
  float constY = 1.0f;
  float scoopSize = 1.0f;
  engine::Ref<kivo::MeshDeformer> currentMeshDeformer;
  engine::RaycastHit hit;
  std::shared_ptr<engine::Material> currentMat;

 private:
  engine::Vec3 PointerWorldPoint() const;
  void Press();
  void Hold();
  void Release();
};

}  // namespace IceCream
