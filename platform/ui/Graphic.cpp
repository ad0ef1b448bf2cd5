/*
 * Keeps enabled UI elements registered with the event system and answers whether a screen point
 * hits them. The answer comes from a kept screen box, rebuilt when the transform's world or rect
 * version changes, with the transform's own test for turned elements. The image and text
 * subclasses add their scene fields to the base ones.
 */
#include "platform/ui/Graphic.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"

namespace engine {
namespace {
constexpr std::string_view kImageTypes[] = {"Simple", "Sliced", "Tiled", "Filled"};
constexpr std::string_view kFillMethods[] = {"Horizontal", "Vertical", "Radial90", "Radial180", "Radial360"};

// With both anchors at one point the size delta is the whole size; between stretched anchors it
// would add to the parent's span.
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

void Graphic::OnEnable() {
  EventSystem::Current().AddGraphic(*this);
}

void Graphic::OnDisable() {
  // The event system may already be gone here, so it is looked up and checked for null.
  if (auto* es = Engine::Current().FindSystem<EventSystem>()) es->RemoveGraphic(*this);
}

bool Graphic::ContainsScreenPoint(const Vec2& screenPoint) {
  RectTransform* rt = rectTransform();
  if (!rt) return false;
  uint64_t world = rt->worldVersion(), rect = rt->rectVersion();
  if (!_box.known || world != _box.worldVersion || rect != _box.rectVersion) {
    auto c = rt->GetWorldCorners();
    // The box starts at a corner, not at zero, so that it never takes in the screen origin by
    // mistake.
    _box = {world, rect, true, false, Vec2(c[0]), Vec2(c[0])};
    for (const auto& corner : c) {
      _box.min = glm::min(_box.min, Vec2(corner));
      _box.max = glm::max(_box.max, Vec2(corner));
    }
    // Unturned on the screen (the usual case): the box is the rect as the view axis sees it.
    constexpr float kEps = 1e-4f;
    // The tolerance grows with the coordinate: around 2000 it is 0.2 pixels.
    auto same = [](float a, float b) { return std::fabs(a - b) <= kEps * std::max(1.0f, std::fabs(a)); };
    // A quarter turn fails this too, as corners 0 and 1 then differ in x, and so does a rect with
    // no area; both take the slower test.
    _box.axisAligned = same(c[0].x, c[1].x) && same(c[2].x, c[3].x) && same(c[0].y, c[3].y) && same(c[1].y, c[2].y) &&
                       _box.max.x - _box.min.x > kEps && _box.max.y - _box.min.y > kEps;
  }
  if (!_box.axisAligned) return rt->ContainsScreenPoint(screenPoint);
  return screenPoint.x >= _box.min.x && screenPoint.y >= _box.min.y && screenPoint.x <= _box.max.x &&
         screenPoint.y <= _box.max.y;
}

RectTransform* Graphic::rectTransform() const {
  return transform().AsRectTransform();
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
  // A scene value goes through the setter to be clamped as well.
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
  // A uvRect 0.5 wide on a 256-pixel texture gives a width of 128.
  Vec2 size(static_cast<float>(_texture->width()) * _uvRect.z, static_cast<float>(_texture->height()) * _uvRect.w);
  SetNativeSizeOf(rectTransform(), size);
}

void Text::Bind(Fields& f) {
  Graphic::Bind(f);
  f("text", _text);
  f("fontSize", _fontSize);
}

}  // namespace engine
