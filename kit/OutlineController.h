#pragma once

#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Fields.h"
#include "platform/render/Renderer.h"

namespace kivo {

struct OutlineData {
  int materialIndex = 0;  // a material slot of the renderer
  void Bind(engine::Fields& f) { f("materialIndex", materialIndex); }
};

// Outlines on chosen material slots of one renderer; off when the scene starts.
class OutlineController : public engine::Component {
 public:
  static constexpr std::string_view kOutlineWidth = "_OutlineWidth";

  OutlineController();
  void Bind(engine::Fields& f) override;
  void Start() override;

  void EnableOutline();
  void DisableOutline();

  std::vector<OutlineData> listOfOutlineData;
  float maxOutline = 0.0f;
  engine::Ref<engine::Renderer> ren;

 private:
  void SetWidth(float width);
};

}  // namespace kivo
