/*
 * Decides whether sprites show at a world point, given the enabled masks. A mask enters the
 * engine's SpriteMaskRegistry when enabled and leaves it when disabled. Shows asks the registered
 * masks in turn through Covers, then applies the sprite's interaction mode to the combined answer.
 */
#include "platform/render/SpriteMask.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Fields.h"
#include "platform/engine/Log.h"
#include "platform/render/SpriteRenderer.h"

namespace engine {

void SpriteMask::Bind(Fields& f) {
  Renderer::Bind(f);
  f("sprite", _sprite);
  f("alphaCutoff", _alphaCutoff);
  if (f.IsReading()) SetAlphaCutoff(_alphaCutoff);
}

void SpriteMask::SetAlphaCutoff(float cutoff) {
  _alphaCutoff = std::isfinite(cutoff) ? std::clamp(cutoff, 0.0f, 1.0f) : 0.0f;
}

void SpriteMask::OnEnable() {
  Engine::Current().System<SpriteMaskRegistry>().Add(*this);
  if (!_sprite) Log::Warning("[Render] SpriteMask on '" + name() + "' has no sprite: it masks nothing");
}

void SpriteMask::OnDisable() {
  if (auto* registry = Engine::Current().FindSystem<SpriteMaskRegistry>()) registry->Remove(*this);
}

bool SpriteMask::Covers(const Vec3& worldPoint) const {
  // The negated comparison also turns away a NaN pixelsPerUnit.
  if (!_sprite || !isActiveAndEnabled() || !(_sprite->pixelsPerUnit > 0.0f)) return false;
  const Sprite& s = *_sprite;
  Vec3 local = transform().InverseTransformPoint(worldPoint);
  if (!math::IsFinite(local)) return false;
  // Pixels of the sprite's rect, from its lower-left corner.
  Vec2 size(s.rect.z, s.rect.w);
  // With a 100 x 50 rect, a centred pivot and 100 pixels a unit, local (0.2, 0) becomes pixel (70,
  // 25).
  Vec2 pixel = Vec2(local) * s.pixelsPerUnit + s.pivot * size;
  // The right and top edges are exclusive, so a pixel index never reaches the rect's width or
  // height.
  if (pixel.x < 0.0f || pixel.y < 0.0f || pixel.x >= size.x || pixel.y >= size.y) return false;
  if (!s.texture) return true;
  int x = static_cast<int>(s.rect.x + pixel.x), y = static_cast<int>(s.rect.y + pixel.y);
  // The comparison is strict: at cutoff 0 a fully transparent pixel is still not covered, and at
  // cutoff 1 no pixel is.
  return s.texture->GetPixel(x, y).a > _alphaCutoff;
}

bool SpriteMask::Shows(const SpriteRenderer& sprite, const Vec3& worldPoint) {
  using Interaction = SpriteRenderer::MaskInteraction;
  if (sprite.maskInteraction() == Interaction::None) return true;
  // Without a registry or masks this stays false: VisibleInsideMask sprites are hidden and
  // VisibleOutsideMask ones show.
  bool covered = false;
  if (auto* registry = Engine::Current().FindSystem<SpriteMaskRegistry>())
    for (SpriteMask* m : registry->masks()) covered = covered || m->Covers(worldPoint);
  return sprite.maskInteraction() == Interaction::VisibleInsideMask ? covered : !covered;
}

void SpriteMaskRegistry::Add(SpriteMask& mask) {
  for (const auto& m : _masks)
    if (m.get() == &mask) return;
  _masks.emplace_back(&mask);
}

void SpriteMaskRegistry::Remove(SpriteMask& mask) {
  // Empty references are dropped in the same pass.
  std::erase_if(_masks, [&mask](const Ref<SpriteMask>& m) { return !m || m.get() == &mask; });
}

std::vector<SpriteMask*> SpriteMaskRegistry::masks() const {
  std::vector<SpriteMask*> out;
  for (const auto& m : _masks)
    if (SpriteMask* mask = m.get()) out.push_back(mask);
  return out;
}

}  // namespace engine
