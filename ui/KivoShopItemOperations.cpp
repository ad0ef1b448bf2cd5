/*
 * Looks up shop items in the controller's catalogue, and uses or unlocks one by id, by name or by
 * chance. An item is identified by its id and rarity together, so lookups match both. Unlocking
 * goes through PickItem and using through UseItem, which update the tiles and the save. Report
 * turns the outcome into an analytics event. Without a controller, lookups give null and the
 * locked count is 0.
 */
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "ui/KivoShopDetail.h"
#include "ui/KivoShopScreen.h"
#include "ui/UIScreenSupport.h"

namespace kivo {

using engine::Log;
using shop_detail::Controller;
using shop_detail::RarityName;

// --- Item operations ---------------------------------------------------------------------------------------

int KivoShopScreen::LockedItemCount(ItemRarity rarity) const {
  int count = 0;
  if (auto* controller = Controller())
    for (const auto& item : controller->GetAllItems())
      if (item->ItemRarity == rarity && !IsUnlocked(rarity, item->ItemId)) ++count;
  return count;
}

int KivoShopScreen::UnlockedItemCount() const {
  // Counts the active category only, and is 0 while none is active. at() throws for a rarity
  // without an entry, so the map must hold one for the active category.
  return _activeItemCategory ? static_cast<int>(_unlockedShopItems.at(_activeItemCategory->_itemRarity).size()) : 0;
}

int32_t KivoShopScreen::MinMoneyRequiredToBuyItem() const {
  // A running box already has its item chosen and paid for, so one item is taken off. With one
  // locked Common left, 1 - 1 = 0 and the search moves on to the next rarity.
  const int running = _buyInProgress ? 1 : 0;
  for (auto rarity : kShopItemRarities)
    if (LockedItemCount(rarity) - running > 0) return PriceOf(rarity);
  // The largest value means that nothing is left to buy.
  return std::numeric_limits<int32_t>::max();
}

std::shared_ptr<EconomicsItemData> KivoShopScreen::GetItemById(int32_t itemId, ItemRarity rarity) const {
  if (auto* controller = Controller())
    for (const auto& item : controller->GetAllItems())
      if (item->ItemId == itemId && item->ItemRarity == rarity) return item;
  return nullptr;
}

std::shared_ptr<EconomicsItemData> KivoShopScreen::GetItemByName(const std::string& itemName, ItemRarity rarity) const {
  if (auto* controller = Controller())
    for (const auto& item : controller->GetAllItems())
      if (item->ItemName == itemName && item->ItemRarity == rarity) return item;
  return nullptr;
}

std::shared_ptr<EconomicsItemData> KivoShopScreen::GetSelectedItem() {
  for (auto rarity : kShopItemRarities)
    if (auto* category = CategoryOf(rarity); category && category->CategoryActiveItem)
      return GetItemById(category->CategoryActiveItem->ItemId, rarity);
  Log::Warning("[Kivo Game Economics] There is no item in used");
  return nullptr;
}

std::shared_ptr<EconomicsItemData> KivoShopScreen::GetSelectedItem(ItemRarity rarity) {
  if (auto* category = CategoryOf(rarity); category && category->CategoryActiveItem)
    return GetItemById(category->CategoryActiveItem->ItemId, rarity);
  Log::Warning("[Kivo Game Economics] There is no item in used");
  return nullptr;
}

void KivoShopScreen::UseItemById(int32_t itemId, ItemRarity rarity) {
  auto* tile = TileOf(rarity, itemId);
  if (!tile || !IsUnlocked(rarity, itemId)) {
    Log::Error("[Kivo Game Economics] Item is locked, please first unlock it to use it");
    return;
  }
  // The old item must be released first: UnUseItem clears the category's active item and
  // _inUseItem, so running it after UseItem would undo the new choice.
  UnUseItem(rarity);
  SelectItem(*tile);
  UseItem(itemId, rarity, true);
}

std::shared_ptr<EconomicsItemData> KivoShopScreen::UnlockItemById(int32_t itemId, ItemRarity rarity) {
  PickItem(itemId, rarity, true);
  // The item is returned even if it was unlocked before and PickItem did nothing.
  return GetItemById(itemId, rarity);
}

std::shared_ptr<EconomicsItemData> KivoShopScreen::UnlockItemByName(const std::string& itemName, ItemRarity rarity) {
  auto item = GetItemByName(itemName, rarity);
  return item ? UnlockItemById(item->ItemId, rarity) : nullptr;
}

std::shared_ptr<EconomicsItemData> KivoShopScreen::UnlockRandomItem() {
  const auto rarity = kShopItemRarities[static_cast<size_t>(engine::Random::Range(0, 3))];
  // Only the drawn rarity is tried. If it has no candidate, the result is null.
  auto id = SelectRandomItem(rarity, true, true);
  return id ? GetItemById(*id, rarity) : nullptr;
}

void KivoShopScreen::Report(std::string_view name, AnalyticsSource source, const EconomicsItemData& item,
                            bool withCost) {
  // A flat list: the event name first, then keys and values in turn, with the cost as an optional
  // last pair.
  std::vector<std::string> payload = {std::string(name),
                                      "source",
                                      source == AnalyticsSource::Shop ? "Shop" : "External",
                                      "item_id",
                                      std::to_string(item.ItemId),
                                      "item_name",
                                      item.ItemName,
                                      "category",
                                      RarityName(item.ItemRarity)};
  if (withCost) payload.insert(payload.end(), {"cost", std::to_string(PriceOf(item.ItemRarity))});
  GameEconomicsController::ReportExternalEvent(std::move(payload));
}

}  // namespace kivo
