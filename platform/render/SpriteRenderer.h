#pragma once

#include <memory>

#include "platform/engine/Fields.h"
#include "platform/render/Renderer.h"
#include "platform/render/Sprite.h"

namespace engine {

class SpriteRenderer final : public Renderer {
 public:
  void Bind(Fields& f) override {
    Renderer::Bind(f);
    f("sprite", _sprite);
    f("color", _color);
  }

  const std::shared_ptr<Sprite>& sprite() const { return _sprite; }
  void SetSprite(std::shared_ptr<Sprite> sprite) { _sprite = std::move(sprite); }
  const Color& color() const { return _color; }
  void SetColor(const Color& color) { _color = color; }

 private:
  std::shared_ptr<Sprite> _sprite;
  Color _color = Color::White();
};

}  // namespace engine
