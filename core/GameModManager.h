#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/IGameModManager.h"
#include "core/ModuleBase.h"
#include "core/SettingsInstaller.h"

namespace kivo {

// The catalog, edited in the editor: content items in authoring order, reward entries, and three small
// numbers for the UI module's screens. In a file each item is a KivoContentItem object.
class GameModSettings : public ModuleSettings, public IGameModSettings {
 public:
  void Bind(engine::Fields& f) override;

  engine::Multicast<const ContentItemPtr&>& ContentItemAdded() override { return _contentItemAdded; }
  engine::Multicast<const ContentItemPtr&, const ContentItemPtr&>& ContentItemReplaced() override {
    return _contentItemReplaced;
  }
  engine::Multicast<const ContentItems&>& ContentItemsDeleted() override { return _contentItemsDeleted; }

  const ContentItems& ContentItemList() const { return contentItems; }
  void SetContentItems(ContentItems items) { contentItems = std::move(items); }
  const RewardItems& GetRewards() const override { return rewards; }
  void SetRewards(RewardItems list) { rewards = std::move(list); }
  int32_t GetRetryScreenWaitingSeconds() const override { return retryScreenWaitingSeconds; }
  void SetRetryScreenWaitingSeconds(int32_t seconds) { retryScreenWaitingSeconds = seconds; }
  int32_t GetRewardMultiplierAfterAdWatch() const override { return rewardMultiplierAfterAdWatch; }
  void SetRewardMultiplierAfterAdWatch(int32_t multiplier) { rewardMultiplierAfterAdWatch = multiplier; }
  int32_t GetAskAppReviewInHours() const { return askAppReviewInHours; }
  void SetAskAppReviewInHours(int32_t hours) { askAppReviewInHours = hours; }

  ContentItems GetCurrencyItems() const override;
  ContentItems GetInventoryItems() const override;
  ContentItems GetShopCategoryItems() const override;
  ContentItems GetUIPanelItems() const override;
  ContentItems GetUIPopupItems() const override;
  ContentItems GetUIPrefabItems() const override;
  ContentItems GetShopOfferItems() const override;

  // Each takes the next free id; the item is not put into the catalog (AddContentItem does that).
  ContentItemPtr CreateShopCategoryItem();
  ContentItemPtr CreateShopOfferItem();
  ContentItemPtr CreateInventoryItem();
  ContentItemPtr CreateCurrencyItem();
  ContentItemPtr CreateUIPanelItem();
  ContentItemPtr CreateUIPrefabItem();
  ContentItemPtr CreateUIPopupItem();

  int32_t GetNextItemID();
  void AddContentItem(const ContentItemPtr& newItem, const ContentItemPtr& originalItem) override;
  void DeleteContentItem(const ContentItemPtr& item) override;

 private:
  engine::Multicast<const ContentItemPtr&> _contentItemAdded;
  engine::Multicast<const ContentItemPtr&, const ContentItemPtr&> _contentItemReplaced;
  engine::Multicast<const ContentItems&> _contentItemsDeleted;
  ContentItems contentItems;
  int32_t lastItemId = -1;
  RewardItems rewards;
  int32_t retryScreenWaitingSeconds = 5;
  int32_t rewardMultiplierAfterAdWatch = 2;
  int32_t askAppReviewInHours = 72;
};

// The content catalog module; it completes inside its Initialize.
class GameModManager : public ModuleBase<IGameModManager, IGameModSettings, ModuleKeys::GameMod> {
 public:
  enum class SupportedContextKeys { Base = 0 };

  ~GameModManager() override;

  // IGameModManager
  ContentItemPtr GetContentItemById(int32_t itemId) const override;
  ContentItems GetContentItemsById(const std::vector<int32_t>& itemIds) const override;
  ContentItemPtr GetContentItemByName(const std::string& itemName) const override;
  std::shared_ptr<RewardContentItem> GetRewardItem(int32_t rewardContentItemID) const override;
  std::vector<int32_t> GetExcludedLevels() const override;
  std::vector<int32_t> GetLevelSequence() const override;

  void Initialize(std::shared_ptr<IGameModSettings> settings) override;

  void Dispose() override;

  // Seeds a fresh install: the catalog's currency defaults, and the default items gifted through the
  // economy module. Nothing calls it.
  void OnModulesLoaded();

  // The numbers of a comma-separated text, in order (pieces that are not numbers are skipped).
  static std::vector<int32_t> ParseLevelList(std::string_view text);

 private:
  void RefreshContentItemCaches();
  std::vector<int32_t> LevelList(const std::string& key) const;

  std::unordered_map<int32_t, ContentItemPtr> contentItemCacheById;
  std::unordered_map<std::string, ContentItemPtr> contentItemCacheByName;
  std::unordered_map<int32_t, std::shared_ptr<RewardContentItem>> rewardsIDCache;
};

class GameModSettingsInstaller : public SettingsInstaller<GameModSettings, IGameModSettings> {
 public:
  GameModSettingsInstaller() { contextKeys = {"Base"}; }
  void Bind(engine::Fields& f) override;
  const std::shared_ptr<kivo::GameModSettings>& GameModSettings() const { return gameModSettings; }

  std::shared_ptr<kivo::GameModSettings> gameModSettings = std::make_shared<kivo::GameModSettings>();

 protected:
  std::string_view ModuleKey() const override { return ModuleKeys::GameMod; }
  std::shared_ptr<kivo::GameModSettings> Settings() const override { return gameModSettings; }
};

}  // namespace kivo
