#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

namespace UltraSound {

// The touch-driven fetus view: while the finger is down the fetus shows, turned by where the probe stands
// against a fixed point; it works only while its controller object is active.
class FetusController : public engine::Component {
 public:
  void Bind(engine::Fields& f) override;
  void Update() override;

  float rotationVal_x = 0.0f;
  float rotationVal_y = 0.0f;
  float rotationVal_z = 0.0f;
  float maxValue_y = 0.0f;
  engine::Ref<engine::GameObject> pivot;
  engine::Ref<engine::GameObject> moveTo;
  engine::Ref<engine::GameObject> fetus;
  engine::Ref<engine::GameObject> controller_;
};

}  // namespace UltraSound
