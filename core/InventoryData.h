#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/engine/Fields.h"

namespace kivo {

struct InventoryEntry {
  InventoryEntry() = default;
  InventoryEntry(int32_t id, int32_t value, bool isActive) : itemID(id), amount(value), active(isActive) {}
  int32_t itemID = 0;
  int32_t amount = 0;
  std::string category;  // stored as read; nothing here writes it
  bool active = false;
  void Bind(engine::Fields& f) {
    f("itemID", itemID);
    f("amount", amount);
    f("category", category);
    f("active", active);
  }
};

// The player's items, stored under "inventory_data". A look-up of a missing id adds it with 0, inactive.
class InventoryData {
 public:
  static constexpr std::string_view storageKey = "inventory_data";

  InventoryData() = default;
  explicit InventoryData(std::vector<InventoryEntry> entries) : inventory(std::move(entries)) {}

  // The entry stays valid until the next look-up adds one.
  InventoryEntry& GetItemByID(int32_t itemID);
  void AddItem(int32_t itemID, int32_t amount) { GetItemByID(itemID).amount += amount; }
  void SetItemActive(int32_t itemID, bool active) { GetItemByID(itemID).active = active; }
  // The entries whose catalog item has a shop category detail with this id (as decimal text).
  std::vector<InventoryEntry> GetCategoryItems(const std::string& category) const;
  const std::vector<InventoryEntry>& Inventory() const { return inventory; }

  void Bind(engine::Fields& f) {
    f("inventory", inventory);
    inventoryCache.reset();
  }
  static std::shared_ptr<InventoryData> DefaultData() { return std::make_shared<InventoryData>(); }
  static void StoreDefaultData();

 private:
  std::vector<InventoryEntry> inventory;
  std::unique_ptr<std::unordered_map<int32_t, size_t>> inventoryCache;
};

}  // namespace kivo
