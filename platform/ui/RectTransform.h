#pragma once

#include <array>

#include "platform/engine/Transform.h"

namespace engine {

struct Rect {
  Vec2 min{0.0f};
  Vec2 size{0.0f};
  Vec2 max() const { return min + size; }
  Vec2 center() const { return min + size * 0.5f; }
  float width() const { return size.x; }
  float height() const { return size.y; }
  bool Contains(const Vec2& p) const {
    return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y;
  }
  friend bool operator==(const Rect&, const Rect&) = default;
};

// The transform of a UI element: a rectangle placed relative to its parent's rectangle by anchors
// (fractions of the parent's size), an anchored position (from the anchor point to the pivot) and a
// size delta (the size beyond what the anchors span). Local scale and the rotation about the view (z)
// axis come from the Transform. The anchored position is kept; the local position follows from it
// whenever this rect or the parent's changes. Setting the local or world position moves the anchored
// position along.
//
// Scene fields: anchorMin, anchorMax, anchoredPosition, sizeDelta, pivot (besides the Transform's).
class RectTransform final : public Transform {
 public:
  enum class Axis { Horizontal, Vertical };

  void Bind(Fields& f) override;
  void Awake() override { Sync(); }
  RectTransform* AsRectTransform() override { return this; }

  const Vec2& anchorMin() const { return _anchorMin; }
  void SetAnchorMin(const Vec2& v);
  const Vec2& anchorMax() const { return _anchorMax; }
  void SetAnchorMax(const Vec2& v);
  const Vec2& anchoredPosition() const { return _anchoredPosition; }
  void SetAnchoredPosition(const Vec2& v);
  const Vec2& sizeDelta() const { return _sizeDelta; }
  void SetSizeDelta(const Vec2& v);
  const Vec2& pivot() const { return _pivot; }
  void SetPivot(const Vec2& v);
  // Distances of the rect's lower-left and upper-right corners from their anchors.
  Vec2 offsetMin() const;
  void SetOffsetMin(const Vec2& v);
  Vec2 offsetMax() const;
  void SetOffsetMax(const Vec2& v);

  // The rectangle in local space (the pivot at the origin).
  Rect rect() const;
  // Makes the rect `size` long on `axis` without moving the anchors.
  void SetSizeWithCurrentAnchors(Axis axis, float size);
  // Corners in world space: bottom-left, top-left, top-right, bottom-right.
  std::array<Vec3, 4> GetWorldCorners() const;
  std::array<Vec3, 4> GetLocalCorners() const;
  // Whether a screen point (pixels, bottom-left origin) falls inside the rect, looking along the view axis.
  // On an overlay canvas world space is screen space.
  bool ContainsScreenPoint(const Vec2& screenPoint) const;
  // The screen point in this rect's local space; false when the rect is edge-on to the view.
  bool ScreenPointToLocalPoint(const Vec2& screenPoint, Vec2& local) const;

  // Recomputes the local position from the anchored position and tells the children.
  void Sync();
  // Changes whenever the rect may have changed (its own values or a parent's rect).
  uint64_t rectVersion() const { return _rectVersion; }

 protected:
  void OnPoseChanged() override;

 private:
  Rect ParentRect() const;
  Vec2 AnchorReference() const;
  void RectChanged();

  Vec2 _anchorMin{0.5f};
  Vec2 _anchorMax{0.5f};
  Vec2 _anchoredPosition{0.0f};
  Vec2 _sizeDelta{100.0f};
  Vec2 _pivot{0.5f};
  bool _syncing = false;
  uint64_t _rectVersion = 0;
};

}  // namespace engine
