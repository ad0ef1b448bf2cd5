/*
 * Picks the model's variant once at start: the listed objects are shown or hidden, and for a girl
 * two of the body's materials are replaced.
 */
#include "kit/BabyAvatar.h"

#include "platform/engine/Fields.h"
#include "platform/prefs/PlayerPrefs.h"

namespace kivo {

namespace {
void PutInSlot(std::vector<std::shared_ptr<engine::Material>>& list, int slot,
               const std::shared_ptr<engine::Material>& material) {
  // An index outside the list is ignored, leaving the materials as they are.
  if (slot >= 0 && static_cast<size_t>(slot) < list.size()) list[static_cast<size_t>(slot)] = material;
}
}  // namespace

void BabyAvatar::Bind(engine::Fields& f) {
  f("babyGirl", babyGirl);
  f("rendererBody", rendererBody);
  f("tShirtMat", tShirtMat);
  f("pantMat", pantMat);
  f("tShirtMatId", tShirtMatId);
  f("pantMatId", pantMatId);
}

void BabyAvatar::Start() {
  // With nothing saved the value is 0, which gives a girl.
  const bool girl = engine::PlayerPrefs::GetInt("UltraSound", 0) % 2 == 0;
  for (const auto& o : babyGirl)
    if (o) o->SetActive(girl);
  if (!girl || !rendererBody) return;
  // Edited as a list, then set back whole, so other slots keep their materials.
  std::vector<std::shared_ptr<engine::Material>> list = rendererBody->materials();
  PutInSlot(list, tShirtMatId, tShirtMat);
  PutInSlot(list, pantMatId, pantMat);
  rendererBody->SetMaterials(std::move(list));
}

}  // namespace kivo
