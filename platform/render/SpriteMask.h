#pragma once

#include <memory>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/render/Renderer.h"
#include "platform/render/Sprite.h"

namespace engine {

class SpriteRenderer;

// Cuts what sprites show, as state (nothing is drawn): the mask covers the part of its object's XY plane
// that its sprite spans (the sprite's rect around its pivot, pixelsPerUnit pixels a unit), where the
// sprite's texture is more opaque than alphaCutoff. A mask without a sprite covers nothing (logged when
// it is enabled). Sprites that interact with masks show inside (or outside) any enabled mask.
// Scene fields: sprite, alphaCutoff (0..1), sortingOrder.
class SpriteMask final : public Renderer {
 public:
  void Bind(Fields& f) override;
  void OnEnable() override;
  void OnDisable() override;

  const std::shared_ptr<Sprite>& sprite() const { return _sprite; }
  void SetSprite(std::shared_ptr<Sprite> sprite) { _sprite = std::move(sprite); }
  float alphaCutoff() const { return _alphaCutoff; }
  void SetAlphaCutoff(float cutoff);

  // Whether the mask, enabled on an active object, covers the world point (projected onto its plane).
  bool Covers(const Vec3& worldPoint) const;
  // Whether a sprite shows at a world point, after the enabled masks of the scene.
  static bool Shows(const SpriteRenderer& sprite, const Vec3& worldPoint);

 private:
  std::shared_ptr<Sprite> _sprite;
  float _alphaCutoff = 0.2f;
};

// The enabled sprite masks.
class SpriteMaskRegistry final : public EngineSystem {
 public:
  void Add(SpriteMask& mask);
  void Remove(SpriteMask& mask);
  std::vector<SpriteMask*> masks() const;

 private:
  std::vector<Ref<SpriteMask>> _masks;
};

}  // namespace engine
