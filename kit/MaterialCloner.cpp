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

// Into the target's own first material instance, which painters and outline switches keep holding.
void MaterialCloner::CopyMaterial() {
  if (!fromMesh || !toMesh) return;
  std::shared_ptr<engine::Material> from = fromMesh->material();
  std::shared_ptr<engine::Material> to = toMesh->material();
  if (!from || !to) return;
  to->CopyPropertiesFromMaterial(*from);
  to->SetTexture(engine::Material::kMainTex, from->GetTexture(engine::Material::kMainTex));
}

}  // namespace kivo
