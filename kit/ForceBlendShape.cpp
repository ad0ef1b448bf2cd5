#include "kit/ForceBlendShape.h"

#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"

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
  for (size_t i = 0; i < val.size(); ++i) face->SetBlendShapeWeight(static_cast<int>(i), static_cast<float>(val[i]));
}

}  // namespace kivo
