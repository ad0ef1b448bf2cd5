/*
 * Holds the switches of an optional screens package and binds them to named asset fields. The
 * enums are bound through tables of names.
 */
#pragma once

#include <array>
#include <string_view>

#include "platform/engine/Asset.h"
#include "platform/engine/Fields.h"

namespace kivo {

// The economy screens package's settings asset; the package is loaded only when it is enabled.
class GameEconomicsData : public engine::Asset {
 public:
  enum class Style { HyperCasual = 0, Realistic = 1 };
  enum class ItemSelection { Single = 0, Multiple = 1 };

  // The name tables follow the enumerators' values: Realistic is 1 and stands at index 1. A new
  // enumerator needs its name at the matching index and a larger array size.
  void Bind(engine::Fields& f) override {
    static constexpr std::array<std::string_view, 2> styles = {"HyperCasual", "Realistic"};
    static constexpr std::array<std::string_view, 2> selections = {"Single", "Multiple"};
    f("EnableGameEconomics", EnableGameEconomics);
    f.Field("SelectedStyle", SelectedStyle, styles);
    f.Field("SelectedItemSelection", SelectedItemSelection, selections);
    f("DevelopmentMode", DevelopmentMode);
    f("GameEconomicsCanvasOrder", GameEconomicsCanvasOrder);
  }

  // Off by default, so the package stays out until an asset turns it on.
  bool EnableGameEconomics = false;
  Style SelectedStyle = Style::HyperCasual;
  ItemSelection SelectedItemSelection = ItemSelection::Single;
  bool DevelopmentMode = false;
  int GameEconomicsCanvasOrder = 0;
};

}  // namespace kivo
