// The daily spin wheel from its template: slices of the payout items, a spin through the input layer
// that stops on the drawn prize and pays it once; and the small status elements.
#include <gmock/gmock.h>

#include "platform/ui/LayoutGroup.h"
#include "ui/UIDailySpinScreen.h"
#include "ui/UILevelProgress.h"
#include "ui/tests/ScreenFixture.h"

namespace {

using kivo::PayoutDrawMode;
using ::testing::ElementsAre;

// SetUpWheel fills the settings, boots and instantiates the wheel. The tests then press its button
// by path, and SpinToTheEnd runs frames until the spin flag falls.
class DailySpinTest : public uitest::ScreenFixture {
 protected:
  // Six payout items; item i pays reward i + 10 (coins) between 5 and 5 + i.
  void SetUpWheel(int32_t minItems = 1) {
    std::vector<std::string> names;
    std::vector<std::shared_ptr<kivo::RewardContentItem>> rewards;
    for (int i = 0; i < 6; ++i) {
      names.push_back("Prize" + std::to_string(i));
      // With weight 1 for each, no item is favoured. The last argument, 10 + i, is the reward id
      // and must equal the itemID of the reward built below, or the payout has no reward to pay.
      // Item 3 pays 5 to 8, item 0 exactly 5.
      economySettings->payoutContentItems.push_back(Payout(names.back(), i, 1, 5, 5 + i, 1, 10 + i));
      auto reward = std::make_shared<kivo::RewardContentItem>();
      reward->itemID = 10 + i;
      reward->rewardItemID = kCoins;
      rewards.push_back(reward);
    }
    catalogSettings->SetRewards(rewards);
    // The scripted entry makes draw 1 pay Prize2, so the first stop is predictable and later draws
    // are random. Minimum and maximum are the same number, so a draw has exactly minItems prizes,
    // and 0 gives an empty draw.
    economySettings->allPayoutSpecs = {
        Spec("Daily Spin", PayoutDrawMode::FullRandom, 0, names, {{1, "Prize2"}}, minItems, minItems)};
    Boot();
    auto* made = engine->Instantiate(*Template("KivoUI/UIDailySpinScreen"));
    spin = made->GetComponent<kivo::UIDailySpinScreen>();
    Frames(1);
  }
  void SpinToTheEnd() {
    // The bound makes a wheel that never stops fail the test instead of hanging it. A failed
    // ASSERT leaves only this helper, so the calling test goes on.
    ASSERT_TRUE(engine->RunUntil([this] { return !spin->spinning; }, 2000));
    Frames(1);
  }

