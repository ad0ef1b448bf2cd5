/*
 * Shows the fetus on a press, hides it on release, and sets its angles each frame from the offset
 * between two objects.
 */
#include "levels/skill/UltraSound/FetusController.h"

#include "levels/skill/Common/SkillTemplate.h"
#include "platform/input/Input.h"

namespace UltraSound {

void FetusController::Bind(engine::Fields& f) {
  f("rotationVal_x", rotationVal_x);
  f("rotationVal_y", rotationVal_y);
  f("rotationVal_z", rotationVal_z);
  f("maxValue_y", maxValue_y);
  f("pivot", pivot);
  f("moveTo", moveTo);
  f("fetus", fetus);
  f("controller_", controller_);
}

void FetusController::Update() {
  // While the controller object is inactive, the fetus keeps its last visibility and angles.
  if (!controller_ || !controller_->activeInHierarchy()) return;
  if (engine::Input::GetMouseButton(0)) kivo::skill::Show(fetus);
  if (engine::Input::GetMouseButtonUp(0)) kivo::skill::Hide(fetus);
  if (!fetus || !pivot || !moveTo) return;
  // Both positions are local, so their difference fits only objects placed in the same parent
  // space.
  const engine::Vec3 p = pivot->transform().localPosition();
  const engine::Vec3 m = moveTo->transform().localPosition();
  // An offset along z turns it about x, and one along x about z: 0.5 times a rotationVal_x of 40
  // gives 20. The y angle ignores the probe.
  fetus->transform().SetLocalEulerAngles(
      {(p.z - m.z) * rotationVal_x, rotationVal_y * maxValue_y, (p.x - m.x) * rotationVal_z});
}

}  // namespace UltraSound
