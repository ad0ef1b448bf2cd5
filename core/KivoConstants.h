#pragma once

#include <string_view>

namespace kivo {

// The tags that say what kind of content item an item is.
struct KivoConstants {
  static constexpr std::string_view ShopCategoryItemTag = "kdt_shopcategory";
  static constexpr std::string_view ShopOfferItemTag = "kdt_shopoffer";
  static constexpr std::string_view InventoryItemTag = "kdt_inventory";
  static constexpr std::string_view CurrencyItemTag = "kdt_currency";
  static constexpr std::string_view UIPanelItemTag = "kdt_ui_panel";
  static constexpr std::string_view UIPrefabItemTag = "kdt_ui_prefab";
  static constexpr std::string_view UIPopupItemTag = "kdt_ui_popup";
};

}  // namespace kivo
