/*
 * Holds the material slots with a parallel list of flags telling which slots are this renderer's
 * own. The shared setters and reading fields clear the flags; materials() copies what is not yet
 * owned, so changes made through it stay with this object.
 */
#include "platform/render/Renderer.h"

#include "platform/engine/Fields.h"

namespace engine {

void Renderer::Bind(Fields& f) {
  f("sharedMaterials", _materials);
  f("sortingOrder", _sortingOrder);
  if (f.IsReading()) _owned.assign(_materials.size(), false);
}

void Renderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
  _materials = std::move(materials);
  _owned.assign(_materials.size(), false);
}

std::shared_ptr<Material> Renderer::sharedMaterial() const {
  return _materials.empty() ? nullptr : _materials[0];
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
  if (_materials.empty()) {
    _materials.push_back(std::move(material));
    _owned.push_back(false);
  } else {
    _materials[0] = std::move(material);
    _owned[0] = false;
  }
}

const std::vector<std::shared_ptr<Material>>& Renderer::materials() {
  _owned.resize(_materials.size(), false);
  for (size_t i = 0; i < _materials.size(); ++i) {
    // Owned slots are not copied twice, and an empty slot stays unowned.
    if (_owned[i] || !_materials[i]) continue;
    _materials[i] = _materials[i]->Copy();
    _owned[i] = true;
  }
  return _materials;
}

void Renderer::SetMaterials(std::vector<std::shared_ptr<Material>> materials) {
  _materials = std::move(materials);
  _owned.assign(_materials.size(), true);
}

std::shared_ptr<Material> Renderer::material() {
  // This copies the materials of every slot, not just the first.
  const auto& list = materials();
  return list.empty() ? nullptr : list[0];
}

void Renderer::SetMaterial(std::shared_ptr<Material> material) {
  SetSharedMaterial(std::move(material));
  // Slot 0 exists by now even if the list was empty. Marked as owned, the given material is used
  // without a copy.
  _owned[0] = true;
}

}  // namespace engine
