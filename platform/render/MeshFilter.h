#pragma once

#include <memory>

#include "platform/engine/Component.h"
#include "platform/render/Mesh.h"

namespace engine {

// Holds the mesh an object shows. mesh() answers this object's own copy, made on first use.
class MeshFilter final : public Component {
 public:
  void Bind(Fields& f) override;
  bool IsBehaviour() const override { return false; }

  const std::shared_ptr<Mesh>& sharedMesh() const { return _mesh; }
  void SetSharedMesh(std::shared_ptr<Mesh> mesh) {
    _mesh = std::move(mesh);
    _owned = false;
  }
  std::shared_ptr<Mesh> mesh();
  void SetMesh(std::shared_ptr<Mesh> mesh) {
    _mesh = std::move(mesh);
    _owned = true;
  }

 private:
  std::shared_ptr<Mesh> _mesh;
  bool _owned = false;
};

}  // namespace engine
