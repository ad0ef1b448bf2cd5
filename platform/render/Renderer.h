#pragma once

#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/render/Material.h"

namespace engine {

// What every renderer has: its materials and its sorting order. Nothing is drawn.
// The shared materials are the assets themselves; materials() answers per-instance copies, made on
// first use (keeping their names) and owned by this renderer from then on.
class Renderer : public Component {
 public:
  void Bind(Fields& f) override;
  bool IsBehaviour() const override { return false; }

  const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return _materials; }
  void SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials);
  // The first shared material, or none.
  std::shared_ptr<Material> sharedMaterial() const;
  void SetSharedMaterial(std::shared_ptr<Material> material);

  const std::vector<std::shared_ptr<Material>>& materials();
  // Takes the list as this renderer's own (no further copies are made of it).
  void SetMaterials(std::vector<std::shared_ptr<Material>> materials);
  std::shared_ptr<Material> material();
  void SetMaterial(std::shared_ptr<Material> material);

  int sortingOrder() const { return _sortingOrder; }
  void SetSortingOrder(int order) { _sortingOrder = order; }

 private:
  std::vector<std::shared_ptr<Material>> _materials;
  std::vector<bool> _owned;  // per slot: the material is this renderer's own copy
  int _sortingOrder = 0;
};

class MeshRenderer final : public Renderer {};

}  // namespace engine
