#include "platform/ui/Graphic.h"

#include <algorithm>

#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Canvas.h"

namespace engine {
namespace {
constexpr std::string_view kImageTypes[] = {"Simple", "Sliced", "Tiled", "Filled"};
constexpr std::string_view kFillMethods[] = {"Horizontal", "Vertical", "Radial90", "Radial180", "Radial360"};

void SetNativeSizeOf(RectTransform* rt, const Vec2& size) {
  if (!rt) return;
  rt->SetAnchorMax(rt->anchorMin());
  rt->SetSizeDelta(size);
}
}  // namespace

void Graphic::Bind(Fields& f) {
  f("color", _color);
  f("raycastTarget", _raycastTarget);
}

void Graphic::Awake() {
  RequireRectTransform(gameObject());
}

RectTransform* Graphic::rectTransform() const {
  return dynamic_cast<RectTransform*>(&transform());
}

Canvas* Graphic::canvas() const {
  for (const GameObject* o = &gameObject(); o; o = o->parent())
    if (auto* c = o->GetComponent<Canvas>()) return c;
  return nullptr;
}

void Image::Bind(Fields& f) {
  Graphic::Bind(f);
  f("sprite", _sprite);
  f.Field("type", _type, kImageTypes);
  f.Field("fillMethod", _fillMethod, kFillMethods);
  f("fillOrigin", _fillOrigin);
  f("fillClockwise", _fillClockwise);
  f("fillAmount", _fillAmount);
  f("preserveAspect", _preserveAspect);
  if (f.IsReading()) SetFillAmount(_fillAmount);
}

// NaN reads as empty.
void Image::SetFillAmount(float amount) {
  _fillAmount = amount > 0.0f ? std::min(amount, 1.0f) : 0.0f;
}

void Image::SetNativeSize() {
  if (_sprite) SetNativeSizeOf(rectTransform(), Vec2(_sprite->rect.z, _sprite->rect.w));
}

void RawImage::Bind(Fields& f) {
  Graphic::Bind(f);
  f("texture", _texture);
  f("uvRect", _uvRect);
}

void RawImage::SetNativeSize() {
  if (!_texture) return;
  Vec2 size(static_cast<float>(_texture->width()) * _uvRect.z, static_cast<float>(_texture->height()) * _uvRect.w);
  SetNativeSizeOf(rectTransform(), size);
}

void Text::Bind(Fields& f) {
  Graphic::Bind(f);
  f("text", _text);
  f("fontSize", _fontSize);
}

}  // namespace engine
