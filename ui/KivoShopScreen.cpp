#include "ui/KivoShopScreen.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

#include "core/GameEconomicsData.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "ui/GameEconomicsController.h"
#include "ui/UIScreenSupport.h"

namespace kivo {
namespace {

using engine::Log;
using ShopJson = nlohmann::json;

enum : std::uintptr_t { kCoinsHandler = 1, kRewardedHandler, kNewItemHandler, kFinishedHandler };

GameEconomicsController* Controller() {
  return GameEconomicsController::Instance();
}
std::string RarityName(ShopItemRarity rarity) {
  return std::string(kShopItemRarityNames[static_cast<size_t>(rarity)]);
}
std::optional<ShopItemRarity> RarityNamed(std::string_view name) {
  for (auto rarity : kShopItemRarities)
    if (kShopItemRarityNames[static_cast<size_t>(rarity)] == name) return rarity;
  return std::nullopt;
}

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

// --- Save file ---------------------------------------------------------------------------------------------

ShopSave ShopSave::New() {
  ShopSave save;
  for (auto rarity : kShopItemRarities) {
    save.UnlockedShopItems[rarity] = {};
    save.InUseItemIds[rarity] = -1;
  }
  return save;
}

bool ShopSave::IsUnlocked(ShopItemRarity rarity, int32_t itemId) const {
  auto it = UnlockedShopItems.find(rarity);
  return it != UnlockedShopItems.end() && std::find(it->second.begin(), it->second.end(), itemId) != it->second.end();
}

std::string KivoShopSaver::SavePath() {
  return engine::Application::persistentDataPath() + "/" + std::string(kFileName);
}

std::string KivoShopSaver::Serialize(const ShopSave& save) {
  ShopJson unlocked = ShopJson::object(), inUse = ShopJson::object();
  for (const auto& [rarity, ids] : save.UnlockedShopItems) unlocked[RarityName(rarity)] = ids;
  for (const auto& [rarity, id] : save.InUseItemIds) inUse[RarityName(rarity)] = id;
  ShopJson doc = {{"UnlockedShopItems", unlocked},
                  {"InUseItemIds", inUse},
                  {"ActiveItemCategory", RarityName(save.ActiveItemCategory)}};
  if (save.Pending) doc["PendingCharge"] = {{"price", save.Pending->price}, {"purseBefore", save.Pending->purseBefore}};
  return doc.dump();
}

std::optional<ShopSave> KivoShopSaver::Parse(std::string_view text) {
  const ShopJson doc = ShopJson::parse(text, nullptr, false);
  if (!doc.is_object()) return std::nullopt;
  try {
    ShopSave save;
    for (const auto& [name, ids] : doc.at("UnlockedShopItems").items()) {
      auto rarity = RarityNamed(name);
      if (!rarity) return std::nullopt;
      save.UnlockedShopItems[*rarity] = ids.get<std::vector<int32_t>>();
    }
    for (const auto& [name, id] : doc.at("InUseItemIds").items()) {
      auto rarity = RarityNamed(name);
      if (!rarity) return std::nullopt;
      save.InUseItemIds[*rarity] = id.get<int32_t>();
    }
    auto active = RarityNamed(doc.at("ActiveItemCategory").get<std::string>());
    if (!active) return std::nullopt;
    save.ActiveItemCategory = *active;
    if (auto it = doc.find("PendingCharge"); it != doc.end())
      save.Pending = ShopSave::PendingCharge{it->at("price").get<int32_t>(), it->at("purseBefore").get<int32_t>()};
    return save;
  } catch (const ShopJson::exception&) {
    return std::nullopt;
  }
}

std::optional<ShopSave> KivoShopSaver::ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream text;
  text << in.rdbuf();
  return Parse(text.str());
}

std::optional<ShopSave> KivoShopSaver::LoadUnlockedShopItems() {
  std::error_code error;
  const bool exists = std::filesystem::exists(SavePath(), error);
  if (exists) {
    if (auto save = ReadFile(SavePath())) {
      Log::Info("Unlocked Shop Items are Loaded");
      return save;
    }
    Log::Error("[Kivo Game Economics] The shop save file could not be read; trying its backup");
  }
  if (auto backup = ReadFile(BackupPath())) {
    Log::Info("Unlocked Shop Items are Loaded");
    return backup;
  }
  Log::Warning("[Kivo Game Economics] No shop items found to be loaded!");
  return std::nullopt;
}

ShopSave KivoShopSaver::LoadOrNew() {
  auto save = LoadUnlockedShopItems();
  return save ? *save : ShopSave::New();
}

bool KivoShopSaver::Write(const ShopSave& save) {
  namespace fs = std::filesystem;
  const std::string path = SavePath(), temporary = path + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << Serialize(save);
    out.flush();
    if (!out) {
      Log::Error("[Kivo Game Economics] The shop save file could not be written");
      return false;
    }
  }
  std::error_code error;
  if (fs::exists(path, error)) {
    // The current version becomes the backup; one that does not read is set aside instead, so that
    // neither it nor the last good backup is lost.
    if (ReadFile(path)) {
      fs::copy_file(path, BackupPath(), fs::copy_options::overwrite_existing, error);
    } else {
      fs::rename(path, UnreadablePath(), error);
    }
  }
  fs::rename(temporary, path, error);
  if (error) {
    Log::Error("[Kivo Game Economics] The shop save file could not be replaced: " + error.message());
    return false;
  }
  return true;
}

