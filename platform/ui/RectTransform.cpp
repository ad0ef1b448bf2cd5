/*
 * Keeps a UI rectangle's anchored position and its Transform's local position in step, in both
 * directions. The setters store a value and end in Sync, which derives the local position and goes
 * down through the RectTransform children, because their places depend on this rect. OnPoseChanged
 * takes the opposite way when the pose is set directly, and _syncing keeps the two from answering
 * each other. Sizes are not cached: rect() works them out from the parents' rects at each call.
 */
#include "platform/ui/RectTransform.h"

#include <cmath>

#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"

namespace engine {

void RectTransform::Bind(Fields& f) {
  Transform::Bind(f);
  f("anchorMin", _anchorMin);
  f("anchorMax", _anchorMax);
  f("anchoredPosition", _anchoredPosition);
  f("sizeDelta", _sizeDelta);
  f("pivot", _pivot);
  // Reading fills the members directly, past the setters, so the local position has to be derived
  // here.
  if (f.IsReading()) Sync();
}

Rect RectTransform::ParentRect() const {
  if (!HasGameObject()) return {};
  Transform* t = parent();
  RectTransform* p = t ? t->AsRectTransform() : nullptr;
  // Without a RectTransform parent the rect is empty, so the anchors add nothing and the size is
  // just sizeDelta.
  return p ? p->rect() : Rect{};
}

Vec2 RectTransform::AnchorReference() const {
  Rect pr = ParentRect();
  // The pivot picks a point between the anchors. In a parent 400 wide starting at x = -200,
  // anchors 0.25 and 0.75 with pivot 0 give -200 + 400 * 0.25 = -100.
  return pr.min + pr.size * (_anchorMin + (_anchorMax - _anchorMin) * _pivot);
}

Rect RectTransform::rect() const {
  // Anchors 0 and 1 in a parent 400 wide with sizeDelta -20 give a width of 380; pivot 0.5 then
  // puts the left edge at -190.
  Vec2 size = ParentRect().size * (_anchorMax - _anchorMin) + _sizeDelta;
  return {-_pivot * size, size};
}

void RectTransform::Sync() {
  ++_rectVersion;
  if (!HasGameObject()) return;
  Vec3 lp = localPosition();
  Vec3 target(AnchorReference() + _anchoredPosition, lp.z);
  if (target != lp) {
    _syncing = true;
    SetLocalPosition(target);
    _syncing = false;
  }
  // Children are visited even if this position stayed put, since a changed size moves and resizes
  // them too.
  for (GameObject* child : gameObject().children())
    if (auto* rt = child->transform().AsRectTransform()) rt->Sync();
}

void RectTransform::RectChanged() {
  Sync();
}

void RectTransform::OnPoseChanged() {
  if (_syncing || !HasGameObject()) return;
  // A move leaves the rect's size and pivot as they were, so the children's local positions still
  // hold and need no Sync.
  _anchoredPosition = Vec2(localPosition()) - AnchorReference();
}

// Setting a value the rect already has changes nothing (layouts set every child's place every frame).
void RectTransform::SetAnchorMin(const Vec2& v) {
  if (v == _anchorMin) return;
  _anchorMin = v;
  RectChanged();
}
void RectTransform::SetAnchorMax(const Vec2& v) {
  if (v == _anchorMax) return;
  _anchorMax = v;
  RectChanged();
}
void RectTransform::SetAnchoredPosition(const Vec2& v) {
  if (v == _anchoredPosition) return;
  _anchoredPosition = v;
  Sync();
}
void RectTransform::SetSizeDelta(const Vec2& v) {
  if (v == _sizeDelta) return;
  _sizeDelta = v;
  RectChanged();
}
void RectTransform::SetPivot(const Vec2& v) {
  if (v == _pivot) return;
  _pivot = v;
  RectChanged();
}

Vec2 RectTransform::offsetMin() const {
  return _anchoredPosition - _sizeDelta * _pivot;
}
Vec2 RectTransform::offsetMax() const {
  return _anchoredPosition + _sizeDelta * (Vec2(1.0f) - _pivot);
}

void RectTransform::SetOffsetMin(const Vec2& v) {
  // Moves the lower-left corner and leaves the upper-right one in place. With size 100, pivot 0.5
  // and position 0, raising offsetMin from -50 to -30 gives size 80 and position 10, so offsetMax
  // stays 50.
  Vec2 offset = v - offsetMin();
  _sizeDelta -= offset;
  _anchoredPosition += offset * (Vec2(1.0f) - _pivot);
  RectChanged();
}

void RectTransform::SetOffsetMax(const Vec2& v) {
  Vec2 offset = v - offsetMax();
  _sizeDelta += offset;
  _anchoredPosition += offset * _pivot;
  RectChanged();
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  int i = axis == Axis::Horizontal ? 0 : 1;
  Vec2 parentSize = ParentRect().size;
  _sizeDelta[i] = size - parentSize[i] * (_anchorMax[i] - _anchorMin[i]);
  RectChanged();
}

std::array<Vec3, 4> RectTransform::GetLocalCorners() const {
  Rect r = rect();
  Vec2 lo = r.min, hi = r.max();
  return {Vec3(lo.x, lo.y, 0), Vec3(lo.x, hi.y, 0), Vec3(hi.x, hi.y, 0), Vec3(hi.x, lo.y, 0)};
}

std::array<Vec3, 4> RectTransform::GetWorldCorners() const {
  auto corners = GetLocalCorners();
  Mat4 m = localToWorldMatrix();
  for (auto& c : corners) c = Vec3(m * Vec4(c, 1.0f));
  return corners;
}

bool RectTransform::ScreenPointToLocalPoint(const Vec2& screenPoint, Vec2& local) const {
  Vec3 scale = lossyScale();
  if (scale.x == 0.0f || scale.y == 0.0f) return false;
  // Look along the view axis through the screen point onto the rect's plane.
  Vec3 normal = forward();
  const Vec3 dir(0.0f, 0.0f, 1.0f);
  float facing = glm::dot(dir, normal);
  // Near zero the line of sight runs along the plane, and the division by facing below would blow
  // up.
  if (std::fabs(facing) < 1e-6f) return false;
  Vec3 origin(screenPoint, 0.0f);
  float t = glm::dot(position() - origin, normal) / facing;
  Vec3 p = InverseTransformPoint(origin + dir * t);
  if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
  local = Vec2(p);
  return true;
}

bool RectTransform::ContainsScreenPoint(const Vec2& screenPoint) const {
  Vec2 local;
  return ScreenPointToLocalPoint(screenPoint, local) && rect().Contains(local);
}

}  // namespace engine
