/*
 * Sizes a grid from its width: square cells fill the columns, and the height follows from the
 * number of children. Both layout passes refit before the base class places the children, because
 * placement relies on the cell size.
 */
#include "ui/VerticalGrowingGrid.h"

#include <algorithm>

#include "platform/engine/Fields.h"
#include "platform/ui/RectTransform.h"

namespace kivo {

void VerticalGrowingGrid::Bind(engine::Fields& f) {
  GridLayoutGroup::Bind(f);
  f("tabColumnCount", tabColumnCount);
}

void VerticalGrowingGrid::Fit() {
  auto* rect = rectTransform();
  if (!rect) return;
  // At least one column, so the divisions below cannot divide by zero.
  const int columns = std::max(1, tabColumnCount);
  SetConstraint(Constraint::FixedColumnCount);
  SetConstraintCount(columns);
  // With width 340, horizontal padding 20, spacing 10 and 3 columns: (340 - 20 - 20) / 3 = 100.
  const float w = (rect->rect().width() - static_cast<float>(padding().horizontal()) -
                   spacing().x * static_cast<float>(columns - 1)) /
                  static_cast<float>(columns);
  SetCellSize({w, w});
  const int children = static_cast<int>(rectChildren().size());
  // Rounds up: 7 children in 3 columns give (7 + 2) / 3 = 3 rows. Without children only the
  // padding remains.
  const int rows = (children + columns - 1) / columns;
  float height = static_cast<float>(padding().vertical());
  if (rows > 0) height += w * static_cast<float>(rows) + spacing().y * static_cast<float>(rows - 1);
  rect->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, height);
}

void VerticalGrowingGrid::SetLayoutHorizontal() {
  Fit();
  GridLayoutGroup::SetLayoutHorizontal();
}

void VerticalGrowingGrid::SetLayoutVertical() {
  Fit();
  GridLayoutGroup::SetLayoutVertical();
}

}  // namespace kivo