void KivoShopSaver::SaveNewShopItem(int32_t itemId, ShopItemRarity itemRarity, bool isNewItem) {
  ShopSave save = LoadOrNew();
  auto& unlocked = save.UnlockedShopItems[itemRarity];
  if (isNewItem && std::find(unlocked.begin(), unlocked.end(), itemId) == unlocked.end()) unlocked.push_back(itemId);
  save.InUseItemIds[itemRarity] = itemId;
  save.ActiveItemCategory = itemRarity;
  if (Write(save)) Log::Info("Unlocked Shop Item is Saved");
}

void KivoShopSaver::RemoveShopItem(ShopItemRarity itemRarity) {
  ShopSave save = LoadOrNew();
  save.InUseItemIds[itemRarity] = -1;
  Write(save);
}

// --- Tiles and pages ---------------------------------------------------------------------------------------

void KivoShopItem::Bind(engine::Fields& f) {
  f("_selectedImage", _selectedImage);
  f("_usedImage", _usedImage);
  f("_lockedImage", _lockedImage);
  f("_itemImage", _itemImage);
  f("_itemButton", _itemButton);
  f("_itemName", _itemName);
}

void KivoShopItem::Init(const EconomicsItemData& item) {
  if (!_itemButton) _itemButton = gameObject().GetComponent<engine::Button>();
  screens::SetText(_itemName, item.ItemName);
  ItemId = item.ItemId;
  ItemRarity = item.ItemRarity;
  if (_itemImage) {
    _itemImage->SetSprite(item.ItemSprite);
    _itemImage->gameObject().SetActive(false);
  }
  gameObject().SetName("Item" + std::to_string(item.ItemId));
}

void KivoShopItem::OnSelect() {
  if (_selectedImage) _selectedImage->gameObject().SetActive(true);
}
void KivoShopItem::OnDeselect() {
  if (_selectedImage) _selectedImage->gameObject().SetActive(false);
}
void KivoShopItem::OnUnlocked() {
  _unlocked = true;
  if (_lockedImage) _lockedImage->gameObject().SetActive(false);
  if (_itemImage) _itemImage->gameObject().SetActive(true);
}
void KivoShopItem::OnUse() {
  OnSelect();
  if (_usedImage) _usedImage->gameObject().SetActive(true);
  _inUse = true;
  Log::Info("Kivo Shop Item ID:" + std::to_string(ItemId) + " is being used");
}
void KivoShopItem::OnUnUse() {
  OnDeselect();
  if (_usedImage) _usedImage->gameObject().SetActive(false);
  _inUse = false;
}
void KivoShopItem::SetButtonAction(std::function<void()> action) {
  if (_itemButton) _itemButton->onClick.AddListener(std::move(action));
}
void KivoShopItem::RemoveButtonAction() {
  if (_itemButton) _itemButton->onClick.RemoveAllListeners();
}

