#pragma once

#include <memory>
#include <string>

#include "platform/engine/Component.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"
#include "platform/ui/RectTransform.h"

namespace engine {

class Canvas;

// Something a canvas shows: a colour and whether the pointer can hit it. Nothing is drawn.
// Scene fields: color, raycastTarget.
class Graphic : public Component {
 public:
  void Bind(Fields& f) override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  const Color& color() const { return _color; }
  void SetColor(const Color& c) { _color = c; }
  bool raycastTarget() const { return _raycastTarget; }
  void SetRaycastTarget(bool on) { _raycastTarget = on; }

  RectTransform* rectTransform() const;
  // The nearest canvas above (or on) this element; none outside a canvas.
  Canvas* canvas() const;
  // Whether a screen point falls inside the element's rect (see RectTransform::ContainsScreenPoint); the
  // rect's place on the screen is kept until it moves.
  bool ContainsScreenPoint(const Vec2& screenPoint);

 protected:
  Color _color = Color::White();
  bool _raycastTarget = true;

 private:
  struct ScreenBox {
    uint64_t worldVersion = 0;
    uint64_t rectVersion = 0;
    bool known = false;
    bool axisAligned = false;
    Vec2 min{0.0f}, max{0.0f};
  };
  ScreenBox _box;
  friend class EventSystem;
  int64_t _registryIndex = -1;  // place among the event system's graphics
};

// Scene fields: sprite (a Sprite asset path), color, raycastTarget, type ("Simple", "Sliced", "Tiled",
// "Filled"), fillMethod ("Horizontal", "Vertical", "Radial90", "Radial180", "Radial360"), fillOrigin,
// fillClockwise, fillAmount (0..1), preserveAspect.
class Image : public Graphic {
 public:
  enum class Type { Simple, Sliced, Tiled, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

  void Bind(Fields& f) override;

  const std::shared_ptr<Sprite>& sprite() const { return _sprite; }
  void SetSprite(std::shared_ptr<Sprite> sprite) { _sprite = std::move(sprite); }
  Type type() const { return _type; }
  void SetType(Type t) { _type = t; }
  FillMethod fillMethod() const { return _fillMethod; }
  void SetFillMethod(FillMethod m) { _fillMethod = m; }
  float fillAmount() const { return _fillAmount; }
  // Clamped to 0..1.
  void SetFillAmount(float amount);
  // The rect takes the sprite's size in pixels; nothing without a sprite.
  void SetNativeSize();

 private:
  std::shared_ptr<Sprite> _sprite;
  Type _type = Type::Simple;
  FillMethod _fillMethod = FillMethod::Radial360;
  int _fillOrigin = 0;
  bool _fillClockwise = true;
  float _fillAmount = 1.0f;
  bool _preserveAspect = false;
};

// Scene fields: texture (a texture asset path), uvRect [x, y, width, height], color, raycastTarget.
class RawImage : public Graphic {
 public:
  void Bind(Fields& f) override;

  const std::shared_ptr<Texture>& texture() const { return _texture; }
  void SetTexture(std::shared_ptr<Texture> texture) { _texture = std::move(texture); }
  const Vec4& uvRect() const { return _uvRect; }
  void SetUvRect(const Vec4& r) { _uvRect = r; }
  void SetNativeSize();

 private:
  std::shared_ptr<Texture> _texture;
  Vec4 _uvRect{0.0f, 0.0f, 1.0f, 1.0f};
};

// Scene fields: text, fontSize, color, raycastTarget.
class Text : public Graphic {
 public:
  void Bind(Fields& f) override;

  const std::string& text() const { return _text; }
  void SetText(std::string_view text) { _text = text; }
  int fontSize() const { return _fontSize; }
  void SetFontSize(int size) { _fontSize = size; }

 private:
  std::string _text;
  int _fontSize = 14;
};

}  // namespace engine
