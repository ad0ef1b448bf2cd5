// The shop panel made from its template by the UI module and opened by UI event 7: tabs and pages,
// buying with enough and too few coins, equipping, the rewarded coins, and the developer key.
#include <gmock/gmock.h>

#include "core/tests/CoreTestSupport.h"
#include "ui/tests/ScreenFixture.h"

namespace {

using kivo::AvailabilityRule;
using kivo::OfferAvailabilityRuleType;
using kivo::OfferUnlockRuleType;
using ::testing::ElementsAre;

class ShopPanelTest : public uitest::ScreenFixture {
 protected:
  static constexpr int kOffers = 9;

  void SetUp() override {
    for (int i = 0; i < kOffers; ++i) {
      const int32_t item = 20 + i;
      Add(Item(item, "Hat" + std::to_string(i), kivo::KivoConstants::InventoryItemTag, kHats));
      std::vector<kivo::UnlockRule> unlock;
      if (i == 2) unlock = {{OfferUnlockRuleType::ComingSoon, 0, 0}};
      Offer(200 + i, "HatOffer" + std::to_string(i), i == 1 ? 100 : 40, {{item, 1}}, unlock,
            {{OfferAvailabilityRuleType::AmountLimited, 1}});
    }
    Offer(300, "Bundle", 10, {{kRedHat, 1}, {kBlueHat, 1}});  // two items: never listed
    uiSettings->SetShopPanelPrefab(Template("KivoUI/UIShopPanel"));
    Boot();
    shop = ui->ShopPanel();
    ASSERT_TRUE(shop);
    ui->DispatchUIEvent(kivo::UIEventType::OnShopButtonClicked, {});
    ASSERT_TRUE(Active("UIShopPanel"));
  }

  std::vector<engine::GameObject*> ActiveEntries() {
    std::vector<engine::GameObject*> out;
    for (const auto& entry : shop->OfferEntries())
      if (entry && entry->gameObject().activeInHierarchy()) out.push_back(&entry->gameObject());
    return out;
  }
  kivo::UIShopOfferItem* EntryOf(int offerIndex) {
    for (const auto& entry : shop->OfferEntries())
      if (entry && entry->Offer()->ItemID() == 200 + offerIndex) return entry.get();
    return nullptr;
  }
  void TapObject(engine::GameObject& object) {
    input->TapOn(object);
    Frames(3);
  }
  bool PurchaseInteractable() {
    return shop->purchaseButton->interactable() && Active("UIShopPanel/Content/PurchaseButton");
  }

