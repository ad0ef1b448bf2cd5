/*
 * Builds a tabbed, paged shop from the economy module's offers and sells the selected one. The
 * first opening sorts the offers by category and makes a tab for each; after that, a tab or page
 * change, or a purchase, rebuilds the entries through OpenSelectedTab. Toggles report upward: a
 * tab calls ChangeToTab on the parent panel, and an offer entry calls ShowOffer and may equip its
 * item. A rewarded ad runs beside this, with callbacks that set flags which Update turns into a
 * payout.
 */
#include "ui/UIShopPanel.h"

#include <algorithm>

#include "core/IKivoPlatform.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "ui/UIScreenSupport.h"

namespace kivo {
namespace {

using engine::Log;

// Distinct numbers for the delegates that share this panel as owner.
enum : std::uintptr_t { kOpenShopHandler = 1, kRewardedHandler, kFinishedHandler };

// A missing item or icon detail gives a null sprite, which the callers pass on to the image.
std::shared_ptr<engine::Sprite> IconOf(const std::shared_ptr<KivoContentItem>& item) {
  auto icon = item ? item->GetDetail<IconDetail>("") : nullptr;
  return icon ? icon->ItemIcon() : nullptr;
}

// Resolves an id, such as the currency of a price, through the catalog.
std::shared_ptr<engine::Sprite> IconOfItem(int32_t itemId) {
  auto catalog = screens::Catalog();
  return IconOf(catalog ? catalog->GetContentItemById(itemId) : nullptr);
}

void ShowObject(const engine::Ref<engine::GameObject>& object, bool on) {
  if (object) object->SetActive(on);
}

void ScaleOne(engine::Component* c) {
  if (c) c->transform().SetLocalScale(engine::Vec3(1.0f));
}

// An object without a RectTransform is left where it is.
void Place(const engine::Ref<engine::GameObject>& object, engine::Vec2 position) {
  auto* rect = object ? dynamic_cast<engine::RectTransform*>(&object->transform()) : nullptr;
  if (rect) rect->SetAnchoredPosition(position);
}

// Old children leave the container at once (and are destroyed at the end of the frame).
void ClearChildren(const engine::Ref<engine::GameObject>& container) {
  if (!container) return;
  // The loop runs over a copy of the list, so changes to the container's children cannot disturb
  // it.
  auto children = container->children();
  for (auto* child : children) {
    child->SetActive(false);
    engine::Destroy(child);
  }
}

// Without a current platform the answer is no.
bool DeveloperPanelAllowed() {
  auto platform = IKivoPlatform::Current();
  return platform && platform->LoginResponseDebugPanel();
}

}  // namespace

// --- Offer entry -------------------------------------------------------------------------------------------

void UIShopOfferItem::Bind(engine::Fields& f) {
  f("adWatchIcon", adWatchIcon);
  f("itemIcon", itemIcon);
  f("costItemIcon", costItemIcon);
  f("costItemAmount", costItemAmount);
  f("itemInUseImage", itemInUseImage);
  f("lockedSprite", lockedSprite);
  f("unlockedSprite", unlockedSprite);
  f("background", background);
  f("lockTint", lockTint);
  f("lockIconPreview", lockIconPreview);
  f("lockIconNoPreview", lockIconNoPreview);
}

void UIShopOfferItem::Awake() {
  // The listener holds a Ref and tests it on each call, because a captured this could be gone when
  // the toggle fires.
  engine::Ref<UIShopOfferItem> self(this);
  if (auto* t = toggle())
    t->onValueChanged.AddListener([self](bool on) {
      if (self) self->OnToggleChanged(on);
    });
}

// Availability governs the price display, and unlocking governs the look. A locked offer shows its
// icon under lockIconPreview when previews are on, and only lockIconNoPreview when they are off;
// an unlocked offer shows neither lock. Unlocked but no longer available is treated as already
// bought.
void UIShopOfferItem::Setup(std::shared_ptr<KivoContentItem> shopOffer, bool available, bool unlocked, bool preview) {
  offer = std::move(shopOffer);
  isAvailable = available;
  isUnlocked = unlocked;
  showPreview = preview;
  // Entries start unmarked; OpenSelectedTab marks the active one after this call.
  SetInUse(false);
  auto price = offer ? offer->GetDetail<PriceDetail>("") : nullptr;
  if (itemIcon) {
    itemIcon->SetSprite(IconOf(offer));
    itemIcon->gameObject().SetActive(isUnlocked || showPreview);
  }
  if (costItemIcon) {
    costItemIcon->SetSprite(price ? IconOfItem(price->PriceTypeId()) : nullptr);
    costItemIcon->gameObject().SetActive(isAvailable);
  }
  if (costItemAmount) {
    // An offer without a price detail gets an empty text, not a zero.
    costItemAmount->SetText(price ? std::to_string(price->Amount()) : "");
    costItemAmount->gameObject().SetActive(isAvailable);
  }
  if (background) background->SetSprite(isUnlocked ? unlockedSprite : lockedSprite);
  ShowObject(adWatchIcon, false);
  ShowObject(lockTint, !isUnlocked);
  ShowObject(lockIconPreview, !isUnlocked && showPreview);
  ShowObject(lockIconNoPreview, !isUnlocked && !showPreview);
}

void UIShopOfferItem::SetInUse(bool inUse) {
  ShowObject(itemInUseImage, inUse);
}

void UIShopOfferItem::OnToggleChanged(bool on) {
  // The toggle that is being switched off reports too and must not select its offer.
  if (!on) return;
  auto* panel = gameObject().GetComponentInParent<UIShopPanel>();
  if (panel) panel->ShowOffer(offer);
  // Selecting a bought item also equips it; an offer still for sale is only displayed.
  if (isUnlocked && !isAvailable) Equip();
}

// Makes the first item of the package the active one of its category, then saves the inventory. It
// changes nothing when the package is missing or empty or the inventory has not loaded.
void UIShopOfferItem::Equip() {
  auto package = offer ? offer->GetDetail<PackageDetail>("") : nullptr;
  auto category = offer ? offer->GetDetail<ShopCategoryDetail>("") : nullptr;
  auto data = screens::Data();
  auto store = data ? data->GetInventory() : nullptr;
  auto inventory = store ? store->Data() : nullptr;
  if (!package || package->Items().empty() || !inventory) return;
  // The category is cleared before the new item is set. In the reverse order the loop would switch
  // the new item off again, since it may belong to the same category.
  if (category)
    for (const auto& entry : inventory->GetCategoryItems(std::to_string(category->CategoryId())))
      inventory->SetItemActive(entry.itemID, false);
  inventory->SetItemActive(package->Items().front().itemId, true);
  // The marks of all entries go first, including this one's; its own is set again at the end.
  if (auto* panel = gameObject().GetComponentInParent<UIShopPanel>())
    for (const auto& entry : panel->OfferEntries())
      if (entry) entry->SetInUse(false);
  // Saved only after both the clearing and the setting, so the stored inventory holds the finished
  // change.
  store->SaveData();
  store->RequestData();
  SetInUse(true);
}

// --- Tab ---------------------------------------------------------------------------------------------------

void UIShopTab::Bind(engine::Fields& f) {
  f("tabIcon", tabIcon);
  f("tabTitle", tabTitle);
  f("TabIndex", TabIndex);
}

// Uses the same guarded listener as the offer entry.
void UIShopTab::Awake() {
  engine::Ref<UIShopTab> self(this);
  if (auto* t = toggle())
    t->onValueChanged.AddListener([self](bool on) {
      if (self) self->OnToggleChanged(on);
    });
}

// Icon and title exclude each other: setting one hides the other.
void UIShopTab::SetIconSprite(const std::shared_ptr<engine::Sprite>& sprite) {
  if (tabIcon) {
    tabIcon->SetSprite(sprite);
    tabIcon->gameObject().SetActive(true);
  }
  if (tabTitle) tabTitle->gameObject().SetActive(false);
}

void UIShopTab::SetTitle(const std::string& title) {
  if (tabTitle) {
    tabTitle->SetText(title);
    tabTitle->gameObject().SetActive(true);
  }
  if (tabIcon) tabIcon->gameObject().SetActive(false);
}

// TabIndex must be the tab's position in the panel's tabCategories, which InitializeShopPanel
// assigns.
void UIShopTab::OnToggleChanged(bool on) {
  if (!on) return;
  if (auto* panel = gameObject().GetComponentInParent<UIShopPanel>()) panel->ChangeToTab(TabIndex);
}

// --- Panel -------------------------------------------------------------------------------------------------

UIShopPanel::UIShopPanel()
    : _openShop(this, kOpenShopHandler, [this](const std::vector<std::string>& d) { OpenShop(d); }),
      _rewarded(this, kRewardedHandler,
                [this](const std::string&, const std::string&) {
                  // The callbacks only note what happened; Update and Dismiss do the work
                  // afterwards.
                  rewardGained = true;
                  Log::Info("Shop Panel: reward acquired");
                }),
      _finished(this, kFinishedHandler, [this](const std::string&, const std::string&) {
        adFinished = true;
        Log::Info("Shop Panel: reward dismissed.");
      }) {
  // The one exposed name that differs from its method's: OpenShop itself takes an event payload.
  Expose("OpenShop", &UIShopPanel::OpenShopButton);
  Expose("NextPage", &UIShopPanel::NextPage);
  Expose("PreviousPage", &UIShopPanel::PreviousPage);
  Expose("OnPurchaseButtonClicked", &UIShopPanel::OnPurchaseButtonClicked);
  Expose("OnRewardedButtonClicked", &UIShopPanel::OnRewardedButtonClicked);
  Expose("CloseShop", &UIShopPanel::CloseShop);
}

void UIShopPanel::Bind(engine::Fields& f) {
  f("showPreviewForLockedItems", showPreviewForLockedItems);
  f("showIconsForTabs", showIconsForTabs);
  f("itemPerPage", itemPerPage);
  f("tabEntryPrefab", tabEntryPrefab);
  f("tabHeaderContainer", tabHeaderContainer);
  f("offerItemPrefab", offerItemPrefab);
  f("offerContainer", offerContainer);
  f("selectedItemImage", selectedItemImage);
  f("selectedItemCostIcon", selectedItemCostIcon);
  f("selectedItemCostText", selectedItemCostText);
  f("purchaseButton", purchaseButton);
  f("purchasedImage", purchasedImage);
  f("rewardedAdButton", rewardedAdButton);
  f("shopContentPanel", shopContentPanel);
  f("backButtonTransform", backButtonTransform);
  f("itemPodium", itemPodium);
  f("adRewardID", adRewardID);
  f("rewardAmount", rewardAmount);
  f("rewardItemIcon", rewardItemIcon);
  f("rewardItemAmount", rewardItemAmount);
  f("pageIndicatorPrefab", pageIndicatorPrefab);
  f("pageIndicatorContainer", pageIndicatorContainer);
}

// Runs its body once: subscribes to the shop button, prepares the ad reward display and builds the
// tabs. Offers are read only here, so the set of offers and tabs stays fixed afterwards, while
// their availability is asked again at each rebuild.
void UIShopPanel::InitializeShopPanel() {
  if (initialized) return;
  initialized = true;
  if (auto ui = screens::Ui()) ui->SubscribeUIEvent(UIEventType::OnShopButtonClicked, _openShop);
  auto catalog = screens::Catalog();
  auto reward = catalog ? catalog->GetRewardItem(adRewardID) : nullptr;
  if (rewardItemIcon) rewardItemIcon->SetSprite(reward ? reward->RewardItemSprite() : nullptr);
  screens::SetText(rewardItemAmount, std::to_string(rewardAmount));
  rewardGained = false;

  // Tabs made earlier and any placed in the container beforehand are removed before new ones are
  // added.
  for (auto& tab : _tabs)
    if (tab) engine::Destroy(&tab->gameObject());
  _tabs.clear();
  ClearChildren(tabHeaderContainer);
  auto economy = screens::Economy();
  if (!economy) return;
  auto economySettings = economy->GetSettings();
  const auto categories = economySettings ? economySettings->GetShopCategoryItems(nullptr) : ContentItems{};
  auto* group = tabHeaderContainer ? tabHeaderContainer->GetComponent<engine::ToggleGroup>() : nullptr;
  for (const auto& offer : economy->GetAllShopOffers()) {
    auto detail = offer->GetDetail<ShopCategoryDetail>("");
    // Offers without a category detail are gathered under category 0.
    const int32_t category = detail ? detail->CategoryId() : 0;
    auto& list = categorizedOffers[category];
    // Tested before the push, so a category gets its tab from its first offer. Offers of
    // categories 3, 1, 3 give tab 0 for category 3, holding two offers, and tab 1 for category 1.
    const bool firstOfCategory = list.empty();
    list.push_back(offer);
    // The offer is already stored at this point; only the making of a tab is skipped.
    if (!firstOfCategory || !tabEntryPrefab || !tabHeaderContainer) continue;
    auto* made = engine::Instantiate(*tabEntryPrefab, tabHeaderContainer.get());
    auto* tab = made ? made->GetComponent<UIShopTab>() : nullptr;
    if (!tab) continue;
    // A category that the settings do not list still gets a tab, which keeps the look of its
    // prefab.
    auto item =
        std::find_if(categories.begin(), categories.end(), [&](const auto& c) { return c->ItemID() == category; });
    if (item != categories.end()) {
      if (showIconsForTabs)
        tab->SetIconSprite(IconOf(*item));
      else
        tab->SetTitle((*item)->ItemName());
    }
    // Taken before the push below, so it equals the position this category is about to get.
    tab->TabIndex = static_cast<int>(tabCategories.size());
    if (auto* toggle = tab->toggle()) {
      // Set without notifying, so building the tabs does not trigger a tab change.
      toggle->SetIsOnWithoutNotify(tab->TabIndex == selectedTabIndex);
      if (group) toggle->SetGroup(group);
    }
    tabCategories.push_back(category);
    _tabs.emplace_back(tab);
  }
}

// The payload is ignored. Contents and positions are settled before the object is activated, so
// the panel appears complete.
void UIShopPanel::OpenShop(const std::vector<std::string>&) {
  InitializeShopPanel();
  OpenSelectedTab();
  RunOpenAnimation();
  gameObject().SetActive(true);
}

void UIShopPanel::CloseShop() {
  gameObject().SetActive(false);
}

// Returns the selected tab's offers that can be listed, in their stored order. The result is empty
// when the index matches no tab, as when no tabs were made.
std::vector<std::shared_ptr<KivoContentItem>> UIShopPanel::ListedOffers() const {
  std::vector<std::shared_ptr<KivoContentItem>> listed;
  if (selectedTabIndex < 0 || selectedTabIndex >= static_cast<int>(tabCategories.size())) return listed;
  auto it = categorizedOffers.find(tabCategories[static_cast<size_t>(selectedTabIndex)]);
  if (it == categorizedOffers.end()) return listed;
  for (const auto& offer : it->second) {
    auto package = offer->GetDetail<PackageDetail>("");
    // Only packages of exactly one item pass. OpenSelectedTab depends on this when it takes the
    // package's first item without a check.
    if (package && package->Items().size() == 1) listed.push_back(offer);
  }
  return listed;
}

int UIShopPanel::PageCount() const {
  const int perPage = std::max(1, itemPerPage);
  const int n = static_cast<int>(ListedOffers().size());
  // Rounds up: 7 offers at 3 per page give (7 + 2) / 3 = 3 pages, and no offers give 0. A page
  // size below 1 counts as 1, which also avoids a division by zero.
  return (n + perPage - 1) / perPage;
}

// Rebuilds the page indicators and all entries of the selected tab, then selects an offer: the one
// whose item is active, or else the first unlocked one.
void UIShopPanel::OpenSelectedTab() {
  const auto listed = ListedOffers();
  const int perPage = std::max(1, itemPerPage);
  const int pages = PageCount();

  ClearChildren(pageIndicatorContainer);
  for (int p = 0; p < pages && pageIndicatorPrefab && pageIndicatorContainer; ++p) {
    auto* indicator = engine::Instantiate(*pageIndicatorPrefab, pageIndicatorContainer.get());
    auto* image = indicator ? indicator->GetComponent<engine::Image>() : nullptr;
    // The current page gets the darker grey.
    const float grey = p == currentPageIndex ? 0.349f : 0.643f;
    if (image) image->SetColor(engine::Color(grey, grey, grey, 1.0f));
  }

  // The references are dropped before the objects behind them are destroyed.
  _offerEntries.clear();
  ClearChildren(offerContainer);
  auto economy = screens::Economy();
  auto data = screens::Data();
  auto inventory = data && data->GetInventory() ? data->GetInventory()->Data() : nullptr;
  auto* group = offerContainer ? offerContainer->GetComponent<engine::ToggleGroup>() : nullptr;
  UIShopOfferItem* firstUnlocked = nullptr;
  bool anyOn = false;
  // Entries are made for all pages, not just the current one, so an active item on another page is
  // still found and shown. With no economy module, prefab or container the loop does not start.
  for (size_t i = 0; i < listed.size() && economy && offerItemPrefab && offerContainer; ++i) {
    const auto& offer = listed[i];
    auto* made = engine::Instantiate(*offerItemPrefab, offerContainer.get());
    auto* entry = made ? made->GetComponent<UIShopOfferItem>() : nullptr;
    if (!entry) continue;
    // An unlock date of zero or less means the offer is still locked.
    const bool unlocked = economy->GetOfferUnlockDate(offer) > 0;
    entry->Setup(offer, economy->IsOfferAvailable(offer), unlocked, showPreviewForLockedItems);
    _offerEntries.emplace_back(entry);
    if (auto* toggle = entry->toggle()) {
      // A locked offer cannot be selected by the player.
      toggle->SetInteractable(unlocked);
      // Silent changes matter here: a notification would run OnToggleChanged, which could equip
      // the item and save the inventory in the middle of the rebuild.
      toggle->SetIsOnWithoutNotify(false);
      if (group) toggle->SetGroup(group);
      const auto itemId = offer->GetDetail<PackageDetail>("")->Items().front().itemId;
      if (inventory && inventory->GetItemByID(itemId).active) {
        toggle->SetIsOnWithoutNotify(true);
        entry->SetInUse(true);
        ShowOffer(offer);
        anyOn = true;
      }
    }
    if (unlocked && !firstUnlocked) firstUnlocked = entry;
    // Integer division gives the page: at 3 per page, index 7 falls on page 2, counted from 0.
    const bool onPage = static_cast<int>(i) / perPage == currentPageIndex;
    made->SetActive(onPage);
    // Entries appear without tweening: straight at their end scale.
    if (onPage) made->transform().SetLocalScale(engine::Vec3(1.0f));
  }
  // Reached only when no listed item is active. The chosen entry may lie on a page that is not
  // visible, and choosing it this way does not equip it.
  if (!anyOn && firstUnlocked) {
    if (auto* toggle = firstUnlocked->toggle()) toggle->SetIsOnWithoutNotify(true);
    ShowOffer(firstUnlocked->Offer());
  }
}

void UIShopPanel::ChangeToTab(int index) {
  // A repeated selection of the open tab would only rebuild the same entries and lose the page.
  if (index == selectedTabIndex) return;
  selectedTabIndex = index;
  // The new tab may have fewer pages, so the old page number cannot be kept.
  currentPageIndex = 0;
  OpenSelectedTab();
}

void UIShopPanel::NextPage() {
  const int pages = PageCount();
  // With no pages there is nothing to turn to.
  if (pages == 0) return;
  // Wraps around: with 3 pages, page 2 is followed by page 0.
  currentPageIndex = currentPageIndex + 1 >= pages ? 0 : currentPageIndex + 1;
  OpenSelectedTab();
}

void UIShopPanel::PreviousPage() {
  const int pages = PageCount();
  if (pages == 0) return;
  // Wraps the other way: from page 0 to page 2 when there are 3.
  currentPageIndex = currentPageIndex <= 0 ? pages - 1 : currentPageIndex - 1;
  OpenSelectedTab();
}

void UIShopPanel::ShowOffer(const std::shared_ptr<KivoContentItem>& offer) {
  // Remembered even when null, because the purchase button acts on this offer and does nothing
  // without one.
  selectedOffer = offer;
  auto economy = screens::Economy();
  if (!offer || !economy) return;
  auto price = offer->GetDetail<PriceDetail>("");
  if (selectedItemImage) selectedItemImage->SetSprite(IconOf(offer));
  if (selectedItemCostIcon) selectedItemCostIcon->SetSprite(price ? IconOfItem(price->PriceTypeId()) : nullptr);
  screens::SetText(selectedItemCostText, price ? std::to_string(price->Amount()) : "");
  const bool available = economy->IsOfferAvailable(offer);
  const bool unlocked = economy->GetOfferUnlockDate(offer) > 0;
  if (purchaseButton) {
    // The button is visible while the offer is for sale, but can be pressed only if it is also
    // unlocked and the economy allows the purchase.
    purchaseButton->gameObject().SetActive(available);
    purchaseButton->SetInteractable(available && unlocked && economy->CanPurchaseOffer(offer));
  }
  // Shown for an offer that counts as bought, by the same test that lets an entry equip its item.
  ShowObject(purchasedImage, unlocked && !available);
}

// Puts each part straight at its final position and scale; no motion is played. Parts the scene
// leaves out are skipped.
void UIShopPanel::RunOpenAnimation() {
  Place(backButtonTransform, {30.0f, -30.0f});
  Place(shopContentPanel, {0.0f, 0.0f});
  Place(itemPodium, {0.0f, 295.0f});
  ScaleOne(selectedItemImage.get());
  for (const auto& tab : _tabs) ScaleOne(tab.get());
  ScaleOne(purchaseButton.get());
  if (purchasedImage) purchasedImage->transform().SetLocalScale(engine::Vec3(1.0f));
  ScaleOne(rewardedAdButton.get());
}

// --- Buying and the rewarded ad ----------------------------------------------------------------------------

void UIShopPanel::OnPurchaseButtonClicked() {
  auto economy = screens::Economy();
  if (!economy || !selectedOffer) return;
  // The result may arrive after the panel is gone, so the panel is held by a Ref and tested. The
  // economy module is captured as a shared pointer and stays alive until the callback is released.
  engine::Ref<UIShopPanel> self(this);
  economy->PurchaseOffer(selectedOffer, false, [self, economy](const std::shared_ptr<KivoContentItem>& offer, bool ok) {
    if (!ok) return;
    // A bought item is activated even if the panel no longer exists; only the rebuild needs the
    // panel, which then shows the new purchase and active states.
    economy->ActivateOfferItem(offer);
    if (self) self->OpenSelectedTab();
  });
}

void UIShopPanel::OnRewardedButtonClicked() {
  if (waitingForAdDismissal) return;  // one ad at a time
  auto ads = screens::Ads();
  if (!ads) return;
  // The subscriptions come before the ad so that no callback is lost. Dismiss removes them again.
  ads->SubscribeRewardedAdRewarded(_rewarded);
  ads->SubscribeRewardedAdFinished(_finished);
  ads->ShowRewardedAd("ShopReward");
  // Update acts only once this is set, so a callback raised during ShowRewardedAd simply waits for
  // the next Update.
  waitingForAdDismissal = true;
}

void UIShopPanel::Update() {
  // The developer key works only for a player the backend lets use the developer panel.
  if (engine::Input::GetKeyDown(engine::KeyCode::B) && DeveloperPanelAllowed()) {
    auto data = screens::Data();
    if (auto store = data ? data->GetCurrency() : nullptr; store && store->Data()) {
      store->Data()->AddCurrency(1, 1000);
      store->SaveData();
      store->RequestData();
    }
  }
  // Both are needed: an ad was asked for here, and it has finished.
  if (!waitingForAdDismissal || !adFinished) return;
  Log::Info("Shop Panel: Ad Dismissed");
  Dismiss();
}

void UIShopPanel::Dismiss() {
  Unsubscribe();
  // Copied before the flags are cleared, since the payout below still depends on it.
  const bool rewarded = rewardGained;
  // Every flag is cleared, so that a later ad without a reward pays nothing.
  waitingForAdDismissal = adFinished = rewardGained = false;
  if (!rewarded) return;
  auto catalog = screens::Catalog();
  if (auto economy = screens::Economy())
    economy->Collect(catalog ? catalog->GetRewardItem(adRewardID) : nullptr, rewardAmount);
}

// Called after each finished ad and again on destruction, so it may run when nothing is
// subscribed.
void UIShopPanel::Unsubscribe() {
  if (auto ads = screens::Ads()) {
    ads->UnsubscribeRewardedAdRewarded(_rewarded);
    ads->UnsubscribeRewardedAdFinished(_finished);
  }
}

// The delegates capture this and must not stay registered once the panel is gone. The shop button
// event was subscribed only if the panel was initialized.
void UIShopPanel::OnDestroy() {
  Unsubscribe();
  if (auto ui = initialized ? screens::Ui() : nullptr)
    ui->UnsubscribeUIEvent(UIEventType::OnShopButtonClicked, _openShop);
}

}  // namespace kivo
