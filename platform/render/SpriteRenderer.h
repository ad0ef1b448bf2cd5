/*
 * Holds a sprite, its tint and its mask mode as plain state on top of what Renderer keeps. Bind
 * reads or writes them after the base class's fields. SpriteMask::Shows consults the mask mode to
 * decide whether the sprite is visible at a point.
 */
#pragma once

#include <memory>
#include <string_view>

#include "platform/engine/Fields.h"
#include "platform/render/Renderer.h"
#include "platform/render/Sprite.h"

namespace engine {

// Scene fields: sprite, color, maskInteraction ("None", "VisibleInsideMask", "VisibleOutsideMask"),
// sortingOrder, sharedMaterials.
class SpriteRenderer final : public Renderer {
 public:
  enum class MaskInteraction { None, VisibleInsideMask, VisibleOutsideMask };

  void Bind(Fields& f) override {
    // The names stand in the order of MaskInteraction's values. A new value needs its name at the
    // same position here, or scenes would load the wrong mode.
    static constexpr std::string_view kInteractions[] = {"None", "VisibleInsideMask", "VisibleOutsideMask"};
    Renderer::Bind(f);
    f("sprite", _sprite);
    f("color", _color);
    f.Field("maskInteraction", _maskInteraction, kInteractions);
  }

  const std::shared_ptr<Sprite>& sprite() const { return _sprite; }
  void SetSprite(std::shared_ptr<Sprite> sprite) { _sprite = std::move(sprite); }
  const Color& color() const { return _color; }
  void SetColor(const Color& color) { _color = color; }
  MaskInteraction maskInteraction() const { return _maskInteraction; }
  void SetMaskInteraction(MaskInteraction m) { _maskInteraction = m; }

 private:
  std::shared_ptr<Sprite> _sprite;
  Color _color = Color::White();
  MaskInteraction _maskInteraction = MaskInteraction::None;
};

}  // namespace engine
