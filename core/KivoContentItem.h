#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "core/ContentItemDetail.h"
#include "platform/engine/Fields.h"

namespace kivo {

// A thing the game can sell, give, show or count: an id, a name, the tags that say what kind of item it
// is, and its details. Authored in the catalog; read, not changed, at run time.
//
// In a file the details are written inline: {"type": "AmountDetail", "name": "...", "fields": {...}}.
class KivoContentItem {
 public:
  KivoContentItem() = default;
  // Takes the name and id, shares the tag list, and clones each detail.
  KivoContentItem(const KivoContentItem& other);
  KivoContentItem& operator=(const KivoContentItem&) = delete;

  const std::string& ItemName() const { return itemName; }
  void SetItemName(std::string_view name) { itemName = name; }
  int32_t ItemID() const { return itemID; }
  void SetItemID(int32_t id) { itemID = id; }
  std::vector<std::string>& ItemTags() { return *itemTags; }
  const std::vector<std::string>& ItemTags() const { return *itemTags; }
  const std::shared_ptr<std::vector<std::string>>& SharedItemTags() const { return itemTags; }
  void SetItemTags(std::vector<std::string> tags) {
    itemTags = std::make_shared<std::vector<std::string>>(std::move(tags));
  }
  std::vector<std::shared_ptr<ContentItemDetail>>& ItemDetails() { return itemDetails; }
  const std::vector<std::shared_ptr<ContentItemDetail>>& ItemDetails() const { return itemDetails; }

  // The first detail of exactly kind T (not a derived kind) whose tag is `itemDetailTag` (any when empty).
  template <typename T>
  std::shared_ptr<T> GetDetail(std::string_view itemDetailTag) const {
    for (const auto& d : itemDetails) {
      if (!d || typeid(*d) != typeid(T)) continue;
      if (!itemDetailTag.empty() && d->ItemDetailTag() != itemDetailTag) continue;
      return std::static_pointer_cast<T>(d);
    }
    return nullptr;
  }
  template <typename T>
  std::vector<std::shared_ptr<T>> GetDetails(std::string_view itemDetailTag) const {
    std::vector<std::shared_ptr<T>> out;
    for (const auto& d : itemDetails) {
      if (!d || typeid(*d) != typeid(T)) continue;
      if (!itemDetailTag.empty() && d->ItemDetailTag() != itemDetailTag) continue;
      out.push_back(std::static_pointer_cast<T>(d));
    }
    return out;
  }
  // Some detail is of kind T or of a kind derived from it.
  template <typename T>
  bool HasDetail() const {
    for (const auto& d : itemDetails)
      if (dynamic_cast<const T*>(d.get())) return true;
    return false;
  }
  // Every tag is present (exact comparison); false for an empty list.
  bool HasTags(const std::vector<std::string>& tags) const;
  // For every kind some detail is exactly of it; true for an empty list.
  bool HasDetails(const std::vector<std::type_index>& kinds) const;

  // "(id) name"
  std::string ToString() const;

  void Bind(engine::Fields& f);

 private:
  std::string itemName = "Test";
  int32_t itemID = -1;
  std::shared_ptr<std::vector<std::string>> itemTags = std::make_shared<std::vector<std::string>>();
  std::vector<std::shared_ptr<ContentItemDetail>> itemDetails;
};

// Plain entries of payouts and rewards.
class ContentItem {
 public:
  virtual ~ContentItem() = default;
  const std::string& ItemName() const { return itemName; }
  int32_t ItemID() const { return itemID; }
  const std::string& Group() const { return group; }
  virtual void Bind(engine::Fields& f) {
    f("itemName", itemName);
    f("itemID", itemID);
    f("group", group);
  }

  std::string itemName;
  int32_t itemID = 0;
  std::string group;
};

class PayoutContentItem final : public ContentItem {
 public:
  // (min + max) * unit / 2, in 32-bit integer arithmetic.
  int32_t GetExpectedValue() const {
    // Wraps on overflow the way 32-bit integer arithmetic does, instead of being undefined.
    const auto product =
        (static_cast<uint32_t>(minAmount) + static_cast<uint32_t>(maxAmount)) * static_cast<uint32_t>(unitValue);
    return static_cast<int32_t>(product) / 2;
  }
  void Bind(engine::Fields& f) override {
    ContentItem::Bind(f);
    f("rewardID", rewardID);
    f("weight", weight);
    f("minAmount", minAmount);
    f("maxAmount", maxAmount);
    f("unitValue", unitValue);
  }

  int32_t rewardID = 0, weight = 0, minAmount = 0, maxAmount = 0, unitValue = 0;
};

class RewardContentItem final : public ContentItem {
 public:
  enum class RewardTypeEnum { Currency = 0, InventoryItem = 1 };
  const std::shared_ptr<engine::Sprite>& RewardItemSprite() const { return rewardItemSprite; }
  RewardTypeEnum RewardType() const { return rewardType; }
  int32_t RewardItemID() const { return rewardItemID; }
  void Bind(engine::Fields& f) override {
    ContentItem::Bind(f);
    f("rewardItemSprite", rewardItemSprite);
    f.Field("rewardType", rewardType);
    f("rewardItemID", rewardItemID);
  }

  std::shared_ptr<engine::Sprite> rewardItemSprite;
  RewardTypeEnum rewardType = RewardTypeEnum::Currency;
  int32_t rewardItemID = 0;
};

}  // namespace kivo
