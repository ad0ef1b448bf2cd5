#pragma once

#include <memory>
#include <vector>

#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"

namespace engine {

// A renderer of a mesh posed by its blend-shape weights (0..100 each; 100 adds the shape's whole offset).
class SkinnedMeshRenderer final : public Renderer {
 public:
  void Bind(Fields& f) override;

  const std::shared_ptr<Mesh>& sharedMesh() const { return _mesh; }
  void SetSharedMesh(std::shared_ptr<Mesh> mesh) { _mesh = std::move(mesh); }

  // 0 for a shape that was never set.
  float GetBlendShapeWeight(int index) const;
  // Clamped to 0..100. Refused with a log line for an index the mesh has no shape for, or a non-finite weight.
  bool SetBlendShapeWeight(int index, float weight);
  const std::vector<float>& blendShapeWeights() const { return _weights; }

  // Writes the current pose into `target`: the mesh's arrays with every weighted shape's offsets added
  // (normals too, where the shape has them), no blend shapes of its own; `target` keeps its name.
  bool BakeMesh(Mesh& target) const;

 private:
  std::shared_ptr<Mesh> _mesh;
  std::vector<float> _weights;
};

}  // namespace engine