void ItemCategoryPage::Bind(engine::Fields& f) {
  f.Field("_itemRarity", _itemRarity, kShopItemRarityNames);
  f("_contentParent", _contentParent);
  f("_pageTickToggleParent", _pageTickToggleParent);
  f("_pageGrid", _pageGrid);
  f("_shopItem", _shopItem);
  f("_pageTickToggle", _pageTickToggle);
}

std::vector<KivoShopItem*> ItemCategoryPage::Build(const std::vector<std::shared_ptr<EconomicsItemData>>& items) {
  std::vector<KivoShopItem*> tiles;
  auto* group = _pageTickToggleParent ? _pageTickToggleParent->GetComponent<engine::ToggleGroup>() : nullptr;
  for (size_t i = 0; i < items.size(); ++i) {
    if (i % kItemsPerPage == 0 && _pageGrid && _contentParent) {
      auto* page = engine::Instantiate(*_pageGrid, _contentParent.get());
      page->SetName("Page" + std::to_string(_pages.size()));
      _pages.push_back(page);
      if (_pageTickToggle && _pageTickToggleParent) {
        auto* marker = engine::Instantiate(_pageTickToggle->gameObject(), _pageTickToggleParent.get());
        auto* toggle = marker->GetComponent<engine::Toggle>();
        if (toggle && group) toggle->SetGroup(group);
        _markers.push_back(toggle);
      }
    }
    if (!_shopItem || _pages.empty()) break;
    auto* copy = engine::Instantiate(_shopItem->gameObject(), _pages.back());
    auto* tile = copy ? copy->GetComponent<KivoShopItem>() : nullptr;
    if (!tile) continue;
    copy->SetActive(true);
    tile->Init(*items[i]);
    tiles.push_back(tile);
  }
  if (_pageGrid) engine::Destroy(_pageGrid.get());
  if (_shopItem) _shopItem->gameObject().SetActive(false);
  if (_pageTickToggle) _pageTickToggle->gameObject().SetActive(false);
  ShowPageOf(CategoryActiveItem ? CategoryActiveItem->ItemId : 0);
  return tiles;
}

void ItemCategoryPage::OnEnable() {
  if (!_pages.empty()) ShowPageOf(CategoryActiveItem ? CategoryActiveItem->ItemId : 0);
}

// The page view snaps to one page at a time: only that page is shown and its marker is on.
void ItemCategoryPage::ShowPageOf(int32_t itemId) {
  if (_pages.empty()) return;
  _currentPage = std::clamp(itemId / kItemsPerPage, 0, static_cast<int>(_pages.size()) - 1);
  for (size_t i = 0; i < _pages.size(); ++i) _pages[i]->SetActive(static_cast<int>(i) == _currentPage);
  if (static_cast<size_t>(_currentPage) < _markers.size() && _markers[_currentPage])
    _markers[_currentPage]->SetIsOn(true);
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
  return EpicItemPrice;
}

