/*
 * Shows single shop tiles and spreads a category's tiles over pages. Build copies the page, marker
 * and tile templates, fills each tile through Init, and ends by choosing the page to show. After
 * that the screen drives a tile through its state methods, which switch images and keep the two
 * flags in step, while ShowPageOf moves between pages.
 */
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "ui/KivoShopScreen.h"
#include "ui/UIScreenSupport.h"

namespace kivo {

using engine::Log;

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
  // A button bound in the data wins; otherwise the one on the tile's own object is used.
  if (!_itemButton) _itemButton = gameObject().GetComponent<engine::Button>();
  screens::SetText(_itemName, item.ItemName);
  ItemId = item.ItemId;
  ItemRarity = item.ItemRarity;
  if (_itemImage) {
    _itemImage->SetSprite(item.ItemSprite);
    // The picture stays hidden until OnUnlocked, so a locked tile does not give its item away.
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
  // Use implies selection, and OnUnUse takes both marks away again.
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
  // Adds to the actions already there. To swap an action, call RemoveButtonAction first, or one
  // click runs both.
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
    // A new page starts at indexes 0, 6, 12 and so on, so 13 items give three pages with one tile
    // on the last.
    if (i % kItemsPerPage == 0 && _pageGrid && _contentParent) {
      auto* page = engine::Instantiate(*_pageGrid, _contentParent.get());
      page->SetName("Page" + std::to_string(_pages.size()));
      _pages.push_back(page);
      if (_pageTickToggle && _pageTickToggleParent) {
        auto* marker = engine::Instantiate(_pageTickToggle->gameObject(), _pageTickToggleParent.get());
        auto* toggle = marker->GetComponent<engine::Toggle>();
        if (toggle && group) toggle->SetGroup(group);
        // Stored even when null, so that marker and page indexes stay aligned.
        _markers.push_back(toggle);
      }
    }
    // Without a tile template or a page to hold it, no further tile could be made either.
    if (!_shopItem || _pages.empty()) break;
    auto* copy = engine::Instantiate(_shopItem->gameObject(), _pages.back());
    auto* tile = copy ? copy->GetComponent<KivoShopItem>() : nullptr;
    if (!tile) continue;
    // The copy is switched on explicitly, as the template it comes from may be inactive.
    copy->SetActive(true);
    tile->Init(*items[i]);
    tiles.push_back(tile);
  }
  // The page template is gone after this, so Build can make pages just once. The tile and marker
  // templates are merely hidden.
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
  // Item 7 is on page 1. With three pages, item 20 would give 3 and is held to 2, the last page.
  _currentPage = std::clamp(itemId / kItemsPerPage, 0, static_cast<int>(_pages.size()) - 1);
  for (size_t i = 0; i < _pages.size(); ++i) _pages[i]->SetActive(static_cast<int>(i) == _currentPage);
  // There may be fewer markers than pages, so the index is checked on its own.
  if (static_cast<size_t>(_currentPage) < _markers.size() && _markers[_currentPage])
    _markers[_currentPage]->SetIsOn(true);
}

}  // namespace kivo
