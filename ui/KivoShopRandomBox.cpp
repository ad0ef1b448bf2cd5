/*
 * Sells a random locked item of the active category, and keeps tiles, previews and the save in
 * step as items are unlocked, used and released. BuyRandomBox chooses, saves and charges first;
 * the RandomBox coroutine then only plays the highlight and hands the chosen id to PickItem.
 * PickItem releases the old item, calls UseItem and records the unlock. UseItem and UnUseItem are
 * a pair: one makes a tile active and removes its click action, the other gives the action back.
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

// --- Random box --------------------------------------------------------------------------------------------

void KivoShopScreen::BuyRandomBox() {
  auto* controller = Controller();
  if (_buyInProgress || !_activeItemCategory || !controller) return;
  const auto rarity = _activeItemCategory->_itemRarity;
  const int32_t price = PriceOf(rarity);
  const int32_t purse = controller->GetTotalCoins();
  // Too few coins or nothing left: no charge and no item.
  if (purse < price || LockedItemCount(rarity) == 0) {
    RefreshBuyButton();
    return;
  }
  std::vector<int32_t> locked;
  for (auto* tile : TilesOf(rarity))
    if (!IsUnlocked(rarity, tile->ItemId)) locked.push_back(tile->ItemId);
  // The result is fixed before the animation starts, so the moving highlight has no influence on
  // it.
  const int32_t chosen = locked[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(locked.size())))];

  // The item is saved with the charge still owed, then the purse is charged, then the debt is cleared:
  // a run that ends anywhere in between is settled on the next load, so charge and item go together.
  ShopSave save = KivoShopSaver::LoadOrNew();
  save.UnlockedShopItems[rarity].push_back(chosen);
  // The purse is kept beside the price so the two states can be told apart: with a price of 100
  // and a purse of 250, 250 means not yet charged and 150 means charged.
  save.Pending = ShopSave::PendingCharge{price, purse};
  // A failed write leaves before any coins are taken and with _buyInProgress still false, so the
  // button can be pressed again.
  if (!KivoShopSaver::Write(save)) return;
  _buyInProgress = true;
  controller->RemoveCoins(price);
  save.Pending.reset();
  KivoShopSaver::Write(save);

  SetControlsOn(false);
  StartCoroutine(RandomBox(rarity, chosen));
}

engine::Routine KivoShopScreen::RandomBox(ItemRarity rarity, int32_t chosenId) {
  // SelectRandomItem skips the tile highlighted last, so at least two locked items are needed for
  // the highlight to move. With one left the loop is skipped and the item is revealed at once.
  for (int left = _itemCountToTravel; left > 0 && LockedItemCount(rarity) >= 2; --left) {
    SelectRandomItem(rarity, false, false);
    co_await engine::Wait(_waitingTime);
  }
  // The walk can stop on another tile, so the highlight is moved to the one that was bought.
  for (auto* tile : TilesOf(rarity)) tile->OnDeselect();
  if (auto* tile = TileOf(rarity, chosenId)) tile->OnSelect();
  _previouslySelectedItemId = chosenId;
  _previouslySelectedItemRarity = rarity;
  // The save file has held this id since the purchase; PickItem is what adds it to
  // _unlockedShopItems and puts the item in use.
  PickItem(chosenId, rarity, false);
  SetControlsOn(true);
  // Cleared only after PickItem, because MinMoneyRequiredToBuyItem takes one item off while this
  // is set, and before the button is refreshed.
  _buyInProgress = false;
  RefreshBuyButton();
}

std::optional<int32_t> KivoShopScreen::SelectRandomItem(ItemRarity rarity, bool pick, bool external) {
  auto& tiles = TilesOf(rarity);
  std::vector<KivoShopItem*> candidates;
  for (auto* tile : tiles) {
    // Ids are compared together with the rarity, so an equal id in another category is not
    // skipped.
    const bool lastHighlighted = tile->ItemId == _previouslySelectedItemId && rarity == _previouslySelectedItemRarity;
    if (!lastHighlighted && !IsUnlocked(rarity, tile->ItemId)) candidates.push_back(tile);
  }
  if (candidates.empty()) return std::nullopt;
  auto* chosen = candidates[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(candidates.size())))];
  for (auto* tile : tiles) tile->OnDeselect();
  chosen->OnSelect();
  if (pick) PickItem(chosen->ItemId, rarity, external);
  _previouslySelectedItemId = chosen->ItemId;
  _previouslySelectedItemRarity = rarity;
  return chosen->ItemId;
}

void KivoShopScreen::PickItem(int32_t itemId, ItemRarity rarity, bool external) {
  auto* tile = TileOf(rarity, itemId);
  auto item = GetItemById(itemId, rarity);
  // An item that is already unlocked stops here, so it is neither listed twice nor reported again.
  if (!tile || !item || IsUnlocked(rarity, itemId)) return;
  tile->OnUnlocked();
  auto* category = CategoryOf(rarity);
  if (_activeItemCategory && UnlockedItemCount() > 0 && category && category->CategoryActiveItem)
    UnUseItem(rarity);
  else if (SingleSelection() && _inUseItem)
    UnUseItem(_inUseItem->ItemRarity);
  // With single selection, one item is in use across all categories, so the others are emptied
  // before the new one is set.
  if (SingleSelection()) ClearOtherCategories(rarity);
  UseItem(itemId, rarity, external);
  // For a bought box the id is already in the file and is not added again; for other unlocks this
  // call adds it.
  KivoShopSaver::SaveNewShopItem(itemId, rarity, true);
  _unlockedShopItems[rarity].push_back(itemId);
  // Raised once both the file and _unlockedShopItems have been given the item.
  NewItemUnlocked.Raise(*item);
  Report("GEM_Item_Unlocked", external ? AnalyticsSource::External : AnalyticsSource::Shop, *item, true);
}

void KivoShopScreen::SelectItem(KivoShopItem& tile) {
  for (auto* other : TilesOf(tile.ItemRarity)) other->OnDeselect();
  tile.OnSelect();
}

void KivoShopScreen::UseItem(int32_t itemId, ItemRarity rarity, bool external) {
  auto* tile = TileOf(rarity, itemId);
  auto item = GetItemById(itemId, rarity);
  auto* category = CategoryOf(rarity);
  if (!tile || !item || !category) return;
  category->CategoryActiveItem = tile;
  tile->OnUse();
  EnablePreview(*tile);
  if (SingleSelection()) ClearOtherCategories(rarity);
  SelectedItemChanged.Raise(*item);
  KivoShopSaver::SaveNewShopItem(itemId, rarity, false);
  _inUseItem = tile;
  // The tile in use has no click action until UnUseItem restores it through MakeClickable.
  tile->RemoveButtonAction();
  Report("GEM_Item_Selected", external ? AnalyticsSource::External : AnalyticsSource::Shop, *item, false);
}

void KivoShopScreen::UnUseItem(ItemRarity rarity) {
  auto* category = CategoryOf(rarity);
  // With single selection the tile in use can belong to another rarity than the one passed in. Its
  // own category is then emptied by ClearOtherCategories, which UseItem calls.
  KivoShopItem* tile = SingleSelection() ? _inUseItem : (category ? category->CategoryActiveItem : nullptr);
  if (tile) {
    tile->OnUnUse();
    MakeClickable(*tile);
  }
  if (category) category->CategoryActiveItem = nullptr;
  KivoShopSaver::RemoveShopItem(rarity);
  _inUseItem = nullptr;
}

void KivoShopScreen::ClearOtherCategories(ItemRarity keep) {
  for (auto rarity : kShopItemRarities) {
    auto* category = CategoryOf(rarity);
    // Keeping Rare while a Common item is active releases the Common tile and sets its saved
    // in-use id to -1; categories with nothing active cause no write.
    if (rarity == keep || !category || !category->CategoryActiveItem) continue;
    category->CategoryActiveItem->OnUnUse();
    MakeClickable(*category->CategoryActiveItem);
    category->CategoryActiveItem = nullptr;
    KivoShopSaver::RemoveShopItem(rarity);
  }
}

void KivoShopScreen::MakeClickable(KivoShopItem& tile) {
  // Old actions are removed first so that repeated calls do not pile them up. The new ones go in
  // as release, highlight, use; releasing last would clear what UseItem had just set. They hold a
  // plain pointer, so the tile must outlive them.
  tile.RemoveButtonAction();
  KivoShopItem* target = &tile;
  tile.SetButtonAction([this, target] { UnUseItem(target->ItemRarity); });
  tile.SetButtonAction([this, target] { SelectItem(*target); });
  tile.SetButtonAction([this, target] { UseItem(target->ItemId, target->ItemRarity, false); });
}

void KivoShopScreen::EnablePreview(const KivoShopItem& tile) {
  auto item = GetItemById(tile.ItemId, tile.ItemRarity);
  if (!item) return;
  // The previous model goes first, so at most one exists, and switching to a flat sprite leaves
  // none behind.
  if (_3dPreviewObject) engine::Destroy(_3dPreviewObject);
  _3dPreviewObject = nullptr;
  if (item->Enable3DPreview && item->PreviewPrefab) {
    if (_itemPreviewImage) _itemPreviewImage->gameObject().SetActive(false);
    if (_itemPreview3DRawImage) _itemPreview3DRawImage->gameObject().SetActive(true);
    _3dPreviewObject =
        engine::Instantiate(*item->PreviewPrefab, _previewCamera ? &_previewCamera->gameObject() : nullptr);
    if (_3dPreviewObject) _3dPreviewObject->transform().SetLocalPosition(engine::Vec3(0.0f, 0.0f, 50.0f));
    return;
  }
  if (_itemPreview3DRawImage) _itemPreview3DRawImage->gameObject().SetActive(false);
  if (_itemPreviewImage) {
    _itemPreviewImage->gameObject().SetActive(true);
    _itemPreviewImage->SetSprite(item->ItemSprite);
  }
}

void KivoShopScreen::ShowCategoryPreview(ItemRarity rarity) {
  if (_3dPreviewObject) engine::Destroy(_3dPreviewObject);
  _3dPreviewObject = nullptr;
  if (_itemPreview3DRawImage) _itemPreview3DRawImage->gameObject().SetActive(false);
  if (!_itemPreviewImage) return;
  _itemPreviewImage->gameObject().SetActive(true);
  // A rarity that is neither Common nor Rare gets the Epic picture.
  _itemPreviewImage->SetSprite(rarity == ItemRarity::Common ? _itemPreviewImageCommon
                               : rarity == ItemRarity::Rare ? _itemPreviewImageRare
                                                            : _itemPreviewImageEpic);
}

}  // namespace kivo
