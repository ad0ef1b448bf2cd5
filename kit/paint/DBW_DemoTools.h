#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "kit/paint/DBW_Types.h"
#include "platform/engine/Component.h"
#include "platform/engine/Multicast.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/Texture2D.h"

namespace kivo {

struct DBW_Rect;

// The painting package's sample and diagnostic components. No level uses them; they act only when placed
// in a scene. Texts the originals draw on screen are answered by Text() here (nothing is drawn).

// A copy of Prefab where the pointer's ray meets a collider, lifted off it along the hit normal.
class DBW_ClickToSpawn : public engine::Component {
 public:
  void Bind(engine::Fields& f) override;
  void Update() override;

  int Requires = 323;
  int RaycastMask = engine::kAllLayers;
  engine::Ref<engine::GameObject> Prefab;
  float Offset = 0.1f;
  engine::Ref<engine::Camera> cachedCamera;
};

// A copy of Prefab thrown from the camera along the pointer's ray.
class DBW_ClickToThrow : public engine::Component {
 public:
  void Bind(engine::Fields& f) override;
  void Update() override;

  int Requires = 323;
  float Speed = 10.0f;
  engine::Ref<engine::GameObject> Prefab;
  engine::Ref<engine::Camera> cachedCamera;
};

// SpawnPrefabClone(): a copy of Prefab somewhere within 2 of the origin in the x/y plane.
class DBW_PrefabSpawner : public engine::Component {
 public:
  DBW_PrefabSpawner();
  void Bind(engine::Fields& f) override;
  void SpawnPrefabClone();

  int BrushMask = engine::kAllLayers;  // kept, not read
  engine::Ref<engine::GameObject> Prefab;
};

// Destroys its object once Life seconds have passed.
class DBW_DestroyAfterTime : public engine::Component {
 public:
  void Bind(engine::Fields& f) override;
  void Update() override;

  float Life = 1.0f;
};

// Counts the pixels of a texture that stamps cover: alpha above CutOff.
class DBW_CoverageMonitor : public engine::Component {
 public:
  void Bind(engine::Fields& f) override;
  void OnEnable() override;
  void OnDisable() override;
  // "Coverage = " n " pixels".
  std::string Text() const;

  float CutOff = 0.1f;
  std::shared_ptr<engine::Texture2D> TargetTexture;
  engine::Ref<engine::GameObject> TargetGameObject;
  int MaterialIndex = 0;
  std::string TextureName = "_MainTex";
  int64_t TotalCoverage = 0;

 protected:
  void FindTexture();
  virtual void Before(const engine::Texture2D& canvas, const DBW_Rect& rect);
  virtual void After(const engine::Texture2D& canvas, const DBW_Rect& rect);

 private:
  int64_t _before = 0;
  engine::ListenerKey _pre, _post;
};

// The same per colour channel: a pixel counts for the channel (r, g, b, a in that order) with the largest
// value at or above CutOff, a later channel winning a tie.
class DBW_CoverageMonitorRGBA : public DBW_CoverageMonitor {
 public:
  // "Color A = " n " pixels", then B, C and D on their own lines.
  std::string Text() const;

  int64_t TotalCoverageA = 0, TotalCoverageB = 0, TotalCoverageC = 0, TotalCoverageD = 0;

 protected:
  void Before(const engine::Texture2D& canvas, const DBW_Rect& rect) override;
  void After(const engine::Texture2D& canvas, const DBW_Rect& rect) override;

 private:
  int64_t _before[4] = {0, 0, 0, 0};
};

// Moves its object along its forward and right axes by the input axes while Requires is held (always
// when it is 0), easing after the target position.
class DBW_MouseMove : public engine::Component {
 public:
  void Bind(engine::Fields& f) override;
  void Start() override;
  void Update() override;

  int Requires = 0;
  float Speed = 1.0f;
  float Acceleration = 5.0f;
  engine::Vec3 targetPosition{0.0f};
};

// Turns its object by the pointer's movement while Requires is held, easing after the target angles.
class DBW_MouseLook : public engine::Component {
 public:
  void Bind(engine::Fields& f) override;
  void Update() override;

  int Requires = 323;
  float Sensitivity = 2.0f;
  float Acceleration = 10.0f;
  float TargetPitch = 0.0f;
  float TargetYaw = 0.0f;
  float currentPitch = 0.0f;
  float currentYaw = 0.0f;
};

}  // namespace kivo