KivoShopScreen::KivoShopScreen()
    : _rewarded(this, kRewardedHandler,
                [this](const std::string& context, const std::string&) {
                  if (context == "ShopRewarded") OnRewardPaid();
                }),
      // An ad closed without its reward frees the button again.
      _finished(this, kFinishedHandler, [this](const std::string& context, const std::string&) {
        if (context != "ShopRewarded" || !_waitingForReward) return;
        StopWaitingForAd();
        screens::SetGameState(GameState::MainMenu);
      }) {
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

std::vector<KivoShopItem*>& KivoShopScreen::TilesOf(ItemRarity rarity) {
  return rarity == ItemRarity::Common ? _kivoCommonShopItems
         : rarity == ItemRarity::Rare ? _kivoRareShopItems
                                      : _kivoEpicShopItems;
}
const std::vector<KivoShopItem*>& KivoShopScreen::TilesOf(ItemRarity rarity) const {
  return const_cast<KivoShopScreen*>(this)->TilesOf(rarity);
}
KivoShopItem* KivoShopScreen::TileOf(ItemRarity rarity, int32_t itemId) const {
  for (auto* tile : TilesOf(rarity))
    if (tile->ItemId == itemId) return tile;
  return nullptr;
}
ItemCategoryPage* KivoShopScreen::CategoryOf(ItemRarity rarity) const {
  for (const auto& category : _itemCategories)
    if (category && category->_itemRarity == rarity) return category.get();
  return nullptr;
}
engine::Ref<engine::Toggle>& KivoShopScreen::ToggleOf(ItemRarity rarity) {
  return rarity == ItemRarity::Common ? _commonToggle : rarity == ItemRarity::Rare ? _rareToggle : _epicToggle;
}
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
  if (controller) controller->TotalCoinsChanged.Add({this, kCoinsHandler}, [this](int, int) { RefreshBuyButton(); });
  engine::Ref<engine::GameObject>* tabObjects[] = {&_commonToggleObject, &_rareToggleObject, &_epicToggleObject};
  for (auto rarity : kShopItemRarities) {
    std::vector<std::shared_ptr<EconomicsItemData>> items;
    if (controller)
      for (const auto& item : controller->GetAllItems())
        if (item->ItemRarity == rarity) items.push_back(item);
    auto* category = CategoryOf(rarity);
    if (items.empty() || !category) {
      if (auto& tab = *tabObjects[static_cast<size_t>(rarity)]) engine::Destroy(tab.get());
      if (category) engine::Destroy(&category->gameObject());
      std::erase_if(_itemCategories, [category](const auto& c) { return c.get() == category; });
      continue;
    }
    TilesOf(rarity) = category->Build(items);
    NewItemUnlocked.Add({category, kNewItemHandler}, [category](const EconomicsItemData& item) {
      if (item.ItemRarity == category->_itemRarity) category->ShowPageOf(item.ItemId);
    });
  }
  for (auto rarity : kShopItemRarities)
    if (auto& toggle = ToggleOf(rarity))
      toggle->onValueChanged.AddListener([this, rarity](bool on) { OnTab(rarity, on); });
  LoadSave();
  for (auto rarity : kShopItemRarities)
    for (auto* tile : TilesOf(rarity))
      if (IsUnlocked(rarity, tile->ItemId)) tile->OnUnlocked();
  RefreshBuyButton();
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
  for (auto rarity : kShopItemRarities)
    for (auto* tile : TilesOf(rarity))
      if (tile->_unlocked && !tile->_inUse) MakeClickable(*tile);
}

void KivoShopScreen::OnDestroy() {
  if (auto* controller = Controller()) controller->TotalCoinsChanged.Remove({this, kCoinsHandler});
  StopWaitingForAd();
}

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
    _activeItemCategory = CategoryOf(ItemRarity::Common);
    if (_commonToggle) _commonToggle->SetIsOn(true);
    return;
  }
  SettlePendingCharge(*loaded);
  for (auto rarity : kShopItemRarities) {
    auto& ids = _unlockedShopItems[rarity];
    ids = loaded->UnlockedShopItems[rarity];
  }
  for (auto rarity : kShopItemRarities)
    if (auto& toggle = ToggleOf(rarity)) toggle->SetIsOnWithoutNotify(false);
  for (const auto& [rarity, id] : loaded->InUseItemIds) {
    auto* category = CategoryOf(rarity);
    if (category && id != -1) category->CategoryActiveItem = TileOf(rarity, id);
  }
  _activeItemCategory = CategoryOf(loaded->ActiveItemCategory);
  if (!_activeItemCategory) _activeItemCategory = CategoryOf(ItemRarity::Common);
  if (auto& toggle = ToggleOf(loaded->ActiveItemCategory)) toggle->SetIsOn(true);
  for (auto rarity : kShopItemRarities)
    for (auto* tile : TilesOf(rarity))
      if (IsUnlocked(rarity, tile->ItemId) && !tile->_unlocked) tile->OnUnlocked();
}

