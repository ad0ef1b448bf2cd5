/*
 * Declares the shop's three components: the panel, its header tabs and the offer items on the
 * current page. The panel holds the state they share: offers grouped by category, the selected tab
 * and page, and the selected offer. Offers are passed around as shared pointers, so the panel's
 * lists, its selection and an item can all refer to one offer and keep it alive. Opening from a
 * button and opening from an event go through the same OpenShop call, the button passing an empty
 * list.
 */
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/KivoContentItem.h"
#include "core/contracts/AdTypes.h"
#include "core/contracts/IUIManager.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"

namespace kivo {

class UIShopPanel;

// One offer of the shop's current page: its icon, price and lock state, and a toggle that selects it.
class UIShopOfferItem : public engine::Component {
 public:
  void Bind(engine::Fields& f) override;
  void Awake() override;

  void Setup(std::shared_ptr<KivoContentItem> offer, bool isAvailable, bool isUnlocked, bool showPreview);
  // Answers from the lock state alone: an offer with isAvailable false and isUnlocked true still
  // passes. A fresh item answers false, because isUnlocked starts false.
  bool CanBeSelected() const { return isUnlocked; }
  void OnToggleChanged(bool on);
  void SetInUse(bool inUse);
  // Looks the toggle up on the item's own game object at each call instead of storing it. The raw
  // pointer carries no ownership.
  engine::Toggle* toggle() const { return gameObject().GetComponent<engine::Toggle>(); }
  // Returns a reference to the member, so it changes when the item is given another offer. Copy
  // the shared pointer to hold on to the present one.
  const std::shared_ptr<KivoContentItem>& Offer() const { return offer; }

  engine::Ref<engine::GameObject> adWatchIcon;
  engine::Ref<engine::Image> itemIcon, costItemIcon;
  engine::Ref<engine::Text> costItemAmount;
  engine::Ref<engine::GameObject> itemInUseImage;
  std::shared_ptr<engine::Sprite> lockedSprite, unlockedSprite;
  engine::Ref<engine::Image> background;
  engine::Ref<engine::GameObject> lockTint, lockIconPreview, lockIconNoPreview;

  std::shared_ptr<KivoContentItem> offer;
  bool isAvailable = false;
  bool isUnlocked = false;
  bool showPreview = false;

 private:
  void Equip();
};

// A tab of the shop's header: one shop category, shown by its icon or its title.
class UIShopTab : public engine::Component {
 public:
  void Bind(engine::Fields& f) override;
  void Awake() override;
  void SetIconSprite(const std::shared_ptr<engine::Sprite>& sprite);
  void SetTitle(const std::string& title);
  void OnToggleChanged(bool on);
  engine::Toggle* toggle() const { return gameObject().GetComponent<engine::Toggle>(); }

  engine::Ref<engine::Image> tabIcon;
  engine::Ref<engine::Text> tabTitle;
  int TabIndex = 0;
};

// The generic shop: the economy module's offers in one tab per shop category, in pages; buying or
// equipping the selected offer, and a catalog reward for a rewarded ad.
class UIShopPanel : public engine::Component {
 public:
  UIShopPanel();
  void Bind(engine::Fields& f) override;
  void Update() override;
  void OnDestroy() override;

  void InitializeShopPanel();
  void OpenShop(const std::vector<std::string>& eventData);
  void ChangeToTab(int index);
  void ShowOffer(const std::shared_ptr<KivoContentItem>& offer);
  int PageCount() const;
  int CurrentPage() const { return currentPageIndex; }
  // Refers to the panel's own list, not a snapshot. Copy it before doing anything that may change
  // the entries during a loop.
  const std::vector<engine::Ref<UIShopOfferItem>>& OfferEntries() const { return _offerEntries; }

  // Button handlers.
  void OpenShopButton() { OpenShop({}); }
  void NextPage();
  void PreviousPage();
  void OnPurchaseButtonClicked();
  void OnRewardedButtonClicked();
  void CloseShop();

  bool showPreviewForLockedItems = true;
  bool showIconsForTabs = false;
  int itemPerPage = 1;
  engine::Ref<engine::GameObject> tabEntryPrefab, tabHeaderContainer, offerItemPrefab, offerContainer;
  engine::Ref<engine::Image> selectedItemImage, selectedItemCostIcon;
  engine::Ref<engine::Text> selectedItemCostText;
  engine::Ref<engine::Button> purchaseButton;
  engine::Ref<engine::GameObject> purchasedImage;
  engine::Ref<engine::Button> rewardedAdButton;
  engine::Ref<engine::GameObject> shopContentPanel, backButtonTransform, itemPodium;
  int32_t adRewardID = 0;
  int32_t rewardAmount = 0;
  engine::Ref<engine::Image> rewardItemIcon;
  engine::Ref<engine::Text> rewardItemAmount;
  engine::Ref<engine::GameObject> pageIndicatorPrefab, pageIndicatorContainer;

  // Walking the map visits category ids in ascending order. Look ids up with find, since
  // operator[] would add an empty category for an id that is missing.
  std::map<int32_t, std::vector<std::shared_ptr<KivoContentItem>>> categorizedOffers;
  int selectedTabIndex = 0;
  std::vector<int32_t> tabCategories;
  int currentPageIndex = 0;
  // The ad's outcome needs more than one flag because reward and finish have separate handlers,
  // _rewarded and _finished.
  bool waitingForAdDismissal = false;
  bool adFinished = false;
  bool rewardGained = false;
  bool initialized = false;
  // Starts null, so code that buys or equips has to allow for nothing being selected.
  std::shared_ptr<KivoContentItem> selectedOffer;

 private:
  void OpenSelectedTab();
  std::vector<std::shared_ptr<KivoContentItem>> ListedOffers() const;
  void RunOpenAnimation();
  void Dismiss();
  void Unsubscribe();

  OnEventSent _openShop;
  OnRewardedAdRewarded _rewarded;
  OnRewardedAdFinished _finished;
  std::vector<engine::Ref<UIShopOfferItem>> _offerEntries;
  std::vector<engine::Ref<UIShopTab>> _tabs;
};

}  // namespace kivo
