#include "kit/MaterialCloner.h"

#include "platform/engine/Fields.h"
#include "platform/render/Material.h"

namespace kivo {

void MaterialCloner::Bind(engine::Fields& f) {
  f("fromMesh", fromMesh);
  f("toMesh", toMesh);
  f("updateMat", updateMat);
}

void MaterialCloner::Update() {
  if (!updateMat) return;
  updateMat = false;
  CopyMaterial();
}

// Every property of the source instance, under the target's own name and shader, so the target stays
// the same material to everything that reads it by name.
void MaterialCloner::CopyMaterial() {
  if (!fromMesh || !toMesh) return;
  std::shared_ptr<engine::Material> from = fromMesh->material();
  std::shared_ptr<engine::Material> to = toMesh->material();
  if (!from || !to) return;
  std::shared_ptr<engine::Material> copy = from->Copy();
  copy->SetName(to->name());
  copy->SetShader(to->shader());
  copy->SetTexture(engine::Material::kMainTex, from->GetTexture(engine::Material::kMainTex));
  toMesh->SetMaterial(std::move(copy));
}

}  // namespace kivo