  // Null until SetUpWheel has run. It points at the component on the instantiated template, which
  // this class does not own.
  kivo::UIDailySpinScreen* spin = nullptr;
};

TEST_F(DailySpinTest, TheWheelStopsOnTheDrawnPrizeAndPaysItOnce) {
  SetUpWheel();
  ASSERT_EQ(spin->Slices().size(), 6u);
  EXPECT_EQ(spin->Slices()[2]->PayoutName(), "Prize2");
  // Six equal slices of a 360 degree circle take 60 degrees each.
  EXPECT_FLOAT_EQ(spin->Slices()[1]->pieBackground->fillAmount(), 60.0f / 360.0f);
  EXPECT_EQ(spin->Slices()[3]->drawResultPrizeEntry->prizeAmount->text(), "8");  // its largest amount
  EXPECT_FALSE(Active("UIDailySpinScreen/Result"));

  // The first draw is scripted to hit item 2: slice 60, so the target lies within 3600 - 120 +- 28.8.
  Tap("UIDailySpinScreen/FreeSpinButton");
  ASSERT_TRUE(spin->spinning);
  // Item 2 sits 2 * 60 = 120 degrees round, so the target is between 3451.2 and 3508.8. Half a
  // slice is 30 degrees, so a spread of 28.8 stops short of the neighbouring slice.
  EXPECT_NEAR(spin->targetRotation, 3600.0f - 120.0f, 28.8f);
  Tap("UIDailySpinScreen/FreeSpinButton");  // while it turns: no second draw
  SpinToTheEnd();
  EXPECT_FLOAT_EQ(spin->rotationSoFar, spin->targetRotation);
  EXPECT_TRUE(Active("UIDailySpinScreen/Result"));
  // Prize2 pays 5 to 5 + 2 coins, which gives the two bounds below.
  const int paid = Coins();
  EXPECT_GE(paid, 5);
  EXPECT_LE(paid, 7);
  EXPECT_EQ(TextOf("UIDailySpinScreen/Result/Amount"), std::to_string(paid));
  // More frames on the finished wheel must not pay the prize again.
  Frames(30);
  EXPECT_EQ(Coins(), paid);
  EXPECT_EQ(economy->payoutDrawRecords().allDrawEnteries.front().totalDrawCount, 1);

  // The second spin counts from where the first stopped.
  const float before = spin->totalRotation;
  Tap("UIDailySpinScreen/FreeSpinButton");
  // This draw is not scripted, so the bound allows for the farthest slice, item 5 at 5 * 60 = 300
  // degrees, with the spread, the rotation already made and one degree of slack taken off.
  EXPECT_GT(spin->targetRotation, 3600.0f - 300.0f - 28.8f - before - 1.0f);
  SpinToTheEnd();
  // The smallest amount of each prize is 5, so the purse must grow whichever one is drawn.
  EXPECT_GT(Coins(), paid);
}

TEST_F(DailySpinTest, AnEmptyDrawShowsNoPrize) {
  // With no slots to fill, even the scripted Prize2 of draw 1 is not paid.
  SetUpWheel(/*minItems=*/0);
  Tap("UIDailySpinScreen/FreeSpinButton");
  EXPECT_FALSE(spin->spinning);
  EXPECT_TRUE(log.Contains("The daily spin drew nothing"));
  Frames(5);
  EXPECT_FALSE(Active("UIDailySpinScreen/Result"));
  EXPECT_EQ(Coins(), 0);
}

TEST_F(DailySpinTest, StatusElementsFollowTheirRecordsAndEvents) {
  Boot();
  auto& hud = engine->CreateObject("Hud");
  engine::RequireRectTransform(hud);
  // Each object gets its RectTransform before a component is added, and hangs under the Hud unless
  // a parent is given.
  auto make = [&](const char* name, engine::GameObject* parent = nullptr) -> engine::GameObject& {
    auto& o = engine->CreateObject(name, parent ? parent : &hud);
    engine::RequireRectTransform(o);
    return o;
  };
  auto& progress = make("Progress").AddComponent<kivo::UILevelProgress>();
  progress.levelProgressFG = &make("Fill").AddComponent<engine::Image>();
  progress.currentLevelText = &make("Current").AddComponent<engine::Text>();
  progress.nextLevelText = &make("Next").AddComponent<engine::Text>();
  auto& purse = make("Purse").AddComponent<kivo::UICurrencyEntry>();
  purse.currencyID = kCoins;
  purse.currencyAmount = &make("Amount").AddComponent<engine::Text>();
  auto& badge = make("Badge").AddComponent<kivo::UIButtonNotification>();
  badge.notificationIconContainer = &make("Dot");
  badge.showOnGameEvent = kivo::GameEventType::OnShopUpdated;
  badge.hideOnUIEvent = kivo::UIEventType::OnShopButtonClicked;
  auto& menu = make("Menu");
  auto& layout = menu.AddComponent<engine::VerticalLayoutGroup>();
  layout.SetSpacing(12.0f);
  auto& settingsButton = make("SettingsButton");
  // The height of 80 matters: the closed menu is expected to have a spacing of -80, while the 12
  // set on the layout is its open spacing.
  dynamic_cast<engine::RectTransform&>(settingsButton.transform()).SetSizeDelta({100.0f, 80.0f});
  settingsButton.AddComponent<kivo::UISettingsButton>();
  auto& sub = make("SubSettings", &menu).AddComponent<kivo::UISubSettingsButton>();
  // The purse and the level are set before the first frames run, and the elements must show these
  // values without an event.
  SetCoins(42);
  data->GetPlayerData()->Data()->currentLevel = 6;
  Frames(2);

  EXPECT_EQ(progress.currentLevelText->text(), "6");
  EXPECT_EQ(progress.nextLevelText->text(), "7");
  Dispatch(kivo::GameEventType::OnLevelProgress, {"6", "0.25"});
  EXPECT_FLOAT_EQ(progress.levelProgressFG->fillAmount(), 0.25f);
  EXPECT_EQ(purse.currencyAmount->text(), "42");

  EXPECT_FALSE(badge.notificationIconContainer->activeSelf());
  Dispatch(kivo::GameEventType::OnShopUpdated, {});
  EXPECT_TRUE(badge.notificationIconContainer->activeSelf());
  ui->DispatchUIEvent(kivo::UIEventType::OnShopButtonClicked, {});
  EXPECT_FALSE(badge.notificationIconContainer->activeSelf());

  // The menu starts closed, the first click opens it and the second closes it, so one reading
  // before the loop and one after each click give -80, 12, -80.
  std::vector<float> spacings;
  spacings.push_back(layout.spacing());
  for (int i = 0; i < 2; ++i) {
    ui->DispatchUIEvent(kivo::UIEventType::OnSettingsButtonClicked, {});
    spacings.push_back(layout.spacing());
  }
  EXPECT_THAT(spacings, ElementsAre(-80.0f, 12.0f, -80.0f));
  // After the second click the menu is closed again, and its buttons must not take input.
  EXPECT_FALSE(sub.canvasGroup->interactable());
}

}  // namespace
