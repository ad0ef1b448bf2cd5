#pragma once

#include <memory>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/render/Ray.h"
#include "platform/render/Texture.h"

namespace engine {

// A view into the scene; nothing is drawn. It looks along its transform's forward axis (+Z) with its up
// axis up. Screen points are pixels from the bottom-left corner of the screen, or of the target texture
// when the camera has one; their z is the depth along the view axis.
//
// Scene fields: fieldOfView (vertical, degrees), nearClipPlane, farClipPlane, orthographic,
// orthographicSize (half the view's height), depth, targetTexture (a texture asset path).
class Camera : public Component {
 public:
  void Bind(Fields& f) override;
  void OnEnable() override;
  void OnDisable() override;

  // The first enabled camera tagged "MainCamera", or none.
  static Camera* main();
  static std::vector<Camera*> allCameras();

  float fieldOfView() const { return _fieldOfView; }
  void SetFieldOfView(float degrees) { _fieldOfView = degrees; }
  float nearClipPlane() const { return _near; }
  void SetNearClipPlane(float d) { _near = d; }
  float farClipPlane() const { return _far; }
  void SetFarClipPlane(float d) { _far = d; }
  bool orthographic() const { return _orthographic; }
  void SetOrthographic(bool on) { _orthographic = on; }
  float orthographicSize() const { return _orthographicSize; }
  void SetOrthographicSize(float size) { _orthographicSize = size; }
  float depth() const { return _depth; }
  void SetDepth(float depth) { _depth = depth; }
  const std::shared_ptr<Texture>& targetTexture() const { return _targetTexture; }
  void SetTargetTexture(std::shared_ptr<Texture> texture) { _targetTexture = std::move(texture); }

  int pixelWidth() const;
  int pixelHeight() const;
  float aspect() const;

  Vec3 ScreenToWorldPoint(const Vec3& screen) const;
  Vec3 WorldToScreenPoint(const Vec3& world) const;
  // From the near plane through the screen point.
  Ray ScreenPointToRay(const Vec3& screen) const;
  Ray ScreenPointToRay(const Vec2& screen) const { return ScreenPointToRay(Vec3(screen, 0.0f)); }

  // Renders the view once into its target render texture (nothing is drawn: the texture counts it and
  // is created on first use). An enabled camera with such a target renders at the end of every frame.
  // False without a render texture to take it.
  bool Render();

 private:
  // Half the view's size at depth 1 (perspective) or in world units (orthographic).
  Vec2 HalfExtent() const;

  float _fieldOfView = 60.0f;
  float _near = 0.3f;
  float _far = 1000.0f;
  bool _orthographic = false;
  float _orthographicSize = 5.0f;
  float _depth = 0.0f;
  std::shared_ptr<Texture> _targetTexture;
};

// The enabled cameras, in the order they were enabled; those with a target render into it each frame.
class CameraRegistry final : public EngineSystem {
 public:
  void Add(Camera& camera);
  void Remove(Camera& camera);
  std::vector<Camera*> cameras();
  // The first of cameras() tagged "MainCamera", found without making the list.
  Camera* FirstTagged(std::string_view tag) const;
  void EndOfFrame() override;

 private:
  std::vector<Ref<Camera>> _cameras;
};

// Registers Camera and ParticleSystem by those names and lets scripted input find scene objects on the
// screen through the main camera.
void RegisterCameraTypes();

}  // namespace engine
