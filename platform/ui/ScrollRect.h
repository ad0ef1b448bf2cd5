#pragma once

#include <array>

#include "platform/engine/Component.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SceneEvent.h"

namespace engine {

// A view that scrolls its content inside a viewport, the visible window. A drag moves the content with the
// finger along the enabled axes. With movementType Clamped (or Elastic, which settles at once here) the
// content keeps the viewport filled: it does not move past its edges, and content smaller than the
// viewport rests at its top (vertically) or left (horizontally). The scroll position is normalized: 0 with
// the content's left (or bottom) edge at the viewport's, 1 with its right (or top) edge at the viewport's.
// Scene fields: content, viewport (the view's own rect when absent), horizontal, vertical, movementType
// ("Unrestricted", "Elastic", "Clamped"), onValueChanged (calls get nothing: the position is read back).
class ScrollRect : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
 public:
  enum class MovementType { Unrestricted, Elastic, Clamped };

  void Bind(Fields& f) override;
  void LateUpdate() override;

  RectTransform* content() const { return _content.get(); }
  void SetContent(RectTransform* content) { _content = content; }
  RectTransform* viewport() const;
  void SetViewport(RectTransform* viewport) { _viewport = viewport; }
  bool horizontal() const { return _horizontal; }
  void SetHorizontal(bool on) { _horizontal = on; }
  bool vertical() const { return _vertical; }
  void SetVertical(bool on) { _vertical = on; }
  MovementType movementType() const { return _movementType; }
  void SetMovementType(MovementType m) { _movementType = m; }

  Vec2 normalizedPosition() const;
  void SetNormalizedPosition(const Vec2& position);
  float horizontalNormalizedPosition() const { return normalizedPosition().x; }
  void SetHorizontalNormalizedPosition(float x);
  float verticalNormalizedPosition() const { return normalizedPosition().y; }
  void SetVerticalNormalizedPosition(float y);

  // The visible window's corners in world space: bottom-left, top-left, top-right, bottom-right.
  std::array<Vec3, 4> visibleWindow() const;
  // Whether any part of an element under the content shows in the window.
  bool IsVisible(const RectTransform& element) const;

  void OnBeginDrag(PointerEventData& eventData) override;
  void OnDrag(PointerEventData& eventData) override;
  void OnEndDrag(PointerEventData&) override { _dragging = false; }

  SceneEvent<> onValueChanged{"onValueChanged"};

 private:
  struct Box {
    Vec2 min, max;
  };
  // The content's rect in the viewport's space, and the viewport's own.
  bool Boxes(Box& content, Box& view) const;
  // Moves the content by `delta` of the viewport's space.
  void MoveContent(const Vec2& delta);
  // The move that brings the content back within the rules of Clamped.
  Vec2 ClampOffset() const;
  void Changed(const Vec2& before);

  Ref<RectTransform> _content;
  Ref<RectTransform> _viewport;
  bool _horizontal = true;
  bool _vertical = true;
  MovementType _movementType = MovementType::Elastic;
  bool _dragging = false;
  Vec2 _dragStartPointer{0.0f};
  Vec2 _dragStartContent{0.0f};
};

}  // namespace engine
