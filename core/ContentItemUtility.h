/*
 * Declares static helpers around shared content items: one group makes items from an id, one
 * attaches typed details to an existing item, and one picks items out of a list by tag, detail
 * kind or item kind. Items and details travel as shared pointers, so a filtered list refers to its
 * items without copying them.
 */
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "core/ContentItemDetail.h"
#include "core/KivoConstants.h"
#include "core/KivoContentItem.h"

namespace kivo {

// The numbers are written out, so a kind can be added without shifting the others. None is 0,
// which is also what a value-initialized ContentItemType holds.
enum class ContentItemType {
  None = 0,
  ShopCategory = 1,
  Inventory = 2,
  Currency = 3,
  UIPrefab = 4,
  UIPanel = 5,
  UIPopup = 6,
  ShopOffer = 7
};

using ContentItemList = std::vector<std::shared_ptr<KivoContentItem>>;

// Builds items of each kind with their standard details, and filters item lists (keeping their order).
class ContentItemUtility {
 public:
  // The validation errors each item kind may ignore.
  static const std::map<ContentItemType, std::set<DetailErrorCode>>& IgnoredErrors();

  static std::shared_ptr<KivoContentItem> CreateContentItem(int32_t id, std::string_view name);

  // A new detail of kind T with its construction values, named for the item and appended to it.
  template <typename T>
  static std::shared_ptr<T> AddDetail(KivoContentItem& item) {
    // T needs a default constructor and a Rename that takes the item. Values that differ from the
    // construction defaults are set by the caller through the returned pointer.
    auto detail = std::make_shared<T>();
    detail->Rename(item);
    // Appends without looking for a detail of the same kind: calling AddDetail twice with one T
    // leaves two of them in the list.
    item.ItemDetails().push_back(detail);
    return detail;
  }
  // The copy comes back as a pointer to the base type, so a caller that needs a derived kind's own
  // members has to cast it.
  static std::shared_ptr<ContentItemDetail> Clone(const ContentItemDetail& detail) { return detail.Clone(); }

  static std::shared_ptr<KivoContentItem> CreateShopCategoryItem(int32_t id, std::string_view categoryName);
  static std::shared_ptr<KivoContentItem> CreateInventoryItem(int32_t id);
  static std::shared_ptr<KivoContentItem> CreateCurrencyItem(int32_t id);
  static std::shared_ptr<KivoContentItem> CreateUIPrefabItem(int32_t id);
  static std::shared_ptr<KivoContentItem> CreateUIPanelItem(int32_t id);
  static std::shared_ptr<KivoContentItem> CreateUIPopupItem(int32_t id);
  static std::shared_ptr<KivoContentItem> CreateShopOfferItem(int32_t id);

  static ContentItemList GetItemsWithTags(const ContentItemList& items, const std::vector<std::string>& tags);
  // Kinds are given as run-time type values, for example typeid(PriceDetail), so one call can name
  // several unrelated detail classes.
  static ContentItemList GetItemsWithDetails(const ContentItemList& items, const std::vector<std::type_index>& kinds);
  static ContentItemList GetInventoryItems(const ContentItemList& items);
  static ContentItemList GetShopCategoryItems(const ContentItemList& items);
  static ContentItemList GetCurrencyItems(const ContentItemList& items);
  static ContentItemList GetUIPanelItems(const ContentItemList& items);
  static ContentItemList GetUIPopupItems(const ContentItemList& items);
  static ContentItemList GetUIPrefabItems(const ContentItemList& items);
  static ContentItemList GetShopOfferItems(const ContentItemList& items);
};

}  // namespace kivo
