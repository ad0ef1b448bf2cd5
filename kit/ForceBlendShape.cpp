/*
 * Swaps between two faces and, while forced, writes the fixed weights every frame, so they replace
 * values set earlier in that frame. Showing `face` again is left to other code, as forcing only
 * writes weights.
 */
#include "kit/ForceBlendShape.h"

#include <string>
#include <utility>

#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/render/Mesh.h"

namespace kivo {

void ForceBlendShape::Bind(engine::Fields& f) {
  f("face", face);
  f("val", val);
  f("forceIt", forceIt);
  f("faceOr", faceOr);
}

void ForceBlendShape::Update() {
  if (!forceIt) {
    if (faceOr) faceOr->gameObject().SetActive(true);
    if (face) face->gameObject().SetActive(false);
    return;
  }
  if (!face) return;
  const int shapes = face->sharedMesh() ? face->sharedMesh()->blendShapeCount() : 0;
  for (size_t i = 0; i < val.size(); ++i) {
    const int index = static_cast<int>(i);
    if (index >= shapes) {
      // The exchange returns the old flag while setting it, so the error appears once although
      // this runs each frame. Weights below the missing index have already been applied.
      if (!std::exchange(_missingShapeLogged, true))
        engine::Log::Error("[ForceBlendShape] '" + face->name() + "' has " + std::to_string(shapes) +
                           " blend shapes; the weights from index " + std::to_string(index) + " on are skipped");
      break;
    }
    face->SetBlendShapeWeight(index, static_cast<float>(val[i]));
  }
}

}  // namespace kivo