void KivoShopScreen::OnTab(ItemRarity rarity, bool on) {
  if (!on) return;
  _activeItemCategory = CategoryOf(rarity);
  for (const auto& category : _itemCategories)
    if (category) category->gameObject().SetActive(category.get() == _activeItemCategory);
  if (_activeItemCategory && _activeItemCategory->CategoryActiveItem)
    EnablePreview(*_activeItemCategory->CategoryActiveItem);
  else
    ShowCategoryPreview(rarity);
  RefreshBuyButton();
}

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

void KivoShopScreen::SetControlsOn(bool on) {
  for (const auto& button : _buttons)
    if (button) button->SetInteractable(on);
  for (auto rarity : kShopItemRarities)
    if (auto& toggle = ToggleOf(rarity)) toggle->SetInteractable(on);
}

void KivoShopScreen::Setup() {
  auto* controller = Controller();
  if (!controller || controller->GetAllItems().empty()) {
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
  _3dPreviewObject = nullptr;
  // An ad still showing pays nothing into a closed shop.
  StopWaitingForAd();
  gameObject().SetActive(false);
  OnScreenClosed.Raise();
}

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
  const int32_t chosen = locked[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(locked.size())))];

  // The item is saved with the charge still owed, then the purse is charged, then the debt is cleared:
  // a run that ends anywhere in between is settled on the next load, so charge and item go together.
  ShopSave save = KivoShopSaver::LoadOrNew();
  save.UnlockedShopItems[rarity].push_back(chosen);
  save.Pending = ShopSave::PendingCharge{price, purse};
  if (!KivoShopSaver::Write(save)) return;
  _buyInProgress = true;
  controller->RemoveCoins(price);
  save.Pending.reset();
  KivoShopSaver::Write(save);

  SetControlsOn(false);
  StartCoroutine(RandomBox(rarity, chosen));
}

engine::Routine KivoShopScreen::RandomBox(ItemRarity rarity, int32_t chosenId) {
  for (int left = _itemCountToTravel; left > 0 && LockedItemCount(rarity) >= 2; --left) {
    SelectRandomItem(rarity, false, false);
    co_await engine::Wait(_waitingTime);
  }
  for (auto* tile : TilesOf(rarity)) tile->OnDeselect();
  if (auto* tile = TileOf(rarity, chosenId)) tile->OnSelect();
  _previouslySelectedItemId = chosenId;
  _previouslySelectedItemRarity = rarity;
  PickItem(chosenId, rarity, false);
  SetControlsOn(true);
  _buyInProgress = false;
  RefreshBuyButton();
}

std::optional<int32_t> KivoShopScreen::SelectRandomItem(ItemRarity rarity, bool pick, bool external) {
  auto& tiles = TilesOf(rarity);
  std::vector<KivoShopItem*> candidates;
  for (auto* tile : tiles) {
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
  if (!tile || !item || IsUnlocked(rarity, itemId)) return;
  tile->OnUnlocked();
  auto* category = CategoryOf(rarity);
  if (_activeItemCategory && UnlockedItemCount() > 0 && category && category->CategoryActiveItem)
    UnUseItem(rarity);
  else if (SingleSelection() && _inUseItem)
    UnUseItem(_inUseItem->ItemRarity);
  if (SingleSelection()) ClearOtherCategories(rarity);
  UseItem(itemId, rarity, external);
  KivoShopSaver::SaveNewShopItem(itemId, rarity, true);
  _unlockedShopItems[rarity].push_back(itemId);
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
  tile->RemoveButtonAction();
  Report("GEM_Item_Selected", external ? AnalyticsSource::External : AnalyticsSource::Shop, *item, false);
}

void KivoShopScreen::UnUseItem(ItemRarity rarity) {
  auto* category = CategoryOf(rarity);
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
    if (rarity == keep || !category || !category->CategoryActiveItem) continue;
    category->CategoryActiveItem->OnUnUse();
    MakeClickable(*category->CategoryActiveItem);
    category->CategoryActiveItem = nullptr;
    KivoShopSaver::RemoveShopItem(rarity);
  }
}

