/*
 * Plays through the coin shop built from its resource: opening it from the overlay, choosing
 * items, buying, closing and showing the results in the room. A purchase moves from the shop panel
 * to the room, where a copy of the item flies into place under a separate camera, and then back to
 * the panel. Coins, bought items and the wall colour are saved values, so tests set them before
 * opening the shop or the room. Timed steps advance through engine.Frame and engine.RunSeconds.
 */
#include "flow/Levels.h"
#include "flow/Shop.h"
#include "flow/tests/FlowFixture.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/assets/Resources.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderTypes.h"
#include "platform/ui/UiTypes.h"

using kivo::Shop;
using kivo::StaticData;

namespace {

// The "Shop" resource as the tap-to-play overlay opens it.
class CoinShop : public flowtest::FlowTest {
 protected:
  CoinShop() {
    engine::RegisterUiTypes();
    engine::RegisterRenderTypes();
    engine::RegisterCameraTypes();
    engine::AssetDatabase::Current().SetRoot(KIVO_ASSETS_DIR);
    RegisterEmptyScenes({"Level"});
    // EXPECT is used because ASSERT returns from the enclosing function, which GoogleTest does not
    // allow in a constructor.
    EXPECT_TRUE(engine.LoadSceneNow("Level"));
  }
  // Taps the overlay's button, runs a frame and picks up the shop through its static Instance. It
  // also sets `room`, so `room` and Item() can be used only after this call.
  Shop& Open() {
    auto& overlay = engine.CreateObject("TapToPlay").AddComponent<kivo::TapToPlayButton>();
    overlay.ButtonShop();
    engine.Frame();
    Shop* shop = Shop::Instance.get();
    EXPECT_NE(shop, nullptr) << log.Joined();
    room = shop->shopContent.get();
    return *shop;
  }
  // The id is used directly as the list position, without a range check.
  kivo::ItemShopPlacement& Item(int id) { return *room->listOfItems[static_cast<size_t>(id)]; }
  kivo::BabyShopItems* room = nullptr;
};

TEST_F(CoinShop, OpensOnTheFirstItemWithItsPrice) {
  StaticData::SetCoins(120);
  Shop& shop = Open();
  EXPECT_TRUE(shop.panelContent[0]->activeSelf());
  // The position is the item id: id 1 costs 100 and id 3 costs 500. Id 0 is the free placeholder.
  EXPECT_EQ(shop.prices, (std::vector<int>{0, 100, 200, 500, 600, 750}));
  EXPECT_TRUE(shop.objs[1]->activeSelf());
  EXPECT_FALSE(shop.objs[2]->activeSelf());
  EXPECT_EQ(shop.textPrice->text(), "100");
  EXPECT_EQ(shop.textCoins->text(), "120");
  shop.ButtonOnClick(3);
  EXPECT_TRUE(shop.objs[3]->activeSelf());
  EXPECT_FALSE(shop.objs[1]->activeSelf());
  EXPECT_EQ(shop.textPrice->text(), "500");
  shop.ButtonRight();
  EXPECT_TRUE(shop.rightContent->activeSelf());
  EXPECT_FALSE(shop.leftContent->activeSelf());
}

TEST_F(CoinShop, APurchaseDeductsTheCoinsAndShowsTheItemInTheRoom) {
  // Exactly the price of item 1, so a balance equal to the price is enough: 100 - 100 = 0.
  StaticData::SetCoins(100);
  Shop& shop = Open();
  shop.ButtonBuy();
  EXPECT_EQ(StaticData::GetCoins(), 0);
  EXPECT_TRUE(Shop::IsItemBought(1));
  EXPECT_EQ(engine::PlayerPrefs::GetString("IsItemBought1"), "true");
  EXPECT_FALSE(shop.buyButton->activeSelf());
  EXPECT_FALSE(shop.panelContent[0]->activeSelf());
  EXPECT_TRUE(room->gameObject().activeSelf());
  EXPECT_TRUE(room->cam->gameObject().activeSelf());
  // During the flight the copy is visible and the item's own renderer is off, so the item is not
  // drawn twice. Both flip on arrival.
  auto& item = Item(1);
  EXPECT_TRUE(item.cloneObj->activeSelf());
  EXPECT_FALSE(item.ren->enabled());

  engine.RunSeconds(1.05);  // the copy has flown into place
  EXPECT_FALSE(item.cloneObj->activeSelf());
  EXPECT_TRUE(item.ren->enabled());
  EXPECT_LT(glm::distance(item.cloneObj->transform().localPosition(), item.transform().localPosition()), 1e-4f);
  EXPECT_LT(glm::distance(room->movePoint->transform().localPosition(), item.movePoint->transform().localPosition()),
            1e-4f);

  engine.RunSeconds(2.0);  // then the shop comes back
  EXPECT_TRUE(shop.panelContent[0]->activeSelf());
  EXPECT_FALSE(room->cam->gameObject().activeSelf());
  // Compared exactly, unlike the positions after the flight: the move point must return to the
  // stored default itself, not merely close to it.
  EXPECT_EQ(room->movePoint->transform().localPosition(), room->camDefaultPosition);
  EXPECT_TRUE(item.ren->enabled());
}

TEST_F(CoinShop, TooFewCoinsOnlyFlashTheBalance) {
  // One coin short of item 1's price of 100, which pins the boundary from below.
  StaticData::SetCoins(99);
  Shop& shop = Open();
  shop.ButtonBuy();
  EXPECT_EQ(StaticData::GetCoins(), 99);
  EXPECT_FALSE(Shop::IsItemBought(1));
  EXPECT_TRUE(shop.currencyRed->activeSelf());
  engine.RunSeconds(0.12);
  EXPECT_FALSE(shop.currencyRed->activeSelf());
  EXPECT_TRUE(shop.panelContent[0]->activeSelf());
}

TEST_F(CoinShop, AnIdWithoutPriceBuysNothing) {
  StaticData::SetCoins(5000);
  Shop& shop = Open();
  // The price list covers ids 0 to 5, so 9 and -1 fall off either end. 5000 coins would pay for
  // any listed item, so the unchanged balance is due to the id alone.
  shop.ButtonOnClick(9);
  shop.ButtonBuy();
  shop.ButtonOnClick(-1);
  shop.ButtonBuy();
  EXPECT_EQ(StaticData::GetCoins(), 5000);
}

TEST_F(CoinShop, ASecondTapReusesTheLiveShop) {
  Shop& shop = Open();
  shop.ButtonClose();
  EXPECT_TRUE(log.Contains("Button Close"));
  EXPECT_FALSE(shop.panelContent[0]->activeSelf());
  // A new overlay object makes this tap, so the reuse cannot come from something the first overlay
  // remembered. Closing only hid the panel, and the `shop` reference is still valid.
  engine.CreateObject("Again").AddComponent<kivo::TapToPlayButton>().ButtonShop();
  EXPECT_EQ(engine.FindObjectsOfType<Shop>(true).size(), 1u);
  EXPECT_TRUE(shop.panelContent[0]->activeSelf());
}

TEST_F(CoinShop, TheRoomShowsBoughtItemsOnlyWhileTheShopIsReady) {
  // Saved before the shop opens, so the room has to take the purchase from the stored value, not
  // from a purchase made in this session.
  Shop::SetIsItemBoughtTo(2, "true");
  Shop& shop = Open();
  room->gameObject().SetActive(true);
  engine.Frame();
  EXPECT_TRUE(Item(2).ren->enabled());
  EXPECT_FALSE(Item(3).ren->enabled());
  EXPECT_FALSE(Item(0).gameObject().activeSelf());  // the free placeholder is never shown

  room->gameSettings->isBabyShopReady = false;
  room->UpdateList();
  for (int id = 0; id < 6; ++id) EXPECT_FALSE(Item(id).ren->enabled()) << id;
  // The room points to this settings object instead of holding its own copy, so the flag is put
  // back before the test ends.
  room->gameSettings->isBabyShopReady = true;
  (void)shop;
}

TEST_F(CoinShop, TheRoomShowsTheChosenWall) {
  // Colour 2 turns on wall 2 alone. 7 and -1 match none of the four positions, so every wall stays
  // off. The colour is saved before each copy is made, in time for the room's activation.
  for (int color : {2, 7, -1}) {
    StaticData::SetPaintedColor(color);
    auto* copy = engine::Resources::Instantiate("Shop");
    auto* r = copy->GetComponent<Shop>()->shopContent.get();
    r->gameObject().SetActive(true);
    for (int w = 0; w < 4; ++w) EXPECT_EQ(r->walls[static_cast<size_t>(w)]->activeSelf(), w == color) << color;
  }
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "saved wall colour 7 has no wall"));
}

}  // namespace
