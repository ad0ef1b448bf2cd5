#pragma once

#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"

namespace kivo {

// The baby model's girl or boy variant, chosen by the parity of the saved "UltraSound" value
// (even: a girl).
class BabyAvatar : public engine::Component {
 public:
  void Bind(engine::Fields& f) override;
  void Start() override;

  std::vector<engine::Ref<engine::GameObject>> babyGirl;
  engine::Ref<engine::Renderer> rendererBody;
  std::shared_ptr<engine::Material> tShirtMat;
  std::shared_ptr<engine::Material> pantMat;
  int tShirtMatId = 0;
  int pantMatId = 0;
};

}  // namespace kivo
