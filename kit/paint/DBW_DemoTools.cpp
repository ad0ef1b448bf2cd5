/*
 * Turns pointer and axis input into spawned objects and eased movement, and keeps running counts
 * of painted pixels. The input-driven components do their work in Update and keep their targets or
 * cached camera between frames. The coverage monitors instead listen to the brush: each stamp on
 * the watched canvas is counted once before and once after it is painted, and the difference goes
 * into a total. That pairing needs both listeners in place from OnEnable to OnDisable. The
 * per-channel monitor reuses the same listeners through the virtual Before and After.
 */
#include "kit/paint/DBW_DemoTools.h"

#include <algorithm>
#include <cmath>

#include "kit/paint/DBW_Brush.h"
#include "kit/paint/DBW_Helper.h"
#include "kit/paint/DBW_PaintTriggers.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Fields.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"

namespace kivo {

using engine::Vec2;
using engine::Vec3;

namespace {

// Looks up the main camera only while the reference is empty, so a later change of main camera
// goes unnoticed as long as it holds. The result can be null, and callers check for it.
engine::Camera* Cached(engine::Ref<engine::Camera>& cached) {
  if (!cached) cached = engine::Camera::main();
  return cached.get();
}

engine::Ray PointerRay(const engine::Camera& camera) {
  return camera.ScreenPointToRay(Vec2(engine::Input::mousePosition()));
}

}  // namespace

// --- Spawning and throwing ---

void DBW_ClickToSpawn::Bind(engine::Fields& f) {
  f("Requires", Requires);
  f("RaycastMask", RaycastMask);
  f("Prefab", Prefab);
  f("Offset", Offset);
}

void DBW_ClickToSpawn::Update() {
  if (!DBW_Input::Down(Requires) || !Prefab) return;
  engine::Camera* camera = Cached(cachedCamera);
  if (!camera) return;
  engine::RaycastHit hit;
  if (!engine::Physics::Raycast(PointerRay(*camera), hit, engine::kInfinity, RaycastMask)) return;
  if (engine::GameObject* copy = engine::Instantiate(*Prefab)) {
    copy->transform().SetPosition(hit.point + hit.normal * Offset);
    // The copy takes the spawner's own rotation; the surface normal affects its position alone.
    copy->transform().SetRotation(transform().rotation());
  }
}

void DBW_ClickToThrow::Bind(engine::Fields& f) {
  f("Requires", Requires);
  f("Speed", Speed);
  f("Prefab", Prefab);
}

void DBW_ClickToThrow::Update() {
  if (!DBW_Input::Down(Requires) || !Prefab) return;
  engine::Camera* camera = Cached(cachedCamera);
  if (!camera) return;
  const engine::Ray ray = PointerRay(*camera);
  engine::GameObject* copy = engine::Instantiate(*Prefab);
  if (!copy) return;
  copy->transform().SetPosition(ray.origin);
  copy->transform().SetRotation(engine::math::LookRotation(ray.direction));
  // The forward axis is read after the rotation is set, so the velocity follows the pointer's ray.
  // A prefab without a Rigidbody is still placed, just not thrown.
  if (auto* body = copy->GetComponent<engine::Rigidbody>()) body->SetVelocity(copy->transform().forward() * Speed);
}

DBW_PrefabSpawner::DBW_PrefabSpawner() {
  Expose("SpawnPrefabClone", &DBW_PrefabSpawner::SpawnPrefabClone);
}

void DBW_PrefabSpawner::Bind(engine::Fields& f) {
  f("BrushMask", BrushMask);
  f("Prefab", Prefab);
}

void DBW_PrefabSpawner::SpawnPrefabClone() {
  if (!Prefab) return;
  // Uniform over the disc of radius 2.
  const float radius = 2.0f * std::sqrt(engine::Random::value());
  // The square root above keeps the density even: a random 0.25 gives radius 1, which encloses a
  // quarter of the disc's area. Without it copies would crowd the centre.
  const float turn = engine::Random::Range(0.0f, 6.2831855f);
  if (engine::GameObject* copy = engine::Instantiate(*Prefab)) {
    copy->transform().SetPosition({radius * std::cos(turn), radius * std::sin(turn), 0.0f});
    copy->transform().SetRotation(engine::Quat(1, 0, 0, 0));
  }
}

void DBW_DestroyAfterTime::Bind(engine::Fields& f) {
  f("Life", Life);
}

void DBW_DestroyAfterTime::Update() {
  // Life is itself the countdown, so raising it while running postpones the end.
  Life -= engine::Time::deltaTime();
  if (Life <= 0.0f) engine::Destroy(&gameObject());
}

// --- Coverage ---

namespace {
// XMax and YMax are exclusive, and a pixel whose alpha equals the cut-off is not counted.
int64_t CountAbove(const engine::Texture2D& canvas, const DBW_Rect& r, float cutOff) {
  int64_t n = 0;
  for (int y = r.YMin; y < r.YMax; ++y)
    for (int x = r.XMin; x < r.XMax; ++x) n += canvas.GetPixel(x, y).a > cutOff ? 1 : 0;
  return n;
}

// Pixels per channel (r, g, b, a) whose largest channel, at or above the cut-off, is that one.
void CountChannels(const engine::Texture2D& canvas, const DBW_Rect& r, float cutOff, int64_t counts[4]) {
  std::fill(counts, counts + 4, 0);
  for (int y = r.YMin; y < r.YMax; ++y)
    for (int x = r.XMin; x < r.XMax; ++x) {
      const engine::Color c = canvas.GetPixel(x, y);
      const float channels[4] = {c.r, c.g, c.b, c.a};
      int best = -1;
      // With a cut-off of 0.1, (0.5, 0.5, 0.2, 0.05) picks r, then g on the tie, and counts once
      // for g. A pixel with no channel at the cut-off counts nowhere.
      for (int i = 0; i < 4; ++i)
        if (channels[i] >= cutOff && (best < 0 || channels[i] >= channels[best])) best = i;
      if (best >= 0) ++counts[best];
    }
}
}  // namespace

void DBW_CoverageMonitor::Bind(engine::Fields& f) {
  f("CutOff", CutOff);
  f("TargetTexture", TargetTexture);
  f("TargetGameObject", TargetGameObject);
  f("MaterialIndex", MaterialIndex);
  f("TextureName", TextureName);
}

void DBW_CoverageMonitor::FindTexture() {
  // A texture that is already assigned wins over the object's material. If the material's texture
  // is not a Texture2D the cast gives null, and the listeners then match no canvas.
  if (TargetTexture || !TargetGameObject) return;
  if (auto material = DBW_Helper::GetMaterial(TargetGameObject.get(), MaterialIndex))
    TargetTexture = std::dynamic_pointer_cast<engine::Texture2D>(material->GetTexture(TextureName));
}

void DBW_CoverageMonitor::OnEnable() {
  FindTexture();
  // The brush's events cover every canvas, hence the address check. TargetTexture is read at each
  // call, so it can be swapped while enabled.
  _pre = DBW_Brush::OnPrePaint.Add([this](engine::Texture2D& canvas, const DBW_Rect& rect) {
    if (&canvas == TargetTexture.get()) Before(canvas, rect);
  });
  _post = DBW_Brush::OnPostPaint.Add([this](engine::Texture2D& canvas, const DBW_Rect& rect) {
    if (&canvas == TargetTexture.get()) After(canvas, rect);
  });
}

// The listeners capture this, so they must be gone before the component is.
void DBW_CoverageMonitor::OnDisable() {
  DBW_Brush::OnPrePaint.Remove(_pre);
  DBW_Brush::OnPostPaint.Remove(_post);
}

void DBW_CoverageMonitor::Before(const engine::Texture2D& canvas, const DBW_Rect& rect) {
  _before = CountAbove(canvas, rect, CutOff);
}

void DBW_CoverageMonitor::After(const engine::Texture2D& canvas, const DBW_Rect& rect) {
  // Adds the change alone: 40 pixels before and 55 after add 15, repainting covered pixels adds 0,
  // and erasing subtracts.
  TotalCoverage += CountAbove(canvas, rect, CutOff) - _before;
}

std::string DBW_CoverageMonitor::Text() const {
  return "Coverage = " + std::to_string(TotalCoverage) + " pixels";
}

void DBW_CoverageMonitorRGBA::Before(const engine::Texture2D& canvas, const DBW_Rect& rect) {
  CountChannels(canvas, rect, CutOff, _before);
}

void DBW_CoverageMonitorRGBA::After(const engine::Texture2D& canvas, const DBW_Rect& rect) {
  int64_t after[4];
  CountChannels(canvas, rect, CutOff, after);
  // Same order as the counts: r, g, b, a. A pixel going from mostly r to mostly g takes one from A
  // and gives one to B.
  int64_t* totals[4] = {&TotalCoverageA, &TotalCoverageB, &TotalCoverageC, &TotalCoverageD};
  for (int i = 0; i < 4; ++i) *totals[i] += after[i] - _before[i];
}

std::string DBW_CoverageMonitorRGBA::Text() const {
  return "Color A = " + std::to_string(TotalCoverageA) + " pixels\nColor B = " + std::to_string(TotalCoverageB) +
         " pixels\nColor C = " + std::to_string(TotalCoverageC) +
         " pixels\nColor D = " + std::to_string(TotalCoverageD) + " pixels";
}

// --- Moving and looking ---

void DBW_MouseMove::Bind(engine::Fields& f) {
  f("Requires", Requires);
  f("Speed", Speed);
  f("Acceleration", Acceleration);
}

void DBW_MouseMove::Start() {
  // Starting from the current position keeps the object still until there is input; otherwise it
  // would ease toward the field's default, the origin.
  targetPosition = transform().position();
}

void DBW_MouseMove::Update() {
  const float dt = engine::Time::deltaTime();
  if (DBW_Input::Held(Requires)) {
    targetPosition += transform().forward() * engine::Input::GetAxis("Vertical") * Speed * dt;
    targetPosition += transform().right() * engine::Input::GetAxis("Horizontal") * Speed * dt;
  }
  // Runs whether or not the control is held, so the object goes on easing to its target after
  // release.
  transform().SetPosition(DBW_Helper::Dampen3(transform().position(), targetPosition, Acceleration, dt, 0.1f));
}

void DBW_MouseLook::Bind(engine::Fields& f) {
  f("Requires", Requires);
  f("Sensitivity", Sensitivity);
  f("Acceleration", Acceleration);
  f("TargetPitch", TargetPitch);
  f("TargetYaw", TargetYaw);
}

void DBW_MouseLook::Update() {
  const float dt = engine::Time::deltaTime();
  TargetPitch = std::clamp(TargetPitch, -89.9f, 89.9f);
  if (DBW_Input::Held(Requires)) {
    TargetPitch -= engine::Input::GetAxis("Mouse Y") * Sensitivity;
    TargetYaw += engine::Input::GetAxis("Mouse X") * Sensitivity;
  }
  currentPitch = DBW_Helper::Dampen(currentPitch, TargetPitch, Acceleration, dt);
  currentYaw = DBW_Helper::Dampen(currentYaw, TargetYaw, Acceleration, dt);
  // Replaces the whole local rotation with zero roll, so a rotation set elsewhere is lost at the
  // next Update; change the target angles instead.
  transform().SetLocalRotation(engine::math::Euler({currentPitch, currentYaw, 0.0f}));
}

}  // namespace kivo
