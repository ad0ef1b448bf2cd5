/*
 * Builds content items of each type and filters item lists by tag or by detail kind. A factory
 * makes a bare item, adds the tag that marks its type, then attaches that type's details with
 * default values for the caller to fill in. The list filters look for the same tags, so factory
 * and filter must use the same constant for an item to be found again.
 */
#include "core/ContentItemUtility.h"

#include <algorithm>

namespace kivo {
namespace {

// Leaves the name blank; of the factories built on it, only the shop category one sets a name
// afterwards. The tag is appended through the reference ItemTags returns, so it lands in the item
// itself.
std::shared_ptr<KivoContentItem> Tagged(int32_t id, std::string_view tag) {
  auto item = ContentItemUtility::CreateContentItem(id, "");
  item->ItemTags().emplace_back(tag);
  return item;
}

ContentItemList WithTag(const ContentItemList& items, std::string_view tag) {
  return ContentItemUtility::GetItemsWithTags(items, {std::string(tag)});
}

}  // namespace

// Lists, per item type, the check failures that are acceptable; this function only supplies the
// table and does not apply it. Types without exceptions appear with an empty set.
const std::map<ContentItemType, std::set<DetailErrorCode>>& ContentItemUtility::IgnoredErrors() {
  // Built once on the first call and kept for the whole run, so the returned reference stays
  // valid.
  static const std::map<ContentItemType, std::set<DetailErrorCode>> kIgnored = {
      {ContentItemType::None, {}},      {ContentItemType::ShopCategory, {DetailErrorCode::MissingIcon}},
      {ContentItemType::Inventory, {}}, {ContentItemType::Currency, {}},
      {ContentItemType::UIPrefab, {}},  {ContentItemType::UIPanel, {}},
      {ContentItemType::UIPopup, {}},   {ContentItemType::ShopOffer, {}},
  };
  return kIgnored;
}

std::shared_ptr<KivoContentItem> ContentItemUtility::CreateContentItem(int32_t id, std::string_view name) {
  auto item = std::make_shared<KivoContentItem>();
  item->SetItemID(id);
  item->SetItemName(name);
  return item;
}

std::shared_ptr<KivoContentItem> ContentItemUtility::CreateShopCategoryItem(int32_t id, std::string_view categoryName) {
  auto item = Tagged(id, KivoConstants::ShopCategoryItemTag);
  item->SetItemName(categoryName);
  // The icon starts without a sprite and so reports MissingIcon, the one error the table above
  // exempts for shop categories.
  AddDetail<IconDetail>(*item);
  return item;
}

// A new item is not valid yet: its icon and prefab details fail until a sprite and a prefab are
// assigned, while the zero price and category 0 already pass.
std::shared_ptr<KivoContentItem> ContentItemUtility::CreateInventoryItem(int32_t id) {
  auto item = Tagged(id, KivoConstants::InventoryItemTag);
  AddDetail<ShopCategoryDetail>(*item);
  AddDetail<DefaultItemDetail>(*item);
  AddDetail<IconDetail>(*item);
  AddDetail<PrefabDetail>(*item);
  AddDetail<PriceDetail>(*item);
  AddDetail<UnlockDetail>(*item);
  return item;
}

std::shared_ptr<KivoContentItem> ContentItemUtility::CreateCurrencyItem(int32_t id) {
  auto item = Tagged(id, KivoConstants::CurrencyItemTag);
  // Starts with amount 0 and the full int32 range, so set bounds if the currency must not go
  // negative.
  AddDetail<AmountDetail>(*item);
  AddDetail<IconDetail>(*item);
  return item;
}

std::shared_ptr<KivoContentItem> ContentItemUtility::CreateUIPrefabItem(int32_t id) {
  auto item = Tagged(id, KivoConstants::UIPrefabItemTag);
  AddDetail<PrefabDetail>(*item);
  return item;
}

std::shared_ptr<KivoContentItem> ContentItemUtility::CreateUIPanelItem(int32_t id) {
  auto item = Tagged(id, KivoConstants::UIPanelItemTag);
  // Fails with NoVisibleStates until at least one state is listed, whatever the percentages are.
  AddDetail<UIPanelDetail>(*item);
  return item;
}

std::shared_ptr<KivoContentItem> ContentItemUtility::CreateUIPopupItem(int32_t id) {
  auto item = Tagged(id, KivoConstants::UIPopupItemTag);
  AddDetail<PrefabDetail>(*item);
  AddDetail<IconDetail>(*item);
  AddDetail<UIPopupDetail>(*item);
  return item;
}

// Carries the most details of the factories here. Of these only the icon fails its check at first;
// the ribbon, rules and package may stay empty.
std::shared_ptr<KivoContentItem> ContentItemUtility::CreateShopOfferItem(int32_t id) {
  auto item = Tagged(id, KivoConstants::ShopOfferItemTag);
  AddDetail<UIInfoDetail>(*item);
  AddDetail<ShopCategoryDetail>(*item);
  AddDetail<IconDetail>(*item);
  AddDetail<RibbonDetail>(*item);
  AddDetail<PriceDetail>(*item);
  AddDetail<AvailabilityDetail>(*item);
  AddDetail<UnlockDetail>(*item);
  AddDetail<PackageDetail>(*item);
  return item;
}

// Keeps the input order and any duplicates, and skips null entries. The result shares its items
// with the input, so changing one through either list shows in both.
ContentItemList ContentItemUtility::GetItemsWithTags(const ContentItemList& items,
                                                     const std::vector<std::string>& tags) {
  ContentItemList out;
  std::copy_if(items.begin(), items.end(), std::back_inserter(out),
               [&tags](const auto& item) { return item && item->HasTags(tags); });
  return out;
}

// Works like the tag filter but matches on detail classes, given as type_index values such as
// typeid(IconDetail).
ContentItemList ContentItemUtility::GetItemsWithDetails(const ContentItemList& items,
                                                        const std::vector<std::type_index>& kinds) {
  ContentItemList out;
  std::copy_if(items.begin(), items.end(), std::back_inserter(out),
               [&kinds](const auto& item) { return item && item->HasDetails(kinds); });
  return out;
}

// This and the getters below go by tag alone, not by the details present. An item that carries two
// type tags appears in both lists, and one whose tag was removed appears in neither.
ContentItemList ContentItemUtility::GetInventoryItems(const ContentItemList& items) {
  return WithTag(items, KivoConstants::InventoryItemTag);
}
ContentItemList ContentItemUtility::GetShopCategoryItems(const ContentItemList& items) {
  return WithTag(items, KivoConstants::ShopCategoryItemTag);
}
ContentItemList ContentItemUtility::GetCurrencyItems(const ContentItemList& items) {
  return WithTag(items, KivoConstants::CurrencyItemTag);
}
ContentItemList ContentItemUtility::GetUIPanelItems(const ContentItemList& items) {
  return WithTag(items, KivoConstants::UIPanelItemTag);
}
ContentItemList ContentItemUtility::GetUIPopupItems(const ContentItemList& items) {
  return WithTag(items, KivoConstants::UIPopupItemTag);
}
ContentItemList ContentItemUtility::GetUIPrefabItems(const ContentItemList& items) {
  return WithTag(items, KivoConstants::UIPrefabItemTag);
}
ContentItemList ContentItemUtility::GetShopOfferItems(const ContentItemList& items) {
  return WithTag(items, KivoConstants::ShopOfferItemTag);
}

}  // namespace kivo
