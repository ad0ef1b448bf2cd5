/*
 * Declares the shop's item data, its save record, its tiles and pages, and the screen that joins
 * them. The screen sorts the items by rarity and hands each group to an ItemCategoryPage, which
 * makes the KivoShopItem tiles and returns plain pointers to them. Ownership and use are kept as
 * ids, held in ShopSave and stored by KivoShopSaver. An id identifies an item only together with
 * its rarity, so lookups and saved maps carry both.
 */
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/contracts/AdTypes.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Component.h"
#include "platform/engine/Multicast.h"
#include "platform/engine/Object.h"
#include "platform/render/Camera.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "ui/KivoEconomyScreens.h"

namespace kivo {

// The values serve as array indexes, so they must stay 0, 1 and 2 without gaps.
enum class ShopItemRarity { Common = 0, Rare = 1, Epic = 2 };
// A name's position is the enum value it stands for; reordering one without the other would give
// rarities the wrong names.
inline constexpr std::array<std::string_view, 3> kShopItemRarityNames = {"Common", "Rare", "Epic"};
// The order in which loops visit the rarities; a new rarity has to be added here as well to be
// built, loaded and shown.
inline constexpr std::array<ShopItemRarity, 3> kShopItemRarities = {ShopItemRarity::Common, ShopItemRarity::Rare,
                                                                    ShopItemRarity::Epic};

// One collectible item of the shop; its id counts from 0 within its rarity, in display order.
class EconomicsItemData : public engine::Asset {
 public:
  void Bind(engine::Fields& f) override;

  // Pages are found by dividing this id by six, so a gap in the numbering would make the shop turn
  // to the wrong page.
  int32_t ItemId = 0;
  std::string ItemName;
  std::shared_ptr<engine::Sprite> ItemSprite;
  ShopItemRarity ItemRarity = ShopItemRarity::Common;
  engine::Ref<engine::GameObject> InGamePrefab;
  bool Enable3DPreview = false;
  engine::Ref<engine::GameObject> PreviewPrefab;
};

// What the shop keeps between runs.
struct ShopSave {
  // A random box whose item was saved before the purse was charged: on the next load the charge is
  // applied unless the purse already moved.
  struct PendingCharge {
    int32_t price = 0;
    // The coins held just before the charge. A purse that still equals this is the sign that the
    // price is owed.
    int32_t purseBefore = 0;
    friend bool operator==(const PendingCharge&, const PendingCharge&) = default;
  };
  // Holds ids rather than item data. An id with no matching tile is simply not shown.
  std::map<ShopItemRarity, std::vector<int32_t>> UnlockedShopItems;
  // A missing rarity or an id of -1 both mean that nothing of that rarity is in use.
  std::map<ShopItemRarity, int32_t> InUseItemIds;
  ShopItemRarity ActiveItemCategory = ShopItemRarity::Common;
  // Empty when no charge is open. LoadSave settles it before reading the rest of the record.
  std::optional<PendingCharge> Pending;

  static ShopSave New();
  bool IsUnlocked(ShopItemRarity rarity, int32_t itemId) const;
  // Compares every field, the pending charge included, so two records that differ just in an open
  // charge are not equal.
  friend bool operator==(const ShopSave&, const ShopSave&) = default;
};

// The shop's save file in the persistent data folder. It is replaced whole and atomically, the last
// readable version kept beside it as a backup; a file that cannot be read is never written over.
class KivoShopSaver {
 public:
  // Players' existing saves are found by this name; changing it would make the shop start as if
  // nothing had been unlocked.
  static constexpr std::string_view kFileName = "kivo-game-economics-module-shop-unlocked-items.save";
  static std::string SavePath();
  static std::string BackupPath() { return SavePath() + ".bak"; }
  static std::string UnreadablePath() { return SavePath() + ".unreadable"; }

  static void SaveNewShopItem(int32_t itemId, ShopItemRarity itemRarity, bool isNewItem);
  static void RemoveShopItem(ShopItemRarity itemRarity);
  // The saved record (the backup when the file does not read), or none when neither reads.
  static std::optional<ShopSave> LoadUnlockedShopItems();
  static ShopSave LoadOrNew();
  static bool Write(const ShopSave& save);

  static std::string Serialize(const ShopSave& save);
  static std::optional<ShopSave> Parse(std::string_view text);

 private:
  static std::optional<ShopSave> ReadFile(const std::string& path);
};

// One tile of the shop.
class KivoShopItem : public engine::Component {
 public:
  void Bind(engine::Fields& f) override;
  void Init(const EconomicsItemData& item);
  void OnSelect();
  void OnDeselect();
  void OnUnlocked();
  void OnUse();
  void OnUnUse();
  void SetButtonAction(std::function<void()> action);
  void RemoveButtonAction();

