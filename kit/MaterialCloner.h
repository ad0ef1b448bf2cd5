#pragma once

#include "platform/engine/Component.h"
#include "platform/render/Renderer.h"

namespace kivo {

// Copies every property of one renderer's first material into another's, once per setting of `updateMat`.
class MaterialCloner : public engine::Component {
 public:
  void Bind(engine::Fields& f) override;
  void Update() override;

  engine::Ref<engine::MeshRenderer> fromMesh;
  engine::Ref<engine::MeshRenderer> toMesh;
  bool updateMat = false;

 private:
  void CopyMaterial();
};

}  // namespace kivo
