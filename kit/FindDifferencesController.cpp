/*
 * Lines up the two pictures about the surface's centre, pairs each difference spot with a mirror
 * marker one picture offset away, and hides them all. After that each press is cast onto the
 * surface and turned into its local space, where Tap compares it with both places of every spot.
 * `_distance` ties the two pictures together, so it must be settled before spots are placed, and
 * the spot list must be filled before the markers are laid out or hidden.
 */
#include "kit/FindDifferencesController.h"

#include <algorithm>

#include "kit/PointerRay.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/render/SpriteRenderer.h"

namespace kivo {
namespace {

using engine::Vec2;
using engine::Vec3;

constexpr float kRayLength = 1000.0f;

// Positions are compared with a small tolerance, since rounding alone would otherwise look like a
// moved picture and rewrite the offset.
bool Same(const Vec3& a, const Vec3& b) {
  return glm::length(a - b) < 1e-5f;
}

engine::SpriteRenderer& SpriteOf(engine::GameObject& o) {
  if (auto* r = o.GetComponent<engine::SpriteRenderer>()) return *r;
  return o.AddComponent<engine::SpriteRenderer>();
}

}  // namespace

void FindDifferencesController::Bind(engine::Fields& f) {
  f("surface", surface);
  f("firstSprite", firstSprite);
  f("secondSprite", secondSprite);
  f("miss", miss);
  f("hitAreaSize", hitAreaSize);
  f("onSuccess", onSuccess.persistentCalls);
  f("_distance", _distance);
}

void FindDifferencesController::Start() {
  // The editor fills the surface in; a scene written by hand may leave it to the first collider.
  if (!surface) surface = gameObject().GetComponentInChildren<engine::Collider>();
  if (!surface) return;
  SetupImages();
  _spots.clear();
  for (engine::GameObject* spot : Indicators()) _spots.emplace_back(spot);
  UpdateIndicators();
  HideIndicators();
}

std::vector<engine::GameObject*> FindDifferencesController::Indicators() const {
  std::vector<engine::GameObject*> out;
  if (!surface) return out;
  for (engine::GameObject* child : surface->gameObject().children()) {
    // The pictures and the miss marker may share the surface with the spots, so they are told
    // apart by identity; any other child counts as a difference.
    if (child == firstSprite.get() || child == secondSprite.get() || child == miss.get()) continue;
    out.push_back(child);
  }
  return out;
}

void FindDifferencesController::SetupImages() {
  if (!surface) return;
  engine::Transform& s = surface->transform();
  if (auto* first = firstSprite.get()) {
    first->transform().SetParent(&s);
    Vec3 local = first->transform().localPosition();
    // A first picture that is not at half the offset redefines the offset. With it at (2, 0) and a
    // stored offset of (0, 0), `_distance` becomes (4, 0) and the second picture is sent to (-2,
    // 0).
    if (!Same(local, Distance() * 0.5f)) {
      _distance = Vec2(local.x, local.y) * 2.0f;
      if (secondSprite) secondSprite->transform().SetLocalPosition(-Distance() * 0.5f);
    }
    first->transform().SetLocalPosition(Distance() * 0.5f);
  }
  if (auto* second = secondSprite.get()) {
    second->transform().SetParent(&s);
    Vec3 local = second->transform().localPosition();
    // The second picture is checked against the offset as the first has left it. With an offset of
    // (4, 0) and the second picture moved to (-3, 0), the offset becomes (6, 0) and the first
    // moves to (3, 0).
    if (!Same(local, -Distance() * 0.5f)) {
      _distance = Vec2(local.x, local.y) * -2.0f;
      if (firstSprite) firstSprite->transform().SetLocalPosition(Distance() * 0.5f);
    }
    second->transform().SetLocalPosition(-Distance() * 0.5f);
    if (firstSprite) second->transform().SetLocalScale(firstSprite->transform().localScale());
  }
}

void FindDifferencesController::UpdateIndicators() {
  if (!surface) return;
  engine::Transform& s = surface->transform();
  if (miss) miss->transform().SetParent(&s);
  for (const auto& ref : _spots) {
    engine::GameObject* spot = ref.get();
    if (!spot) continue;
    auto& look = SpriteOf(*spot);
    look.SetSortingOrder(1);
    Vec3 local = spot->transform().localPosition();
    local.z = 0.0f;
    // A negative dot product means the spot lies on the second picture's side of the centre, so it
    // is shifted onto the first. With an offset of (4, 0), a spot at x = -1.5 ends at 2.5.
    if (glm::dot(local, Distance()) < 0.0f) local += Distance();
    spot->transform().SetLocalPosition(local);
    spot->transform().SetLocalRotation(engine::Quat(1.0f, 0.0f, 0.0f, 0.0f));
    // An existing first child is reused as the mirror, so laying the spots out again does not add
    // a second one.
    engine::GameObject* mirror =
        spot->children().empty() ? &engine::GameObject::Create("i", spot) : spot->children().front();
    // The mirror is a child of the spot, but its place is known in surface space, so it goes
    // through a world position. This keeps the spot's own scale from stretching the offset.
    mirror->transform().SetPosition(s.TransformPoint(local - Distance()));
    mirror->transform().SetLocalRotation(engine::Quat(1.0f, 0.0f, 0.0f, 0.0f));
    mirror->transform().SetLocalScale(Vec3(1.0f));
    auto& mirrorLook = SpriteOf(*mirror);
    mirrorLook.SetSprite(look.sprite());
    mirrorLook.SetColor(look.color());
    mirrorLook.SetSortingOrder(1);
  }
}

void FindDifferencesController::HideIndicators() {
  for (const auto& spot : _spots)
    if (spot) spot->SetActive(false);
  if (miss) miss->SetActive(false);
}

void FindDifferencesController::Update() {
  if (!surface || !engine::Input::GetMouseButtonDown(0)) return;
  auto ray = MainCameraPointerRay();
  engine::RaycastHit hit;
  if (!ray || !surface->Raycast(*ray, hit, kRayLength)) return;
  Vec3 local = surface->transform().InverseTransformPoint(hit.point);
  Tap({local.x, local.y});
}

// The nearest spot within reach of the tap, on either picture; ties keep the earlier spot.
void FindDifferencesController::Tap(const Vec2& p) {
  // Distances stay squared throughout, so a hit area of 0.3 gives a starting reach of 0.09.
  float reach = hitAreaSize * hitAreaSize;
  engine::GameObject* best = nullptr;
  Vec2 distance = _distance;
  for (const auto& ref : _spots) {
    engine::GameObject* spot = ref.get();
    if (!spot) continue;
    Vec3 local = spot->transform().localPosition();
    Vec2 s(local.x, local.y);
    Vec2 onFirst = s - p, onSecond = s - distance - p;
    float first = glm::dot(onFirst, onFirst), second = glm::dot(onSecond, onSecond);
    if (first < reach) best = spot;
    // With an offset of (4, 0), a spot at (2.5, 0.5) and a tap at (-1.4, 0.5), `first` is about
    // 15.2 and `second` about 0.01, so the spot is hit through its mirror. Reach then shrinks to
    // 0.01, and a later spot must be closer still to win.
    if (second < std::min(first, reach)) best = spot;
    reach = std::min({reach, first, second});
  }
  if (best) {
    best->SetActive(true);
    bool all = std::all_of(_spots.begin(), _spots.end(), [](const auto& spot) { return !spot || spot->activeSelf(); });
    if (all) onSuccess.Invoke();
    return;
  }
  if (!miss) return;
  // The copy goes under the surface because `p` is in the surface's local space. The original
  // stays hidden as the template, so each copy has to be activated itself.
  engine::GameObject* marker = engine::Instantiate(*miss, &surface->gameObject());
  if (!marker) return;
  marker->transform().SetLocalPosition({p.x, p.y, 0.0f});
  marker->transform().SetLocalRotation(miss->transform().localRotation());
  marker->transform().SetLocalScale(miss->transform().localScale());
  marker->SetActive(true);
}

}  // namespace kivo
