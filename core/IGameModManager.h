#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/IModule.h"
#include "core/KivoContentItem.h"
#include "platform/engine/Multicast.h"

namespace kivo {

using ContentItemPtr = std::shared_ptr<KivoContentItem>;
using ContentItems = std::vector<ContentItemPtr>;
using RewardItems = std::vector<std::shared_ptr<RewardContentItem>>;

// The catalog as a settings record: the content items, the reward entries, and the editing operations
// whose additions, replacements and deletions are announced.
class IGameModSettings {
 public:
  virtual ~IGameModSettings() = default;
  virtual engine::Multicast<const ContentItemPtr&>& ContentItemAdded() = 0;
  // (newItem, oldItem)
  virtual engine::Multicast<const ContentItemPtr&, const ContentItemPtr&>& ContentItemReplaced() = 0;
  virtual engine::Multicast<const ContentItems&>& ContentItemsDeleted() = 0;
  virtual ContentItems GetCurrencyItems() const = 0;
  virtual ContentItems GetInventoryItems() const = 0;
  virtual ContentItems GetShopCategoryItems() const = 0;
  virtual ContentItems GetUIPanelItems() const = 0;
  virtual ContentItems GetUIPopupItems() const = 0;
  virtual ContentItems GetUIPrefabItems() const = 0;
  virtual ContentItems GetShopOfferItems() const = 0;
  virtual const RewardItems& GetRewards() const = 0;
  // Replaces `originalItem` (every item of its id) when given, else appends.
  virtual void AddContentItem(const ContentItemPtr& newItem, const ContentItemPtr& originalItem) = 0;
  virtual void DeleteContentItem(const ContentItemPtr& item) = 0;
  virtual int32_t GetRetryScreenWaitingSeconds() const = 0;
  virtual int32_t GetRewardMultiplierAfterAdWatch() const = 0;
};

// The content catalog module: items by id and by name, rewards by id, and the level lists the game flow
// reads from two A/B texts.
class IGameModManager : public IModule, public IConfigurable<IGameModSettings> {
 public:
  virtual ContentItemPtr GetContentItemById(int32_t itemId) const = 0;
  // In the given order; ids without an item are left out.
  virtual ContentItems GetContentItemsById(const std::vector<int32_t>& itemIds) const = 0;
  virtual ContentItemPtr GetContentItemByName(const std::string& itemName) const = 0;
  virtual std::shared_ptr<RewardContentItem> GetRewardItem(int32_t rewardContentItemID) const = 0;
  virtual std::vector<int32_t> GetExcludedLevels() const = 0;
  virtual std::vector<int32_t> GetLevelSequence() const = 0;
};

}  // namespace kivo
