/*
 * Sizes and places the active children of a UI element in a row, a column or a grid. Enabling a
 * group registers it with the event system, whose frame update runs a horizontal pass and then a
 * vertical one. The row and column groups share LayoutAxis, which spreads children along one axis
 * and aligns them one by one on the other; the grid sizes its cells first and places them on both
 * axes in the second pass. Results reach a child through SetChildAlongAxis, which measures from
 * the group's left and top edges.
 */
#include "platform/ui/LayoutGroup.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine/GameObject.h"
#include "platform/ui/EventSystem.h"

namespace engine {
namespace {
constexpr std::string_view kAnchors[] = {"UpperLeft",   "UpperCenter", "UpperRight",  "MiddleLeft", "MiddleCenter",
                                         "MiddleRight", "LowerLeft",   "LowerCenter", "LowerRight"};
constexpr std::string_view kCorners[] = {"UpperLeft", "UpperRight", "LowerLeft", "LowerRight"};
constexpr std::string_view kAxes[] = {"Horizontal", "Vertical"};
constexpr std::string_view kConstraints[] = {"Flexible", "FixedColumnCount", "FixedRowCount"};
}  // namespace

// --- LayoutGroup --------------------------------------------------------------------------------

void LayoutGroup::Bind(Fields& f) {
  f("padding", _padding);
  f.Field("childAlignment", _childAlignment, kAnchors);
}

void LayoutGroup::OnEnable() {
  EventSystem::Current().AddLayoutGroup(*this);
}

void LayoutGroup::OnDisable() {
  if (auto* es = Engine::Current().FindSystem<EventSystem>()) es->RemoveLayoutGroup(*this);
}

void LayoutGroup::LayoutNow() {
  if (!rectTransform()) return;
  // Horizontal comes first because the grid sizes its cells there and places them in the vertical
  // pass.
  SetLayoutHorizontal();
  SetLayoutVertical();
}

RectTransform* LayoutGroup::rectTransform() const {
  return transform().AsRectTransform();
}

std::vector<RectTransform*> LayoutGroup::rectChildren() const {
  std::vector<RectTransform*> out;
  // Inactive children and those without a RectTransform get no slot, so the others close up.
  for (GameObject* child : gameObject().children())
    if (child->activeInHierarchy())
      if (auto* rt = child->transform().AsRectTransform()) out.push_back(rt);
  return out;
}

float LayoutGroup::AlignmentOnAxis(int axis) const {
  int a = static_cast<int>(_childAlignment);
  // The remainder gives the column and the quotient the row: MiddleRight is 5, so x is 2 * 0.5 = 1
  // and y is 1 * 0.5 = 0.5.
  return axis == 0 ? static_cast<float>(a % 3) * 0.5f : static_cast<float>(a / 3) * 0.5f;
}

float LayoutGroup::InnerSize(int axis) const {
  RectTransform* rt = rectTransform();
  float size = rt ? rt->rect().size[axis] : 0.0f;
  return size - static_cast<float>(axis == 0 ? _padding.horizontal() : _padding.vertical());
}

float LayoutGroup::StartOffset(int axis, float requiredSpace) const {
  // A negative surplus is split by the same alignment: 140 needed in 100, centred, starts 20
  // before the padding.
  float surplus = InnerSize(axis) - requiredSpace;
  return static_cast<float>(axis == 0 ? _padding.left : _padding.top) + surplus * AlignmentOnAxis(axis);
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float pos, float size) {
  Vec2 anchorMin = child.anchorMin(), anchorMax = child.anchorMax();
  // Anchor at the group's left edge (x) and top edge (y).
  anchorMin[axis] = anchorMax[axis] = axis == 0 ? 0.0f : 1.0f;
  // Each setter is called only on a real difference, so a settled layout leaves its children
  // untouched.
  if (anchorMin != child.anchorMin()) child.SetAnchorMin(anchorMin);
  if (anchorMax != child.anchorMax()) child.SetAnchorMax(anchorMax);
  Vec2 sizeDelta = child.sizeDelta();
  if (size >= 0.0f) sizeDelta[axis] = size;
  if (sizeDelta != child.sizeDelta()) child.SetSizeDelta(sizeDelta);
  float s = sizeDelta[axis];
  Vec2 anchored = child.anchoredPosition();
  // The anchored position is that of the pivot, and y grows upwards: pos 10, height 40 and a
  // centred pivot give -10 - 20 = -30.
  anchored[axis] = axis == 0 ? pos + s * child.pivot()[axis] : -pos - s * (1.0f - child.pivot()[axis]);
  if (anchored != child.anchoredPosition()) child.SetAnchoredPosition(anchored);
}

// --- Horizontal and vertical --------------------------------------------------------------------

void HorizontalOrVerticalLayoutGroup::Bind(Fields& f) {
  LayoutGroup::Bind(f);
  f("spacing", _spacing);
  f("childControlWidth", _control[0]);
  f("childControlHeight", _control[1]);
  f("childForceExpandWidth", _expand[0]);
  f("childForceExpandHeight", _expand[1]);
}

void HorizontalOrVerticalLayoutGroup::LayoutAxis(int axis, bool vertical) {
  auto children = rectChildren();
  if (children.empty()) return;
  bool control = _control[axis];
  bool expand = _expand[axis];
  float inner = InnerSize(axis);
  // True when this pass runs in the group's own direction: x for a row, y for a column.
  bool along = (axis == 1) == vertical;

  if (!along) {
    for (RectTransform* child : children) {
      // Across the line each child is aligned alone; it fills the inner size only with both
      // control and expand on.
      float size = control && expand ? inner : child->rect().size[axis];
      float pos = StartOffset(axis, size);
      SetChildAlongAxis(*child, axis, pos, control ? size : -1.0f);
    }
    return;
  }

  size_t n = children.size();
  std::vector<float> sizes(n), slots(n);
  float total = _spacing * static_cast<float>(n - 1);
  for (size_t i = 0; i < n; ++i) {
    sizes[i] = children[i]->rect().size[axis];
    total += sizes[i];
  }
  // Inner 320 with three children of 50 and spacing 10: total is 170, so each gets 50 more. With
  // control the child grows to 100; without it the child stays 50 in a slot of 100.
  float extra = expand ? std::max(0.0f, inner - total) / static_cast<float>(n) : 0.0f;
  float used = _spacing * static_cast<float>(n - 1);
  for (size_t i = 0; i < n; ++i) {
    if (control) sizes[i] += extra;
    slots[i] = control ? sizes[i] : sizes[i] + extra;
    used += slots[i];
  }
  // A row that overflows starts at the padding whatever the alignment.
  float pos = inner > total ? StartOffset(axis, used) : static_cast<float>(axis == 0 ? padding().left : padding().top);
  float align = AlignmentOnAxis(axis);
  for (size_t i = 0; i < n; ++i) {
    float inSlot = (slots[i] - sizes[i]) * align;
    SetChildAlongAxis(*children[i], axis, pos + inSlot, control ? sizes[i] : -1.0f);
    pos += slots[i] + _spacing;
  }
}

// --- Grid ---------------------------------------------------------------------------------------

void GridLayoutGroup::Bind(Fields& f) {
  LayoutGroup::Bind(f);
  f("cellSize", _cellSize);
  f("spacing", _spacing);
  f.Field("startCorner", _startCorner, kCorners);
  f.Field("startAxis", _startAxis, kAxes);
  f.Field("constraint", _constraint, kConstraints);
  f("constraintCount", _constraintCount);
  // The setter raises a count below 1 to 1, since the grid divides by it.
  if (f.IsReading()) SetConstraintCount(_constraintCount);
}

void GridLayoutGroup::SetLayoutHorizontal() {
  for (RectTransform* child : rectChildren()) {
    SetChildAlongAxis(*child, 0, 0.0f, _cellSize.x);
    SetChildAlongAxis(*child, 1, 0.0f, _cellSize.y);
  }
}

// Both axes are placed in the vertical pass, once the horizontal pass has sized every cell.
void GridLayoutGroup::SetLayoutVertical() {
  auto children = rectChildren();
  int n = static_cast<int>(children.size());
  if (n == 0) return;
  RectTransform* rt = rectTransform();
  Vec2 size = rt ? rt->rect().size : Vec2(0.0f);

  int countX = 1, countY = 1;
  auto ceilDiv = [](int a, int b) { return a / b + (a % b > 0 ? 1 : 0); };
  if (_constraint == Constraint::FixedColumnCount) {
    countX = _constraintCount;
    if (n > countX) countY = ceilDiv(n, countX);
  } else if (_constraint == Constraint::FixedRowCount) {
    countY = _constraintCount;
    if (n > countY) countX = ceilDiv(n, countY);
  } else {
    auto fit = [](float space, float cell, float gap) {
      // A line of n cells has n - 1 gaps, so one gap is added to the space: 320 with cells of 100
      // and gaps of 10 gives 330 / 110 = 3. The 0.001 absorbs float rounding. A step of zero or
      // less yields a huge count, which the clamps below cut to the children there are.
      return cell + gap <= 0.0f ? std::numeric_limits<int>::max() / 4
                                : std::max(1, static_cast<int>(std::floor((space + gap + 0.001f) / (cell + gap))));
    };
    countX = fit(size.x - static_cast<float>(padding().horizontal()), _cellSize.x, _spacing.x);
    countY = fit(size.y - static_cast<float>(padding().vertical()), _cellSize.y, _spacing.y);
  }

  // An odd enumerator is a right corner; the last two are the lower ones.
  int cornerX = static_cast<int>(_startCorner) % 2;
  int cornerY = static_cast<int>(_startCorner) / 2;
  int perMainAxis, actualX, actualY;
  if (_startAxis == StartAxis::Horizontal) {
    perMainAxis = countX;
    // Only cells in use count towards the block, so two children in five columns are aligned as
    // two.
    actualX = std::clamp(countX, 1, n);
    actualY = std::clamp(countY, 1, ceilDiv(n, perMainAxis));
  } else {
    perMainAxis = countY;
    actualY = std::clamp(countY, 1, n);
    actualX = std::clamp(countX, 1, ceilDiv(n, perMainAxis));
  }
  Vec2 required(static_cast<float>(actualX) * _cellSize.x + static_cast<float>(actualX - 1) * _spacing.x,
                static_cast<float>(actualY) * _cellSize.y + static_cast<float>(actualY - 1) * _spacing.y);
  Vec2 start(StartOffset(0, required.x), StartOffset(1, required.y));

  for (int i = 0; i < n; ++i) {
    int x = _startAxis == StartAxis::Horizontal ? i % perMainAxis : i / perMainAxis;
    int y = _startAxis == StartAxis::Horizontal ? i / perMainAxis : i % perMainAxis;
    // Counting from the far side mirrors the index: with three columns, 0 becomes 2.
    if (cornerX == 1) x = actualX - 1 - x;
    if (cornerY == 1) y = actualY - 1 - y;
    RectTransform& child = *children[static_cast<size_t>(i)];
    SetChildAlongAxis(child, 0, start.x + (_cellSize.x + _spacing.x) * static_cast<float>(x), _cellSize.x);
    SetChildAlongAxis(child, 1, start.y + (_cellSize.y + _spacing.y) * static_cast<float>(y), _cellSize.y);
  }
}

}  // namespace engine
