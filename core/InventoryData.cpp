/*
 * Finds or creates inventory entries through a lazily built index from item id to list position,
 * filters them by the catalog's shop category, and writes the default record to the preferences.
 */
#include "core/InventoryData.h"

#include "core/ContentItemDetail.h"
#include "core/DataManagerAccess.h"
#include "core/IGameModManager.h"
#include "core/KivoContentItem.h"
#include "core/RecordJson.h"
#include "platform/prefs/PlayerPrefs.h"

namespace kivo {

InventoryEntry& InventoryData::GetItemByID(int32_t itemID) {
  if (!inventoryCache) {
    inventoryCache = std::make_unique<std::unordered_map<int32_t, size_t>>();
    // Positions survive the list's reallocation, where pointers would not. With duplicate ids,
    // emplace keeps the first entry.
    for (size_t i = 0; i < inventory.size(); ++i) inventoryCache->emplace(inventory[i].itemID, i);
  }
  auto it = inventoryCache->find(itemID);
  if (it != inventoryCache->end()) return inventory[it->second];
  inventory.emplace_back(itemID, 0, false);
  inventoryCache->emplace(itemID, inventory.size() - 1);
  return inventory.back();
}

std::vector<InventoryEntry> InventoryData::GetCategoryItems(const std::string& category) const {
  std::vector<InventoryEntry> result;
  auto* catalog = CurrentGameModManager();
  if (!catalog) return result;
  for (const auto& entry : inventory) {
    auto item = catalog->GetContentItemById(entry.itemID);
    if (!item) continue;
    auto detail = item->GetDetail<ShopCategoryDetail>("");
    // Compared as text, so "7" matches category 7 but "07" does not.
    if (detail && std::to_string(detail->CategoryId()) == category) result.push_back(entry);
  }
  return result;
}

void InventoryData::StoreDefaultData() {
  // Replaces whatever is stored under the key with an empty inventory.
  engine::PlayerPrefs::SetString(storageKey, record_json::Write(*DefaultData()));
}

}  // namespace kivo
