#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Fields.h"
#include "platform/ui/RectTransform.h"

namespace engine {

struct RectOffset {
  int left = 0, right = 0, top = 0, bottom = 0;
  int horizontal() const { return left + right; }
  int vertical() const { return top + bottom; }
  void Bind(Fields& f) {
    f("left", left);
    f("right", right);
    f("top", top);
    f("bottom", bottom);
  }
};

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

// Places the active children of its element. The UI runs every enabled group once per frame before the
// pointer events, parents before children: first the horizontal pass, then the vertical one. A subclass
// hooks a pass by overriding it and calling the base. Laid-out children are anchored at the group's
// top-left corner. Children have no preferred sizes here: a child's own size stands for it.
//
// Scene fields: padding {left, right, top, bottom}, childAlignment ("UpperLeft" .. "LowerRight").
class LayoutGroup : public Component {
 public:
  void Bind(Fields& f) override;
  void OnEnable() override;
  void OnDisable() override;

  virtual void SetLayoutHorizontal() = 0;
  virtual void SetLayoutVertical() = 0;
  // Both passes now (what the frame's layout does).
  void LayoutNow();

  const RectOffset& padding() const { return _padding; }
  void SetPadding(const RectOffset& p) { _padding = p; }
  TextAnchor childAlignment() const { return _childAlignment; }
  void SetChildAlignment(TextAnchor a) { _childAlignment = a; }

  RectTransform* rectTransform() const;
  std::vector<RectTransform*> rectChildren() const;

 protected:
  // 0 at the left or top, 0.5 in the middle, 1 at the right or bottom.
  float AlignmentOnAxis(int axis) const;
  // Where a block `requiredSpace` long starts on `axis`, measured from the left or top edge.
  float StartOffset(int axis, float requiredSpace) const;
  // Places a child `pos` from the group's left (axis 0) or top (axis 1) edge; a size < 0 keeps its size.
  static void SetChildAlongAxis(RectTransform& child, int axis, float pos, float size = -1.0f);
  float InnerSize(int axis) const;

 private:
  RectOffset _padding;
  TextAnchor _childAlignment = TextAnchor::UpperLeft;
};

// Scene fields (besides the group's): spacing, childControlWidth, childControlHeight,
// childForceExpandWidth, childForceExpandHeight.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
 public:
  void Bind(Fields& f) override;

  float spacing() const { return _spacing; }
  void SetSpacing(float s) { _spacing = s; }
  bool childControlWidth() const { return _control[0]; }
  void SetChildControlWidth(bool on) { _control[0] = on; }
  bool childControlHeight() const { return _control[1]; }
  void SetChildControlHeight(bool on) { _control[1] = on; }
  bool childForceExpandWidth() const { return _expand[0]; }
  void SetChildForceExpandWidth(bool on) { _expand[0] = on; }
  bool childForceExpandHeight() const { return _expand[1]; }
  void SetChildForceExpandHeight(bool on) { _expand[1] = on; }

 protected:
  void LayoutAxis(int axis, bool vertical);

 private:
  float _spacing = 0.0f;
  bool _control[2] = {false, false};
  bool _expand[2] = {true, true};
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  void SetLayoutHorizontal() override { LayoutAxis(0, false); }
  void SetLayoutVertical() override { LayoutAxis(1, false); }
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  void SetLayoutHorizontal() override { LayoutAxis(0, true); }
  void SetLayoutVertical() override { LayoutAxis(1, true); }
};

// Cells of one size in rows and columns. Scene fields (besides the group's): cellSize, spacing [x, y],
// startCorner ("UpperLeft", "UpperRight", "LowerLeft", "LowerRight"), startAxis ("Horizontal",
// "Vertical"), constraint ("Flexible", "FixedColumnCount", "FixedRowCount"), constraintCount.
class GridLayoutGroup : public LayoutGroup {
 public:
  enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
  enum class StartAxis { Horizontal, Vertical };
  enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

  void Bind(Fields& f) override;
  void SetLayoutHorizontal() override;
  void SetLayoutVertical() override;

  const Vec2& cellSize() const { return _cellSize; }
  void SetCellSize(const Vec2& s) { _cellSize = s; }
  const Vec2& spacing() const { return _spacing; }
  void SetSpacing(const Vec2& s) { _spacing = s; }
  Corner startCorner() const { return _startCorner; }
  void SetStartCorner(Corner c) { _startCorner = c; }
  StartAxis startAxis() const { return _startAxis; }
  void SetStartAxis(StartAxis a) { _startAxis = a; }
  Constraint constraint() const { return _constraint; }
  void SetConstraint(Constraint c) { _constraint = c; }
  int constraintCount() const { return _constraintCount; }
  void SetConstraintCount(int n) { _constraintCount = n < 1 ? 1 : n; }

 private:
  Vec2 _cellSize{100.0f, 100.0f};
  Vec2 _spacing{0.0f};
  Corner _startCorner = Corner::UpperLeft;
  StartAxis _startAxis = StartAxis::Horizontal;
  Constraint _constraint = Constraint::Flexible;
  int _constraintCount = 2;
};

}  // namespace engine