  engine::Ref<engine::Image> _selectedImage, _usedImage, _lockedImage, _itemImage;
  engine::Ref<engine::Button> _itemButton;
  engine::Ref<engine::Text> _itemName;
  // Kept in step with the used mark by OnUse and OnUnUse. Start leaves tiles with this flag
  // without a click action.
  bool _inUse = false;
  // OnUnlocked sets this, and no method of the tile clears it again.
  bool _unlocked = false;
  int32_t ItemId = 0;
  ShopItemRarity ItemRarity = ShopItemRarity::Common;
};

// One rarity's tiles, six to a page.
class ItemCategoryPage : public engine::Component {
 public:
  // Used both to split items into pages in Build and to find an item's page in ShowPageOf, so the
  // two always agree.
  static constexpr int kItemsPerPage = 6;
  void Bind(engine::Fields& f) override;
  void OnEnable() override;

  // Returns the tiles in item order. They belong to the page objects in the scene, and the caller
  // must not delete them.
  std::vector<KivoShopItem*> Build(const std::vector<std::shared_ptr<EconomicsItemData>>& items);
  void ShowPageOf(int32_t itemId);
  int PageCount() const { return static_cast<int>(_pages.size()); }
  int CurrentPage() const { return _currentPage; }

  ShopItemRarity _itemRarity = ShopItemRarity::Common;
  engine::Ref<engine::GameObject> _contentParent, _pageTickToggleParent, _pageGrid;
  engine::Ref<KivoShopItem> _shopItem;
  engine::Ref<engine::Toggle> _pageTickToggle;
  // The tile in use in this category, or null. It decides which page is shown when the category is
  // enabled, and LoadSave sets it from the saved id.
  KivoShopItem* CategoryActiveItem = nullptr;

 private:
  std::vector<engine::GameObject*> _pages;
  // Runs parallel to _pages by index. It stays empty when no marker template is bound, and an
  // entry may be null.
  std::vector<engine::Toggle*> _markers;
  // Counts from 0 and is kept within the existing pages by ShowPageOf.
  int _currentPage = 0;
};

// The item shop: random boxes per rarity, items put in use, and rewarded coins.
class KivoShopScreen : public engine::Component, public IGameEconomicsScreen {
 public:
  using ItemRarity = ShopItemRarity;
  enum class AnalyticsSource { Shop = 0, External = 1 };
  // The price buys a random box of the rarity, not a particular item.
  static constexpr int32_t CommonItemPrice = 750, RareItemPrice = 2000, EpicItemPrice = 9000;
  static constexpr int32_t RewardedCoins = 500;
  static int32_t PriceOf(ItemRarity rarity);

  KivoShopScreen();
  void Bind(engine::Fields& f) override;
  void Start() override;
  void OnDestroy() override;

  // IGameEconomicsScreen
  void Init() override;
  void CloseScreen() override;
  void OnRewardedButtonClicked() override;
  // Needs Init to have run, since it looks up saved ids among the tiles built there.
  void Setup();
  void BuyRandomBox();

  // Init subscribes each category page to this, which is how the shop turns to a newly unlocked
  // item.
  engine::Multicast<const EconomicsItemData&> NewItemUnlocked;
  engine::Multicast<const EconomicsItemData&> SelectedItemChanged;

  // Item operations of the controller.
  std::shared_ptr<EconomicsItemData> GetSelectedItem();
  std::shared_ptr<EconomicsItemData> GetSelectedItem(ItemRarity rarity);
  std::shared_ptr<EconomicsItemData> GetItemById(int32_t itemId, ItemRarity rarity) const;
  std::shared_ptr<EconomicsItemData> GetItemByName(const std::string& itemName, ItemRarity rarity) const;
  void UseItemById(int32_t itemId, ItemRarity rarity);
  std::shared_ptr<EconomicsItemData> UnlockItemById(int32_t itemId, ItemRarity rarity);
  std::shared_ptr<EconomicsItemData> UnlockItemByName(const std::string& itemName, ItemRarity rarity);
  std::shared_ptr<EconomicsItemData> UnlockRandomItem();
  int32_t MinMoneyRequiredToBuyItem() const;
  int LockedItemCount(ItemRarity rarity) const;
  int UnlockedItemCount() const;
  // Returns the id lists themselves rather than a number. It is a live reference, so later unlocks
  // show through it.
  const std::map<ItemRarity, std::vector<int32_t>>& UnLockedItemCount() const { return _unlockedShopItems; }
  bool IsUnlocked(ItemRarity rarity, int32_t itemId) const;
  // Null before the save is first loaded, and afterwards when neither the saved category nor
  // Common has a page.
  ItemCategoryPage* ActiveCategory() const { return _activeItemCategory; }
  bool BuyInProgress() const { return _buyInProgress; }
  // A borrowed pointer that becomes invalid when the shop closes, so callers should not keep it.
  engine::GameObject* PreviewObject() const { return _3dPreviewObject; }

