/*
 * Switches an outline on and off by writing one float property, the full width or zero, into the
 * listed material slots of a renderer; the start applies zero.
 */
#include "kit/OutlineController.h"

namespace kivo {

OutlineController::OutlineController() {
  Expose("EnableOutline", &OutlineController::EnableOutline);
  Expose("DisableOutline", &OutlineController::DisableOutline);
}

void OutlineController::Bind(engine::Fields& f) {
  f("listOfOutlineData", listOfOutlineData);
  f("maxOutline", maxOutline);
  f("ren", ren);
}

void OutlineController::Start() {
  DisableOutline();
}

void OutlineController::EnableOutline() {
  SetWidth(maxOutline);
}

void OutlineController::DisableOutline() {
  SetWidth(0.0f);
}

void OutlineController::SetWidth(float width) {
  if (!ren) return;
  const auto& materials = ren->materials();
  for (const OutlineData& entry : listOfOutlineData) {
    // Slots outside the renderer's list are skipped: with two materials, 0 and 1 pass while -1 and
    // 2 do not.
    if (entry.materialIndex < 0 || static_cast<size_t>(entry.materialIndex) >= materials.size()) continue;
    if (const auto& m = materials[static_cast<size_t>(entry.materialIndex)]) m->SetFloat(kOutlineWidth, width);
  }
}

}  // namespace kivo
