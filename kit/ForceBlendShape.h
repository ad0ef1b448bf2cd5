#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/render/SkinnedMeshRenderer.h"

namespace kivo {

// Holds a face in a fixed expression while `forceIt` is set; cleared, the unaltered face shows instead.
class ForceBlendShape : public engine::Component {
 public:
  void Bind(engine::Fields& f) override;
  void Update() override;

  engine::Ref<engine::SkinnedMeshRenderer> face;
  std::vector<int> val;  // weights 0..100 by blend-shape index
  bool forceIt = false;
  engine::Ref<engine::SkinnedMeshRenderer> faceOr;

 private:
  bool _missingShapeLogged = false;  // a weight past the face's blend shapes is reported once
};

}  // namespace kivo
