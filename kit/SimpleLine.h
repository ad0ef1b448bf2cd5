#pragma once

// A flat mesh for a 2D polyline with a width, round joins and round caps, in the object's local x/y
// plane, coloured through its material. A scene (or a level while the player drags) sets it up:
//
//   {"type": "SimpleLine", "fields": {"_points": [[0, 0], [1, 0.5]], "_width": 0.08, "_capCount": 5,
//       "_material": "materials/Crayon", "_color": [0.9, 0.2, 0.3, 1]}}
// It adds its own mesh filter and mesh renderer when the object has none.

#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/Renderer.h"

namespace kivo {

class SimpleLine : public engine::Component {
 public:
  void Bind(engine::Fields& f) override;
  void OnEnable() override;

  const std::vector<engine::Vec2>& points() const { return _points; }
  void SetPoints(std::vector<engine::Vec2> points);
  float width() const { return _width; }
  void SetWidth(float width);
  int capCount() const { return _capCount; }
  void SetCapCount(int count);
  const engine::Color& color() const { return _color; }
  void SetColor(const engine::Color& color);
  // The material set by the caller, else the line's default one.
  std::shared_ptr<engine::Material> material();
  void SetMaterial(std::shared_ptr<engine::Material> material);
  // The mesh filter's mesh; an empty one is made when it has none.
  std::shared_ptr<engine::Mesh> mesh();
  engine::MeshFilter& meshFilter();
  engine::MeshRenderer& meshRenderer();

  // Rebuilds the mesh and applies material and colour.
  void Render();
  void UpdateMesh();
  void UpdateMaterial();
  void UpdateColor();
  void Setup() {}

  template <typename T>
  T& GetOrAddComponent() {
    if (auto* existing = gameObject().GetComponent<T>()) return *existing;
    return gameObject().AddComponent<T>();
  }

  // The triangle corners of a polyline before equal corners are shared (three per triangle, z = 0).
  static std::vector<engine::Vec3> Triangles(const std::vector<engine::Vec2>& points, float width, int capCount);

 private:
  std::vector<engine::Vec2> _points;
  float _width = 0.05f;
  int _capCount = 5;
  std::shared_ptr<engine::Material> _material;
  engine::Color _color{0.0f, 0.0f, 0.0f, 0.0f};
  std::shared_ptr<engine::Mesh> _mesh;
  engine::Ref<engine::MeshFilter> _meshFilter;
  engine::Ref<engine::MeshRenderer> _meshRenderer;
  std::shared_ptr<engine::Material> _defaultMaterial;
};

}  // namespace kivo
