/*
 * Moves a content rect behind a viewport and converts between its place and a normalized position.
 * Measuring is done in the viewport's space: Boxes yields both boxes there, the other methods
 * compute a shift from them, and MoveContent turns the shift into a new anchored position. A drag
 * clamps its own steps, while LateUpdate pulls the content back when no drag is on, for instance
 * after its size changed. Code that moves the content takes the normalized position beforehand and
 * gives it to Changed, which raises the event only if it differs.
 */
#include "platform/ui/ScrollRect.h"

#include <algorithm>

#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"

namespace engine {
namespace {
constexpr std::string_view kMovementTypes[] = {"Unrestricted", "Elastic", "Clamped"};
}  // namespace

void ScrollRect::Bind(Fields& f) {
  f("content", _content);
  f("viewport", _viewport);
  f("horizontal", _horizontal);
  f("vertical", _vertical);
  f.Field("movementType", _movementType, kMovementTypes);
  f("onValueChanged", onValueChanged.persistentCalls);
}

RectTransform* ScrollRect::viewport() const {
  if (RectTransform* v = _viewport.get()) return v;
  return transform().AsRectTransform();
}

bool ScrollRect::Boxes(Box& content, Box& view) const {
  RectTransform* c = _content.get();
  RectTransform* v = viewport();
  if (!c || !v) return false;
  Rect vr = v->rect();
  view = {vr.min, vr.max()};
  auto corners = c->GetWorldCorners();
  // Starts from a real corner, not from zero, so the box does not take in the origin by mistake.
  // Going through world space lets the content's own scale and rotation count.
  Vec2 lo(v->InverseTransformPoint(corners[0])), hi = lo;
  for (const auto& w : corners) {
    Vec2 p(v->InverseTransformPoint(w));
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  content = {lo, hi};
  return true;
}

Vec2 ScrollRect::normalizedPosition() const {
  Box c, v;
  if (!Boxes(c, v)) return Vec2(0.0f);
  Vec2 out(0.0f);
  for (int axis = 0; axis < 2; ++axis) {
    float room = (c.max[axis] - c.min[axis]) - (v.max[axis] - v.min[axis]);
    // With the viewport from -50 to 50 and the content from -100 to 200, room is 200 and the
    // result is (-50 + 100) / 200 = 0.25. The small limit avoids dividing by nearly nothing.
    if (room > 1e-4f) out[axis] = (v.min[axis] - c.min[axis]) / room;
    // Content that fits shows from its start: the left, or the top.
    else
      out[axis] = axis == 0 ? 0.0f : 1.0f;
  }
  return out;
}

void ScrollRect::MoveContent(const Vec2& delta) {
  RectTransform* c = _content.get();
  RectTransform* v = viewport();
  if (!c || !v || delta == Vec2(0.0f)) return;
  // The anchored position is measured in the parent's space, so the shift goes from the viewport
  // to world and on to the parent. It is converted as a vector, so no origin gets added.
  Vec3 world = v->TransformVector(Vec3(delta, 0.0f));
  Transform* parent = c->parent();
  Vec3 local = parent ? parent->InverseTransformVector(world) : world;
  c->SetAnchoredPosition(c->anchoredPosition() + Vec2(local));
}

void ScrollRect::SetNormalizedPosition(const Vec2& position) {
  Box c, v;
  if (!Boxes(c, v)) return;
  Vec2 before = normalizedPosition();
  Vec2 delta(0.0f);
  for (int axis = 0; axis < 2; ++axis) {
    float room = (c.max[axis] - c.min[axis]) - (v.max[axis] - v.min[axis]);
    if (room <= 1e-4f) continue;
    // The inverse of normalizedPosition: 0.25 with room 200 and a viewport starting at -50 puts
    // the content's start at -100. An axis without room keeps a delta of 0.
    float wantedMin = v.min[axis] - std::clamp(position[axis], 0.0f, 1.0f) * room;
    delta[axis] = wantedMin - c.min[axis];
  }
  MoveContent(delta);
  Changed(before);
}

void ScrollRect::SetHorizontalNormalizedPosition(float x) {
  SetNormalizedPosition({x, normalizedPosition().y});
}
void ScrollRect::SetVerticalNormalizedPosition(float y) {
  SetNormalizedPosition({normalizedPosition().x, y});
}

Vec2 ScrollRect::ClampOffset() const {
  Box c, v;
  if (_movementType == MovementType::Unrestricted || !Boxes(c, v)) return Vec2(0.0f);
  Vec2 offset(0.0f);
  for (int axis = 0; axis < 2; ++axis) {
    float room = (c.max[axis] - c.min[axis]) - (v.max[axis] - v.min[axis]);
    // Content that fits is lined up left or top. Otherwise at most one edge can leave a gap, and
    // the shift closes it: a viewport starting at -50 and content starting at -30 give -20.
    if (room <= 0.0f) {
      offset[axis] = axis == 0 ? v.min[axis] - c.min[axis] : v.max[axis] - c.max[axis];
    } else if (c.min[axis] > v.min[axis]) {
      offset[axis] = v.min[axis] - c.min[axis];
    } else if (c.max[axis] < v.max[axis]) {
      offset[axis] = v.max[axis] - c.max[axis];
    }
  }
  return offset;
}

void ScrollRect::Changed(const Vec2& before) {
  if (glm::any(glm::greaterThan(glm::abs(normalizedPosition() - before), Vec2(1e-5f)))) onValueChanged.Invoke();
}

void ScrollRect::LateUpdate() {
  // During a drag OnDrag clamps by itself and counts from the drag's start, so moving the content
  // here would interfere.
  if (_dragging) return;
  Vec2 offset = ClampOffset();
  // Tiny leftovers from rounding are let be, or the content would be nudged every frame.
  if (glm::all(glm::lessThan(glm::abs(offset), Vec2(1e-4f)))) return;
  Vec2 before = normalizedPosition();
  MoveContent(offset);
  Changed(before);
}

std::array<Vec3, 4> ScrollRect::visibleWindow() const {
  RectTransform* v = viewport();
  return v ? v->GetWorldCorners() : std::array<Vec3, 4>{};
}

bool ScrollRect::IsVisible(const RectTransform& element) const {
  RectTransform* v = viewport();
  if (!v) return false;
  Rect vr = v->rect();
  auto corners = element.GetWorldCorners();
  Vec2 lo(v->InverseTransformPoint(corners[0])), hi = lo;
  for (const auto& w : corners) {
    Vec2 p(v->InverseTransformPoint(w));
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  // Compares the boxes around both in the viewport's space; merely touching an edge counts as
  // visible.
  return lo.x <= vr.max().x && hi.x >= vr.min.x && lo.y <= vr.max().y && hi.y >= vr.min.y;
}

void ScrollRect::OnBeginDrag(PointerEventData& eventData) {
  RectTransform* v = viewport();
  // From where the finger went down, so the content keeps under it from the start.
  if (!_content || !v || !v->ScreenPointToLocalPoint(eventData.pressPosition, _dragStartPointer)) return;
  // Set only once the press point was found, so OnDrag never works from a stale start.
  _dragging = true;
  _dragStartContent = _content->anchoredPosition();
}

void ScrollRect::OnDrag(PointerEventData& eventData) {
  RectTransform* v = viewport();
  RectTransform* c = _content.get();
  Vec2 pointer;
  if (!_dragging || !c || !v || !v->ScreenPointToLocalPoint(eventData.position, pointer)) return;
  // Taken before the content goes back to its start, so Changed compares with what the last step
  // showed.
  Vec2 before = normalizedPosition();
  Vec2 delta = pointer - _dragStartPointer;
  if (!_horizontal) delta.x = 0.0f;
  if (!_vertical) delta.y = 0.0f;
  // Back to where the drag began, then along the finger's way (in the viewport's space).
  c->SetAnchoredPosition(_dragStartContent);
  // The full delta from the start is applied each time, so movement cut off by the clamp does not
  // pile up as an offset between finger and content.
  MoveContent(delta);
  MoveContent(ClampOffset());
  Changed(before);
}

}  // namespace engine