void KivoShopScreen::MakeClickable(KivoShopItem& tile) {
  tile.RemoveButtonAction();
  KivoShopItem* target = &tile;
  tile.SetButtonAction([this, target] { UnUseItem(target->ItemRarity); });
  tile.SetButtonAction([this, target] { SelectItem(*target); });
  tile.SetButtonAction([this, target] { UseItem(target->ItemId, target->ItemRarity, false); });
}

void KivoShopScreen::EnablePreview(const KivoShopItem& tile) {
  auto item = GetItemById(tile.ItemId, tile.ItemRarity);
  if (!item) return;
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
  _itemPreviewImage->SetSprite(rarity == ItemRarity::Common ? _itemPreviewImageCommon
                               : rarity == ItemRarity::Rare ? _itemPreviewImageRare
                                                            : _itemPreviewImageEpic);
}

// --- Rewarded coins ----------------------------------------------------------------------------------------

void KivoShopScreen::OnRewardedButtonClicked() {
  // One ad at a time: a press while one is showing asks for nothing.
  if (_waitingForReward || !gameObject().activeInHierarchy()) return;
  _waitingForReward = true;
  Log::Info("Shop screen: Rewarded ad show..");
  screens::SetGameState(GameState::AdBreak);
  auto ads = screens::Ads();
  if (ads) {
    ads->SubscribeRewardedAdRewarded(_rewarded);
    ads->SubscribeRewardedAdFinished(_finished);
    ads->ShowRewardedAd("ShopRewarded");
  }
  if (Controller() && Controller()->DevelopmentMode()) OnRewardPaid();
  screens::DispatchGameEvent(GameEventType::OnRewardMultiplyAccepted);
}

void KivoShopScreen::StopWaitingForAd() {
  _waitingForReward = false;
  if (auto ads = screens::Ads()) {
    ads->UnsubscribeRewardedAdRewarded(_rewarded);
    ads->UnsubscribeRewardedAdFinished(_finished);
  }
}

void KivoShopScreen::OnRewardPaid() {
  if (!_waitingForReward) return;
  Log::Info("Shop screen unsubscribe events");
  screens::SetGameState(GameState::MainMenu);
  StopWaitingForAd();
  if (Controller()) Controller()->AddCoins(RewardedCoins);
  RefreshBuyButton();
}

// --- Item operations ---------------------------------------------------------------------------------------

int KivoShopScreen::LockedItemCount(ItemRarity rarity) const {
  int count = 0;
  if (auto* controller = Controller())
    for (const auto& item : controller->GetAllItems())
      if (item->ItemRarity == rarity && !IsUnlocked(rarity, item->ItemId)) ++count;
  return count;
}

int KivoShopScreen::UnlockedItemCount() const {
  return _activeItemCategory ? static_cast<int>(_unlockedShopItems.at(_activeItemCategory->_itemRarity).size()) : 0;
}

int32_t KivoShopScreen::MinMoneyRequiredToBuyItem() const {
  const int running = _buyInProgress ? 1 : 0;
  for (auto rarity : kShopItemRarities)
    if (LockedItemCount(rarity) - running > 0) return PriceOf(rarity);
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
  UnUseItem(rarity);
  SelectItem(*tile);
  UseItem(itemId, rarity, true);
}

std::shared_ptr<EconomicsItemData> KivoShopScreen::UnlockItemById(int32_t itemId, ItemRarity rarity) {
  PickItem(itemId, rarity, true);
  return GetItemById(itemId, rarity);
}

std::shared_ptr<EconomicsItemData> KivoShopScreen::UnlockItemByName(const std::string& itemName, ItemRarity rarity) {
  auto item = GetItemByName(itemName, rarity);
  return item ? UnlockItemById(item->ItemId, rarity) : nullptr;
}

std::shared_ptr<EconomicsItemData> KivoShopScreen::UnlockRandomItem() {
  const auto rarity = kShopItemRarities[static_cast<size_t>(engine::Random::Range(0, 3))];
  auto id = SelectRandomItem(rarity, true, true);
  return id ? GetItemById(*id, rarity) : nullptr;
}

void KivoShopScreen::Report(std::string_view name, AnalyticsSource source, const EconomicsItemData& item,
                            bool withCost) {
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
