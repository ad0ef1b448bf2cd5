/*
 * Converts between world space and screen pixels and keeps the list of enabled cameras. OnEnable
 * and OnDisable add and remove a camera in the engine's CameraRegistry, which main(), allCameras()
 * and EndOfFrame() read. ScreenToWorldPoint and WorldToScreenPoint both scale by HalfExtent() and
 * are built as inverses, so a change to one needs the matching change in the other.
 * RegisterCameraTypes() gives scripted input one function from a mesh UV to a local point and one
 * from a scene object to a pixel.
 */
#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/engine/Fields.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/SkinnedMeshRenderer.h"

namespace engine {
namespace {

// A depth this close to the camera plane projects as if it were this far, not to infinity.
constexpr float kMinDepth = 1e-6f;

// Where a scene object (or a point of it) shows through the main camera, when it is in front of the
// camera and on the screen.
std::optional<Vec2> LocateThroughMainCamera(const GameObject& o, const std::optional<Vec3>& local) {
  Camera* camera = Camera::main();
  if (!camera) return std::nullopt;
  Vec3 world = local ? o.transform().TransformPoint(*local) : o.transform().position();
  Vec3 p = camera->WorldToScreenPoint(world);
  // The z is a signed depth along the view axis, so with a positive near plane this also drops
  // points behind the camera. The right and top borders count as on the screen.
  if (p.z < camera->nearClipPlane() || p.x < 0 || p.y < 0 || p.x > static_cast<float>(camera->pixelWidth()) ||
      p.y > static_cast<float>(camera->pixelHeight()))
    return std::nullopt;
  return Vec2(p);
}

// The point of the object's mesh at texture coordinates `uv` (first UV set), in the object's space.
std::optional<Vec3> MeshSurfacePoint(const GameObject& o, const Vec2& uv) {
  std::shared_ptr<Mesh> mesh;
  // A filter without a mesh does not end the search: the skinned renderer is tried next.
  if (auto* filter = o.GetComponent<MeshFilter>()) mesh = filter->sharedMesh();
  if (!mesh)
    if (auto* skinned = o.GetComponent<SkinnedMeshRenderer>()) mesh = skinned->sharedMesh();
  if (!mesh) return std::nullopt;
  return mesh->PointAtUv(uv);
}

}  // namespace

void Camera::Bind(Fields& f) {
  f("fieldOfView", _fieldOfView);
  f("nearClipPlane", _near);
  f("farClipPlane", _far);
  f("orthographic", _orthographic);
  f("orthographicSize", _orthographicSize);
  f("depth", _depth);
  f("targetTexture", _targetTexture);
}

void Camera::OnEnable() {
  Engine::Current().System<CameraRegistry>().Add(*this);
}

void Camera::OnDisable() {
  // FindSystem can give null, in which case there is no list to leave.
  if (auto* registry = Engine::Current().FindSystem<CameraRegistry>()) registry->Remove(*this);
}

Camera* Camera::main() {
  auto* registry = Engine::Current().FindSystem<CameraRegistry>();
  if (!registry) return nullptr;
  return registry->FirstTagged("MainCamera");
}

std::vector<Camera*> Camera::allCameras() {
  auto* registry = Engine::Current().FindSystem<CameraRegistry>();
  return registry ? registry->cameras() : std::vector<Camera*>{};
}

int Camera::pixelWidth() const {
  return _targetTexture ? _targetTexture->width() : Screen::width();
}
int Camera::pixelHeight() const {
  return _targetTexture ? _targetTexture->height() : Screen::height();
}

float Camera::aspect() const {
  int h = pixelHeight();
  // A view without height gets the ratio 1 instead of a division by zero.
  return h > 0 ? static_cast<float>(pixelWidth()) / static_cast<float>(h) : 1.0f;
}

Vec2 Camera::HalfExtent() const {
  // Half of the vertical angle spans the centre to the top edge: at 90 degrees the half height is
  // tan(45°) = 1 per unit of depth. The width follows from the aspect ratio.
  float halfHeight = _orthographic ? _orthographicSize : std::tan(_fieldOfView * 0.5f * math::kDeg2Rad);
  return {halfHeight * aspect(), halfHeight};
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& screen) const {
  float w = static_cast<float>(std::max(1, pixelWidth()));
  float h = static_cast<float>(std::max(1, pixelHeight()));
  Vec2 ndc(2.0f * screen.x / w - 1.0f, 2.0f * screen.y / h - 1.0f);
  Vec2 half = HalfExtent();
  // A perspective view widens with depth, an orthographic one does not. At 90 degrees on a 200 x
  // 100 view, the screen point (200, 50, 10) has ndc (1, 0) and half extent (2, 1), so its offset
  // is (20, 0).
  Vec2 offset = ndc * half * (_orthographic ? 1.0f : screen.z);
  const Transform& t = transform();
  return t.position() + t.rotation() * Vec3(offset, screen.z);
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
  const Transform& t = transform();
  // Undoes position and rotation only; the transform's scale plays no part in the view.
  Vec3 view = glm::inverse(t.rotation()) * (world - t.position());
  Vec2 half = HalfExtent();
  float depth = view.z;
  // Keeps the divisor away from zero but preserves its sign. Only the division uses the clamped
  // value: the z returned below is the real depth.
  if (!_orthographic && std::fabs(depth) < kMinDepth) depth = depth < 0.0f ? -kMinDepth : kMinDepth;
  Vec2 ndc = Vec2(view) / (half * (_orthographic ? 1.0f : depth));
  float w = static_cast<float>(pixelWidth());
  float h = static_cast<float>(pixelHeight());
  return {(ndc.x + 1.0f) * 0.5f * w, (ndc.y + 1.0f) * 0.5f * h, view.z};
}

Ray Camera::ScreenPointToRay(const Vec3& screen) const {
  Vec3 origin = ScreenToWorldPoint(Vec3(screen.x, screen.y, _near));
  // Perspective rays fan out from the camera position through the near plane point; orthographic
  // rays are parallel and differ only in origin.
  Vec3 direction = _orthographic ? transform().forward() : origin - transform().position();
  return Ray(origin, direction);
}

bool Camera::Render() {
  // The cast gives null both for no target and for a texture that is not a RenderTexture, so
  // either makes the result false.
  auto target = std::dynamic_pointer_cast<RenderTexture>(_targetTexture);
  return target && target->NoteRender();
}

// --- Registry -----------------------------------------------------------------------------------

void CameraRegistry::Add(Camera& camera) {
  // Adding a camera again keeps its earlier place, which matters because FirstTagged returns the
  // first match in this order.
  for (const auto& c : _cameras)
    if (c.get() == &camera) return;
  _cameras.emplace_back(&camera);
}

void CameraRegistry::Remove(Camera& camera) {
  // Entries whose reference has become empty are swept out along with the camera.
  std::erase_if(_cameras, [&camera](const Ref<Camera>& c) { return !c || c.get() == &camera; });
}

Camera* CameraRegistry::FirstTagged(std::string_view tag) const {
  for (const auto& c : _cameras)
    if (Camera* camera = c.get(); camera && camera->isActiveAndEnabled() && camera->CompareTag(tag)) return camera;
  return nullptr;
}

void CameraRegistry::EndOfFrame() {
  // Most frames no camera renders into a texture: no list is made for them.
  if (std::none_of(_cameras.begin(), _cameras.end(), [](const Ref<Camera>& c) { return c && c->targetTexture(); }))
    return;
  // Walks the separate list from cameras(), which has already dropped empty references and
  // inactive cameras.
  for (Camera* c : cameras())
    if (c->targetTexture()) c->Render();
}

std::vector<Camera*> CameraRegistry::cameras() {
  std::vector<Camera*> out;
  for (const auto& c : _cameras)
    if (Camera* camera = c.get(); camera && camera->isActiveAndEnabled()) out.push_back(camera);
  return out;
}

void RegisterCameraTypes() {
  TypeRegistry::RegisterComponent<Camera>("Camera");
  TypeRegistry::RegisterComponent<ParticleSystem>("ParticleSystem");
  ScriptedInput::AddLocator("camera", 100, LocateThroughMainCamera);
  ScriptedInput::AddSurfaceMapper("mesh", 100, MeshSurfacePoint);
}

}  // namespace engine
