/*
 * Stores a blend-shape weight per shape of a mesh and bakes the weighted shapes into another mesh.
 * Loading and SetBlendShapeWeight keep stored weights finite and within 0..100, so BakeMesh reads
 * them without further checks. The weight list may be shorter than the mesh's shape list, and
 * GetBlendShapeWeight answers 0 for the rest.
 */
#include "platform/render/SkinnedMeshRenderer.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Fields.h"
#include "platform/engine/Log.h"

namespace engine {

void SkinnedMeshRenderer::Bind(Fields& f) {
  Renderer::Bind(f);
  f("sharedMesh", _mesh);
  f("blendShapeWeights", _weights);
  // Loaded weights do not pass through SetBlendShapeWeight, so its range is applied here.
  // Finiteness is tested first because clamp would let NaN through.
  if (f.IsReading())
    for (auto& w : _weights) w = std::isfinite(w) ? std::clamp(w, 0.0f, 100.0f) : 0.0f;
}

float SkinnedMeshRenderer::GetBlendShapeWeight(int index) const {
  if (index < 0 || static_cast<size_t>(index) >= _weights.size()) return 0.0f;
  return _weights[static_cast<size_t>(index)];
}

bool SkinnedMeshRenderer::SetBlendShapeWeight(int index, float weight) {
  if (!_mesh || index < 0 || index >= _mesh->blendShapeCount()) {
    Log::Error("[Render] SkinnedMeshRenderer on '" + name() + "': no blend shape " + std::to_string(index));
    return false;
  }
  if (!std::isfinite(weight)) {
    Log::Error("[Render] SkinnedMeshRenderer on '" + name() + "': blend shape weight is not a finite number");
    return false;
  }
  // The list grows on demand: setting index 3 on an empty list makes four weights, the first three
  // 0.
  if (static_cast<size_t>(index) >= _weights.size()) _weights.resize(static_cast<size_t>(index) + 1, 0.0f);
  _weights[static_cast<size_t>(index)] = std::clamp(weight, 0.0f, 100.0f);
  return true;
}

bool SkinnedMeshRenderer::BakeMesh(Mesh& target) const {
  if (!_mesh) return false;
  // Clearing the target's shapes below would destroy the shapes this bake reads.
  if (&target == _mesh.get()) {
    Log::Error("[Render] SkinnedMeshRenderer on '" + name() + "': cannot bake into its own mesh");
    return false;
  }
  target.CopyFrom(*_mesh);
  target.ClearBlendShapes();
  std::vector<Vec3> vertices = _mesh->vertices();
  std::vector<Vec3> normals = _mesh->normals();
  bool normalsMoved = false;
  for (int i = 0; i < _mesh->blendShapeCount(); ++i) {
    // A weight of 50 gives 0.5, so an offset of (0, 2, 0) moves its vertex by (0, 1, 0).
    float w = GetBlendShapeWeight(i) / 100.0f;
    if (w == 0.0f) continue;
    const auto* shape = _mesh->GetBlendShape(i);
    for (size_t v = 0; v < vertices.size(); ++v) vertices[v] += shape->deltaVertices[v] * w;
    if (!shape->deltaNormals.empty() && normals.size() == vertices.size()) {
      for (size_t v = 0; v < normals.size(); ++v) normals[v] += shape->deltaNormals[v] * w;
      normalsMoved = true;
    }
  }
  // Added offsets change a normal's length. One that cancelled to zero stays as it is, since
  // normalizing it would divide by zero.
  if (normalsMoved)
    for (auto& n : normals) n = glm::length(n) > 0.0f ? glm::normalize(n) : n;
  target.SetVertices(std::move(vertices));
  if (normalsMoved) target.SetNormals(std::move(normals));
  target.RecalculateBounds();
  return true;
}

}  // namespace engine
