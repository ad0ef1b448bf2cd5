#pragma once

#include "kit/paint/DBW_Brush.h"
#include "kit/paint/DBW_Paintable.h"
#include "kit/paint/DBW_Types.h"
#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"

namespace kivo {

// Paint the nearest surface only, or every one.
enum class DBW_NearestOrAll : int32_t { Nearest = 0, All = 1 };
inline constexpr std::string_view kDBW_NearestOrAllNames[] = {"Nearest", "All"};

// The `Requires` key codes of the pointer triggers: 323 the primary pointer button (324 to 329 the others,
// which never press here), 0 none (always held), any other number an engine::KeyCode.
class DBW_Input {
 public:
  static constexpr int kPrimaryPointer = 323;
  static bool Held(int code);
  static bool Down(int code);
};

// Paints along the pointer's camera ray, from the near to the far plane, every frame the key is held.
class DBW_ClickToPaint : public engine::Component {
 public:
  using NearestOrAll = DBW_NearestOrAll;
  void Bind(engine::Fields& f) override;
  void Update() override;

  int Requires = DBW_Input::kPrimaryPointer;
  int LayerMask = engine::kAllLayers;
  DBW_GroupMask GroupMask = -1;
  NearestOrAll Paint = NearestOrAll::Nearest;
  DBW_Brush Brush;
};

// The same along the pointer's path: every StepSize screen pixels between last frame's pointer and this
// frame's, this frame's point being the next frame's first.
class DBW_ClickToPaintSubstep : public engine::Component {
 public:
  using NearestOrAll = DBW_NearestOrAll;
  void Bind(engine::Fields& f) override;
  void Update() override;

  int Requires = DBW_Input::kPrimaryPointer;
  int LayerMask = engine::kAllLayers;
  DBW_GroupMask GroupMask = -1;
  float StepSize = 1.0f;
  NearestOrAll Paint = NearestOrAll::Nearest;
  DBW_Brush Brush;
  engine::Ref<engine::Camera> mainCamera;
  engine::Vec2 oldMousePosition{0.0f};

 private:
  void PaintAt(const engine::Vec2& screenPoint);
};

// Paints every frame between two scene objects' positions.
class DBW_PaintBetween : public engine::Component {
 public:
  using NearestOrAll = DBW_NearestOrAll;
  void Bind(engine::Fields& f) override;
  void Update() override;

  int LayerMask = engine::kAllLayers;
  DBW_GroupMask GroupMask = -1;
  engine::Ref<engine::Transform> Start;
  engine::Ref<engine::Transform> End;
  NearestOrAll Paint = NearestOrAll::Nearest;
  DBW_Brush Brush;
};

// Paints the surface perpendicular to its own position every Interval seconds, the first time at once.
class DBW_PaintNearby : public engine::Component {
 public:
  using NearestOrAll = DBW_NearestOrAll;
  void Bind(engine::Fields& f) override;
  void Update() override;

  float MaxDistance = 1.0f;
  int LayerMask = engine::kAllLayers;
  DBW_GroupMask GroupMask = -1;
  float Interval = 1.0f;
  NearestOrAll Paint = NearestOrAll::Nearest;
  DBW_Brush Brush;
  float cooldown = 0.0f;
};

// Paints a paintable it collides with at each contact point, while the collision is faster than Threshold.
class DBW_PaintOnCollision : public engine::Component {
 public:
  DBW_PaintOnCollision();
  void Bind(engine::Fields& f) override;
  void OnCollisionEnter(engine::Collision* collision);
  void OnCollisionStay(engine::Collision* collision);

  DBW_GroupMask GroupMask = -1;
  float Threshold = 1.0f;
  DBW_Brush Brush;
};

// When it starts, casts Count rays in random directions up to Radius and paints the paintables they hit,
// farther hits later (up to MaxDelay) and fainter.
class DBW_PaintExplosion : public engine::Component {
 public:
  void Bind(engine::Fields& f) override;
  void Start() override;
  void ExplodeOnce();
  engine::Routine DelayedPaint(engine::Ref<DBW_Paintable> paintable, engine::Vec2 uv, float distance01);

  int RaycastMask = engine::kAllLayers;
  float Radius = 5.0f;
  int Count = 20;
  float MaxDelay = 0.25f;
  DBW_Brush Brush;
};

// Carries its settings only.
class DBW_PaintParticleCollisions : public engine::Component {
 public:
  void Bind(engine::Fields& f) override;

  int LayerMask = engine::kAllLayers;
  DBW_GroupMask GroupMask = -1;
  DBW_Brush Brush;
  engine::Ref<engine::ParticleSystem> cachedParticleSystem;
};

}  // namespace kivo