  kivo::UIShopPanel* shop = nullptr;
};

TEST_F(ShopPanelTest, OneTabPerCategoryAndPagesThatWrap) {
  EXPECT_EQ(TextOf("UIShopPanel/Content/TabHeader/UIShopTab/Title"), "Hats");
  EXPECT_EQ(shop->PageCount(), 3);  // 9 single-item offers, 4 a page; the bundle is left out
  EXPECT_EQ(ActiveEntries().size(), 4u);
  std::vector<int> pages;
  for (const char* button : {"PreviousPage", "NextPage", "NextPage", "NextPage"}) {
    Tap(std::string("UIShopPanel/Content/") + button);
    pages.push_back(shop->CurrentPage());
  }
  EXPECT_THAT(pages, ElementsAre(2, 0, 1, 2));
  EXPECT_EQ(ActiveEntries().size(), 1u);  // the last page holds the ninth offer
  EXPECT_EQ(Active("UIShopPanel/Content/PageIndicators")->children().size(), 3u);
  EXPECT_EQ(shop->tabCategories, std::vector<int32_t>{kHats});
}

TEST_F(ShopPanelTest, BuyingChargesOnceAndEquipsTheItem) {
  // Nothing is worn yet: the first unlocked offer is selected.
  EXPECT_EQ(shop->selectedOffer->ItemID(), 200);
  EXPECT_FALSE(EntryOf(2)->toggle()->interactable());  // coming soon: locked
  SetCoins(60);
  shop->ShowOffer(shop->selectedOffer);
  ASSERT_TRUE(PurchaseInteractable());
  Tap("UIShopPanel/Content/PurchaseButton");
  EXPECT_EQ(Coins(), 20);
  EXPECT_TRUE(Inventory().GetItemByID(20).active);
  EXPECT_TRUE(Active("UIShopPanel/Content/Purchased"));  // bought once: no longer available
  EXPECT_FALSE(Active("UIShopPanel/Content/PurchaseButton"));
  ASSERT_TRUE(EntryOf(0));
  EXPECT_TRUE(EntryOf(0)->itemInUseImage->activeSelf());

  // Too few coins for the 100-coin hat: the purchase button does nothing.
  TapObject(EntryOf(1)->gameObject());
  EXPECT_EQ(shop->selectedOffer->ItemID(), 201);
  EXPECT_FALSE(PurchaseInteractable());
  input->TapOn("UIShopPanel/Content/PurchaseButton");
  Frames(3);
  EXPECT_EQ(Coins(), 20);
  EXPECT_EQ(economy->GetAllTransactions().size(), 1u);

  // Buy the next hat, then put the first back on by selecting it.
  SetCoins(40);
  TapObject(EntryOf(3)->gameObject());
  Tap("UIShopPanel/Content/PurchaseButton");
  EXPECT_EQ(Coins(), 0);
  EXPECT_TRUE(Inventory().GetItemByID(23).active);
  EXPECT_FALSE(Inventory().GetItemByID(20).active);
  TapObject(EntryOf(0)->gameObject());
  EXPECT_TRUE(Inventory().GetItemByID(20).active);
  EXPECT_FALSE(Inventory().GetItemByID(23).active);
  EXPECT_TRUE(EntryOf(0)->itemInUseImage->activeSelf());
  EXPECT_FALSE(EntryOf(3)->itemInUseImage->activeSelf());
}

TEST_F(ShopPanelTest, TheRewardedButtonPaysOnlyAWatchedAd) {
  Tap("UIShopPanel/Content/RewardedButton");
  Tap("UIShopPanel/Content/RewardedButton");  // while the ad shows: no second ad
  EXPECT_THAT(scripted->shownRewarded, ElementsAre("ShopReward"));
  scripted->CloseRewarded(true);
  Frames(2);
  EXPECT_EQ(Coins(), 100);
  EXPECT_TRUE(log.Contains("Shop Panel: Ad Dismissed"));

  Tap("UIShopPanel/Content/RewardedButton");
  scripted->CloseRewarded(false);
  Frames(2);
  EXPECT_EQ(Coins(), 100);
  EXPECT_EQ(scripted->shownRewarded.size(), 2u);
}

TEST_F(ShopPanelTest, TheDeveloperKeyWorksOnlyForAPlayerAllowedTheDeveloperPanel) {
  input->Key(engine::KeyCode::B);
  Frames(2);
  EXPECT_EQ(Coins(), 0);
  auto platform = std::make_shared<coretest::FakeKivoPlatform>();
  platform->debugPanel = true;
  kivo::IKivoPlatform::SetCurrent(platform);
  for (int press = 0; press < 2; ++press) {
    input->Key(engine::KeyCode::B);
    Frames(2);
  }
  EXPECT_EQ(Coins(), 2000);
  kivo::IKivoPlatform::SetCurrent(nullptr);
}

TEST_F(ShopPanelTest, TheBackButtonClosesTheShopAndTheEventOpensItAgain) {
  Tap("UIShopPanel/BackButton");
  EXPECT_FALSE(Active("UIShopPanel"));
  ui->DispatchUIEvent(kivo::UIEventType::OnShopButtonClicked, {});
  EXPECT_TRUE(Active("UIShopPanel"));
  EXPECT_EQ(ActiveEntries().size(), 4u);
}

}  // namespace
