#pragma once

#include "platform/ui/LayoutGroup.h"

namespace kivo {

// A grid of square cells in a fixed number of columns whose height grows with its rows.
class VerticalGrowingGrid : public engine::GridLayoutGroup {
 public:
  void Bind(engine::Fields& f) override;
  void SetLayoutHorizontal() override;
  void SetLayoutVertical() override;

  int tabColumnCount = 3;

 private:
  void Fit();
};

}  // namespace kivo
