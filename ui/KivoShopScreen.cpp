/*
 * Builds the shop's tiles, restores what the player owns, and runs its tabs, buy button, opening
 * and closing. Init has to run first: it fills the pages, attaches the tab listeners and then
 * loads the save, which the later steps read. Start then gives click actions to tiles that are
 * already there, and Setup reloads the save each time the shop is opened. Tabs lead through OnTab,
 * which sets _activeItemCategory; RefreshBuyButton takes its rarity, and with it the price, from
 * that pointer.
 */
#include "ui/KivoShopScreen.h"

#include <algorithm>

#include "core/GameEconomicsData.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "ui/KivoShopDetail.h"
#include "ui/UIScreenSupport.h"

namespace kivo {
namespace {

using engine::Log;
using shop_detail::Controller;
using shop_detail::RarityName;

// Each number joins an object pointer to form the key of a subscription, so one handler can be
// removed without touching others on the same object.
enum : std::uintptr_t { kCoinsHandler = 1, kRewardedHandler, kNewItemHandler, kFinishedHandler };

}  // namespace

void EconomicsItemData::Bind(engine::Fields& f) {
  f("ItemId", ItemId);
  f("ItemName", ItemName);
  f("ItemSprite", ItemSprite);
  f.Field("ItemRarity", ItemRarity, kShopItemRarityNames);
  f("InGamePrefab", InGamePrefab);
  f("Enable3DPreview", Enable3DPreview);
  f("PreviewPrefab", PreviewPrefab);
}

// --- Shop screen -------------------------------------------------------------------------------------------

int32_t KivoShopScreen::PriceOf(ItemRarity rarity) {
  switch (rarity) {
    case ItemRarity::Common:
      return CommonItemPrice;
    case ItemRarity::Rare:
      return RareItemPrice;
    case ItemRarity::Epic:
      return EpicItemPrice;
  }
  // Reached only by a value outside the three enumerators, such as a cast integer, which is then
  // charged the highest of the three prices.
  return EpicItemPrice;
}

KivoShopScreen::KivoShopScreen()
    : _rewarded(this, kRewardedHandler,
                [this](const std::string& context, const std::string&) {
                  // The ad event carries a context string, and a reward earned under another
                  // context pays nothing here.
                  if (context == "ShopRewarded") OnRewardPaid();
                }),
      // An ad closed without its reward frees the button again.
      _finished(this, kFinishedHandler, [this](const std::string& context, const std::string&) {
        // A finish that arrives while no reward is awaited is dropped, so it cannot push the game
        // state back to MainMenu.
        if (context != "ShopRewarded" || !_waitingForReward) return;
        StopWaitingForAd();
        screens::SetGameState(GameState::MainMenu);
      }) {
  // Every rarity gets an entry up front because IsUnlocked reads the map with at(), which throws
  // on a missing key.
  for (auto rarity : kShopItemRarities) _unlockedShopItems[rarity] = {};
  Expose("BuyRandomBox", &KivoShopScreen::BuyRandomBox);
  Expose("CloseScreen", &KivoShopScreen::CloseScreen);
  Expose("OnRewardedButtonClicked", &KivoShopScreen::OnRewardedButtonClicked);
}

void KivoShopScreen::Bind(engine::Fields& f) {
  f("_waitingTime", _waitingTime);
  f("_itemCountToTravel", _itemCountToTravel);
  f("_previewCamera", _previewCamera);
  f("_commonToggle", _commonToggle);
  f("_rareToggle", _rareToggle);
  f("_epicToggle", _epicToggle);
  f("_commonToggleObject", _commonToggleObject);
  f("_rareToggleObject", _rareToggleObject);
  f("_epicToggleObject", _epicToggleObject);
  f("_buttons", _buttons);
  f("_buyButton", _buyButton);
  f("_closeButton", _closeButton);
  f("_buyButtonPriceText", _buyButtonPriceText);
  f("_rewardedButtonPriceText", _rewardedButtonPriceText);
  f("_itemCategories", _itemCategories);
  f("_itemPreviewImage", _itemPreviewImage);
  f("_itemPreviewImageCommon", _itemPreviewImageCommon);
  f("_itemPreviewImageRare", _itemPreviewImageRare);
  f("_itemPreviewImageEpic", _itemPreviewImageEpic);
  f("_itemPreview3DRawImage", _itemPreview3DRawImage);
}

// Returns a reference because Init assigns the built tiles through it.
std::vector<KivoShopItem*>& KivoShopScreen::TilesOf(ItemRarity rarity) {
  return rarity == ItemRarity::Common ? _kivoCommonShopItems
         : rarity == ItemRarity::Rare ? _kivoRareShopItems
                                      : _kivoEpicShopItems;
}
const std::vector<KivoShopItem*>& KivoShopScreen::TilesOf(ItemRarity rarity) const {
  // The non-const overload just picks a member and writes nothing, and the result becomes const
  // again on return.
  return const_cast<KivoShopScreen*>(this)->TilesOf(rarity);
}
// Both arguments are needed, since ids repeat across rarities. Null means that no tile was built
// for this id.
KivoShopItem* KivoShopScreen::TileOf(ItemRarity rarity, int32_t itemId) const {
  for (auto* tile : TilesOf(rarity))
    if (tile->ItemId == itemId) return tile;
  return nullptr;
}
// Null is a normal answer: Init removes the page of a rarity without items, so callers test the
// result.
ItemCategoryPage* KivoShopScreen::CategoryOf(ItemRarity rarity) const {
  for (const auto& category : _itemCategories)
    if (category && category->_itemRarity == rarity) return category.get();
  return nullptr;
}
engine::Ref<engine::Toggle>& KivoShopScreen::ToggleOf(ItemRarity rarity) {
  return rarity == ItemRarity::Common ? _commonToggle : rarity == ItemRarity::Rare ? _rareToggle : _epicToggle;
}
// Without a controller or its economics data the answer is true, so single selection is the
// default.
bool KivoShopScreen::SingleSelection() const {
  auto* controller = Controller();
  return !controller || !controller->GameEconomicsData() ||
         controller->GameEconomicsData()->SelectedItemSelection == GameEconomicsData::ItemSelection::Single;
}
bool KivoShopScreen::IsUnlocked(ItemRarity rarity, int32_t itemId) const {
  const auto& ids = _unlockedShopItems.at(rarity);
  return std::find(ids.begin(), ids.end(), itemId) != ids.end();
}

void KivoShopScreen::Init() {
  auto* controller = Controller();
  // Coins may change before any category is active; RefreshBuyButton returns early in that case.
  if (controller) controller->TotalCoinsChanged.Add({this, kCoinsHandler}, [this](int, int) { RefreshBuyButton(); });
  engine::Ref<engine::GameObject>* tabObjects[] = {&_commonToggleObject, &_rareToggleObject, &_epicToggleObject};
  for (auto rarity : kShopItemRarities) {
    std::vector<std::shared_ptr<EconomicsItemData>> items;
    if (controller)
      for (const auto& item : controller->GetAllItems())
        if (item->ItemRarity == rarity) items.push_back(item);
    auto* category = CategoryOf(rarity);
    if (items.empty() || !category) {
      // The enum value is the index here, so tabObjects must stay in the order Common, Rare, Epic.
      if (auto& tab = *tabObjects[static_cast<size_t>(rarity)]) engine::Destroy(tab.get());
      if (category) engine::Destroy(&category->gameObject());
      // Takes the destroyed page out of the list so that CategoryOf cannot hand it out again. When
      // category is null, the same test removes empty entries instead.
      std::erase_if(_itemCategories, [category](const auto& c) { return c.get() == category; });
      continue;
    }
    TilesOf(rarity) = category->Build(items);
    // The event covers all rarities, so each page checks for its own before turning to the page
    // that holds the new item.
    NewItemUnlocked.Add({category, kNewItemHandler}, [category](const EconomicsItemData& item) {
      if (item.ItemRarity == category->_itemRarity) category->ShowPageOf(item.ItemId);
    });
  }
  // These listeners must be in place before LoadSave, which switches the saved tab on and relies
  // on OnTab to show its page.
  for (auto rarity : kShopItemRarities)
    if (auto& toggle = ToggleOf(rarity))
      toggle->onValueChanged.AddListener([this, rarity](bool on) { OnTab(rarity, on); });
  LoadSave();
  // Works from _unlockedShopItems whether or not a save was found. Calling OnUnlocked twice on a
  // tile just sets the same state again.
  for (auto rarity : kShopItemRarities)
    for (auto* tile : TilesOf(rarity))
      if (IsUnlocked(rarity, tile->ItemId)) tile->OnUnlocked();
  RefreshBuyButton();
  // Items in use come last, because CategoryActiveItem is filled by LoadSave from the saved ids.
  for (auto rarity : kShopItemRarities) {
    auto* category = CategoryOf(rarity);
    if (category && category->CategoryActiveItem) {
      SelectItem(*category->CategoryActiveItem);
      UseItem(category->CategoryActiveItem->ItemId, rarity, false);
    }
  }
  gameObject().SetActive(false);
  _initialized = true;
}

void KivoShopScreen::Start() {
  if (_buyButton) _buyButton->onClick.AddListener([this] { BuyRandomBox(); });
  if (_closeButton) _closeButton->onClick.AddListener([this] { CloseScreen(); });
  // Locked tiles and tiles in use get no click action at this point.
  for (auto rarity : kShopItemRarities)
    for (auto* tile : TilesOf(rarity))
      if (tile->_unlocked && !tile->_inUse) MakeClickable(*tile);
}

void KivoShopScreen::OnDestroy() {
  // The handler captures this screen, so leaving it subscribed would let a coin change call into a
  // destroyed object.
  if (auto* controller = Controller()) controller->TotalCoinsChanged.Remove({this, kCoinsHandler});
  StopWaitingForAd();
}

// With price 750 and purseBefore 1000, a purse of 1000 is charged down to 250, while a purse of
// 250 shows that the charge already went through. The charge precedes the write: if the run ends
// between them with the lower purse stored, the next load finds the amounts different and just
// clears the record.
void KivoShopScreen::SettlePendingCharge(ShopSave& save) {
  if (!save.Pending) return;
  auto* controller = Controller();
  // The box's item was saved but the run ended before the purse was charged: charge it now.
  if (controller && controller->GetTotalCoins() == save.Pending->purseBefore)
    controller->RemoveCoins(save.Pending->price);
  save.Pending.reset();
  KivoShopSaver::Write(save);
}

void KivoShopScreen::LoadSave() {
  auto loaded = KivoShopSaver::LoadUnlockedShopItems();
  if (!loaded) {
    // Set directly as well as through the toggle, so there is an active category even when no
    // Common toggle is bound.
    _activeItemCategory = CategoryOf(ItemRarity::Common);
    if (_commonToggle) _commonToggle->SetIsOn(true);
    return;
  }
  SettlePendingCharge(*loaded);
  for (auto rarity : kShopItemRarities) {
    auto& ids = _unlockedShopItems[rarity];
    // A rarity missing from the save yields an empty list here, so ids held from before are
    // replaced rather than merged.
    ids = loaded->UnlockedShopItems[rarity];
  }
  // Turning all tabs off silently first makes the later SetIsOn a real change from off to on, even
  // for the tab that was already showing.
  for (auto rarity : kShopItemRarities)
    if (auto& toggle = ToggleOf(rarity)) toggle->SetIsOnWithoutNotify(false);
  for (const auto& [rarity, id] : loaded->InUseItemIds) {
    auto* category = CategoryOf(rarity);
    // An id of -1 means nothing in use and leaves the pointer alone; an id without a tile sets it
    // to null.
    if (category && id != -1) category->CategoryActiveItem = TileOf(rarity, id);
  }
  _activeItemCategory = CategoryOf(loaded->ActiveItemCategory);
  // Covers a saved category whose page was removed for lack of items. The result is still null if
  // Common has no page either.
  if (!_activeItemCategory) _activeItemCategory = CategoryOf(ItemRarity::Common);
  if (auto& toggle = ToggleOf(loaded->ActiveItemCategory)) toggle->SetIsOn(true);
  for (auto rarity : kShopItemRarities)
    for (auto* tile : TilesOf(rarity))
      if (IsUnlocked(rarity, tile->ItemId) && !tile->_unlocked) tile->OnUnlocked();
}

void KivoShopScreen::OnTab(ItemRarity rarity, bool on) {
  // The tab being left reports false; the work is done once, for the tab being entered.
  if (!on) return;
  _activeItemCategory = CategoryOf(rarity);
  // Activating a page also runs its OnEnable, which turns to the page of its active item.
  for (const auto& category : _itemCategories)
    if (category) category->gameObject().SetActive(category.get() == _activeItemCategory);
  if (_activeItemCategory && _activeItemCategory->CategoryActiveItem)
    EnablePreview(*_activeItemCategory->CategoryActiveItem);
  else
    ShowCategoryPreview(rarity);
  RefreshBuyButton();
}

// The button needs a locked item to win, enough coins and no box in progress. With 800 coins,
// Common at 750 can be bought while Rare at 2000 cannot.
void KivoShopScreen::RefreshBuyButton() {
  if (!_activeItemCategory) return;
  const auto rarity = _activeItemCategory->_itemRarity;
  const int32_t price = PriceOf(rarity);
  screens::SetText(_buyButtonPriceText, std::to_string(price));
  screens::SetText(_rewardedButtonPriceText, std::to_string(RewardedCoins));
  const int locked = LockedItemCount(rarity);
  const bool affordable = Controller() && Controller()->GetTotalCoins() >= price;
  if (_buyButton) _buyButton->SetInteractable(!_buyInProgress && locked >= 1 && affordable);
  Log::Info("[GEM] SetBuyButtonInteractability:" + std::to_string(locked) + ":" + RarityName(rarity));
}

// Switching on makes no price check, so a buy button listed in _buttons needs RefreshBuyButton
// afterwards.
void KivoShopScreen::SetControlsOn(bool on) {
  for (const auto& button : _buttons)
    if (button) button->SetInteractable(on);
  for (auto rarity : kShopItemRarities)
    if (auto& toggle = ToggleOf(rarity)) toggle->SetInteractable(on);
}

void KivoShopScreen::Setup() {
  auto* controller = Controller();
  if (!controller || controller->GetAllItems().empty()) {
    // With nothing to sell the screen stays as it was and OnScreenOpened is not raised.
    Log::Error("[Kivo Game Economics] There no shop items created");
    return;
  }
  LoadSave();
  gameObject().SetActive(true);
  RefreshBuyButton();
  OnScreenOpened.Raise();
}

void KivoShopScreen::CloseScreen() {
  // The close button of the active shop goes through the controller, which no longer holds it when it
  // calls back here: the screen closes, and says so, once.
  if (auto* controller = Controller(); controller && controller->ActiveScreen() == this) {
    controller->CloseActiveScreen();
    return;
  }
  if (_3dPreviewObject) engine::Destroy(_3dPreviewObject);
  // Cleared so that PreviewObject does not return a destroyed object.
  _3dPreviewObject = nullptr;
  // An ad still showing pays nothing into a closed shop.
  StopWaitingForAd();
  gameObject().SetActive(false);
  // Raised last, so listeners find the shop already hidden.
  OnScreenClosed.Raise();
}

}  // namespace kivo
