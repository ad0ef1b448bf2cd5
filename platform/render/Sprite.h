#pragma once

#include <memory>

#include "platform/engine/Asset.h"
#include "platform/engine/Fields.h"
#include "platform/render/Texture2D.h"

namespace engine {

// A picture cut from a texture. As an asset: {"type": "Sprite", "fields": {"texture": "textures/Star",
// "rect": [x, y, width, height], "pivot": [0.5, 0.5], "pixelsPerUnit": 100}}.
class Sprite final : public Asset {
 public:
  void Bind(Fields& f) override {
    f("texture", texture);
    f("rect", rect);
    f("pivot", pivot);
    f("pixelsPerUnit", pixelsPerUnit);
  }

  std::shared_ptr<Texture2D> texture;
  Vec4 rect{0.0f};  // x, y, width, height in pixels
  Vec2 pivot{0.5f};
  float pixelsPerUnit = 100.0f;
};

}  // namespace engine