  // Holds an entry for each of the three rarities from construction on. LoadSave replaces the
  // lists but keeps the keys.
  std::map<ItemRarity, std::vector<int32_t>> _unlockedShopItems;
  float _waitingTime = 0.2f;
  int _itemCountToTravel = 6;
  engine::Ref<engine::Camera> _previewCamera;
  engine::Ref<engine::Toggle> _commonToggle, _rareToggle, _epicToggle;
  engine::Ref<engine::GameObject> _commonToggleObject, _rareToggleObject, _epicToggleObject;
  // These are switched on and off together with the three tabs by SetControlsOn.
  std::vector<engine::Ref<engine::Button>> _buttons;
  engine::Ref<engine::Button> _buyButton, _closeButton;
  engine::Ref<engine::Text> _buyButtonPriceText, _rewardedButtonPriceText;
  // Init removes the entries of rarities without items, so a position in this list does not tell
  // the rarity.
  std::vector<engine::Ref<ItemCategoryPage>> _itemCategories;
  engine::Ref<engine::Image> _itemPreviewImage;
  std::shared_ptr<engine::Sprite> _itemPreviewImageCommon, _itemPreviewImageRare, _itemPreviewImageEpic;
  engine::Ref<engine::RawImage> _itemPreview3DRawImage;

 private:
  std::vector<KivoShopItem*>& TilesOf(ItemRarity rarity);
  const std::vector<KivoShopItem*>& TilesOf(ItemRarity rarity) const;
  KivoShopItem* TileOf(ItemRarity rarity, int32_t itemId) const;
  ItemCategoryPage* CategoryOf(ItemRarity rarity) const;
  engine::Ref<engine::Toggle>& ToggleOf(ItemRarity rarity);
  bool SingleSelection() const;
  void LoadSave();
  void SettlePendingCharge(ShopSave& save);
  void OnTab(ItemRarity rarity, bool on);
  void RefreshBuyButton();
  void SetControlsOn(bool on);
  engine::Routine RandomBox(ItemRarity rarity, int32_t chosenId);
  std::optional<int32_t> SelectRandomItem(ItemRarity rarity, bool pick, bool external);
  void PickItem(int32_t itemId, ItemRarity rarity, bool external);
  void SelectItem(KivoShopItem& tile);
  void UseItem(int32_t itemId, ItemRarity rarity, bool external);
  void UnUseItem(ItemRarity rarity);
  void ClearOtherCategories(ItemRarity keep);
  void MakeClickable(KivoShopItem& tile);
  void EnablePreview(const KivoShopItem& tile);
  void ShowCategoryPreview(ItemRarity rarity);
  void OnRewardPaid();
  static void Report(std::string_view name, AnalyticsSource source, const EconomicsItemData& item, bool withCost);

  bool _initialized = false;
  // While set, the buy button stays off however many coins there are.
  bool _buyInProgress = false;
  // Tells an ad finish that still matters to this shop from one that comes too late.
  bool _waitingForReward = false;
  // Filled by Init and left empty for a rarity without a page, so loops over them need no null
  // check on the list.
  std::vector<KivoShopItem*> _kivoCommonShopItems, _kivoRareShopItems, _kivoEpicShopItems;
  KivoShopItem* _inUseItem = nullptr;
  int32_t _previouslySelectedItemId = -1;
  ItemRarity _previouslySelectedItemRarity = ItemRarity::Common;
  // Points into _itemCategories. The price, the locked count and the visible page follow from it.
  ItemCategoryPage* _activeItemCategory = nullptr;
  // Owned by the screen, which destroys it on closing.
  engine::GameObject* _3dPreviewObject = nullptr;
  void StopWaitingForAd();
  // Members are built in declaration order and destroyed in reverse. The two ad handlers capture
  // this screen, so standing last means the state they use exists for as long as they do.
  OnRewardedAdRewarded _rewarded;
  OnRewardedAdFinished _finished;
};

}  // namespace kivo
