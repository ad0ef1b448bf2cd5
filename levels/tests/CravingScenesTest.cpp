/*
 * Plays the scenes WantIceCream and OrderFoodScene with scripted taps and checks when each bubble,
 * button and scene change comes. Every test enters its scene as a later stop of one fixed order,
 * so the level number after an advance tells which stop was reached. The stored IceCreamCounter
 * links the visits: without it the craving runs by itself, with it the player is asked.
 * SecondsUntilShown measures from the moment it is called, so the checks depend on their order.
 */
#include <string>
#include <vector>

#include "levels/story/OrderFoodScene/GameManager.h"
#include "levels/story/OrderFoodScene/OrderFood.h"
#include "levels/tests/StoryFixture.h"
#include "platform/engine/Math.h"

namespace storytest {
namespace {

// Level numbers checked below are indices into this order: WantIceCream is 2, IceCream 3,
// OrderFoodScene 4, After 5.
const std::vector<std::string> kOrder = {"MirrorScene",    "MirrorScene", "WantIceCream", "IceCream",
                                         "OrderFoodScene", "After",       "AfterNext",    "Later"};

class CravingScenes : public StoryTest {
 protected:
  void SetUp() override { UseOrder(kOrder); }
  // A later scene of the run: the forced overlay still shows, and is tapped away.
  void Enter(const std::string& scene) {
    // The search starts at 1, so index 0 is never saved. A scene missing from the order would boot
    // with no level saved here.
    for (size_t i = 1; i < kOrder.size(); ++i) {
      if (kOrder[i] == scene) {
        Saved(static_cast<int>(i), scene);
        break;
      }
    }
    StaticData::isStarted = true;
    Boot(scene);
    engine.Frame();
    Tap("Canvas/TapToPlay");
  }
  float DistanceToFridge() {
    return engine::math::Distance(Shown("Mother")->transform().position(),
                                  Shown("Kitchen/Fridge")->transform().position());
  }
};

// --- WantIceCream ---

TEST_F(CravingScenes, TheFirstCravingAsksNothingAndSendsHerToTheFridge) {
  Enter("WantIceCream");
  EXPECT_NEAR(SecondsUntilShown("Canvas/TalkingBubble1"), 0.2, 0.05);
  EXPECT_EQ(StateOf("Mother"), "Talking");
  EXPECT_NEAR(SecondsUntilShown("Canvas/TalkingBubble2"), 2.2, 0.05);
  EXPECT_FALSE(Shown("Canvas/TalkingBubble1"));
  EXPECT_EQ(StateOf("Partner"), "Talking");
  const float before = DistanceToFridge();
  engine.RunSeconds(1.55);
  EXPECT_FALSE(Shown("Canvas/TalkingBubble2"));
  EXPECT_FALSE(Shown("Canvas/UIButtons1"));
  EXPECT_EQ(StateOf("Mother"), "Walk");
  EXPECT_LT(DistanceToFridge(), before);
  EXPECT_FALSE(PlayerPrefs::HasKey("IceCreamCounter")) << "written only at the advance";
  double start = engine::Time::timeAsDouble();
  ASSERT_TRUE(RunUntilScene("IceCream", 3.0));
  // The walk starts about 1.5 s after the second bubble and lasts 2.3 s. The clock was read at
  // 1.55 s, so 2.25 s remain.
  EXPECT_NEAR(engine::Time::timeAsDouble() - start, 2.3 - 0.05, 0.06);
  EXPECT_EQ(StaticData::GetLevel(), 3);
  EXPECT_EQ(PlayerPrefs::GetInt("IceCreamCounter", -1), 1);
}

// Answer1 leads from level 2 to 3, while Answer2 is celebrated, skips IceCream and lands on 4.
struct RepeatCase {
  const char* answer;
  bool confetti;
  std::string next;
  int level;
};

TEST_F(CravingScenes, ARepeatCravingLetsThePlayerChoose) {
  for (const RepeatCase& c : {RepeatCase{"Canvas/UIButtons1/Answer1", false, "IceCream", 3},
                              RepeatCase{"Canvas/UIButtons1/Answer2", true, "OrderFoodScene", 4}}) {
    SCOPED_TRACE(c.answer);
    // Both answers share one engine, so each round stores the counter again before entering; its
    // presence brings up the question.
    PlayerPrefs::SetInt("IceCreamCounter", 1);
    Enter("WantIceCream");
    EXPECT_NEAR(SecondsUntilShown("Canvas/TalkingBubble3"), 0.2, 0.05);
    EXPECT_EQ(StateOf("Partner"), "Talking");
    EXPECT_NEAR(SecondsUntilShown("Canvas/UIButtons1"), 3.0, 0.05);
    EXPECT_FALSE(Shown("Canvas/TalkingBubble3"));
    Tap(c.answer);
    EXPECT_NEAR(SecondsUntilShown("Canvas/ContinueButton"), c.confetti ? 2.0 : 0.8, 0.06);
    EXPECT_EQ(Shown("FinishEffect") != nullptr, c.confetti);
    EXPECT_EQ(StateOf("Mother"), c.confetti ? "Idle" : "Walk");
    ASSERT_TRUE(RunUntilScene(c.next, 1.6));
    EXPECT_EQ(StaticData::GetLevel(), c.level);
  }
}

// --- OrderFoodScene ---

TEST_F(CravingScenes, TheOrderEndsAtTheTapThatTicksOneItemOfEachPair) {
  Enter("OrderFoodScene");
  EXPECT_NEAR(SecondsUntilShown("Canvas/TalkingBubble1"), 0.2, 0.05);
  EXPECT_NEAR(SecondsUntilShown("Canvas/TalkingBubble2"), 2.0, 0.05);
  EXPECT_EQ(StateOf("Mother"), "Texting");
  EXPECT_NEAR(SecondsUntilShown("Canvas/PhonePage"), 2.0, 0.05);
  EXPECT_FALSE(Shown("Canvas/TalkingBubble2"));
  auto* page = Shown("Canvas/PhonePage")->GetComponent<OrderFoodScene::OrderFood>();

  // Items pair up as 1-2, 3-4 and 5-6. The tick moves from 1 to 2, then from 4 to 3: four taps,
  // but only two pairs served, so the counter stands at 2.
  Tap("Canvas/PhonePage/Item1");
  Tap("Canvas/PhonePage/Item2");
  EXPECT_FALSE(Shown("Canvas/PhonePage/Item1/Tick"));
  EXPECT_TRUE(Shown("Canvas/PhonePage/Item2/Tick")) << "one item of a pair at a time";
  Tap("Canvas/PhonePage/Item4");
  Tap("Canvas/PhonePage/Item3");
  EXPECT_EQ(page->counter, 2);
  EXPECT_FALSE(OrderFoodScene::GameManager::instance->isOrdered);
  Tap("Canvas/PhonePage/Item6");
  const double ordered = engine::Time::timeAsDouble();
  EXPECT_EQ(page->counter, 3);
  EXPECT_TRUE(OrderFoodScene::GameManager::instance->isOrdered);
  Tap("Canvas/PhonePage/Item5");
  EXPECT_TRUE(Shown("Canvas/PhonePage/Item5/Tick")) << "later taps still change the ticks";
  ASSERT_TRUE(RunUntilShown("FinishEffect"));
  EXPECT_NEAR(engine::Time::timeAsDouble() - ordered, 1.5, 0.1);
  EXPECT_NEAR(SecondsUntilShown("Canvas/ContinueButton"), 1.0, 0.05);
  ASSERT_TRUE(RunUntilScene("After", 1.6)) << "the scene ends once";
  EXPECT_EQ(StaticData::GetLevel(), 5);
  // Ordering leaves the same counter value that makes the next craving a repeat.
  EXPECT_EQ(PlayerPrefs::GetInt("IceCreamCounter", -1), 1);
}

TEST_F(CravingScenes, WithoutAConfettiObjectTheOrderMovesOnSoonerAndAShortPageIsNoFault) {
  Enter("OrderFoodScene");
  // Without an effect a single wait of 2.5 s ends the scene, with no stop at the confetti or the
  // continue button.
  OrderFoodScene::GameManager::instance->finishEffect = {};
  ASSERT_TRUE(RunUntilShown("Canvas/PhonePage"));
  auto* page = Shown("Canvas/PhonePage")->GetComponent<OrderFoodScene::OrderFood>();
  // A copy, put back below because the order is later completed with item 6.
  const auto items = page->items;
  page->items.resize(5);  // a page without the last pair
  page->ButtonItem(6);
  EXPECT_TRUE(log.Contains("[OrderFood] item 6 is not on the page"));
  page->items = items;
  for (int outside : {0, 9, -1}) page->ButtonItem(outside);
  EXPECT_EQ(page->counter, 0);

  // One item of each pair, so the third call completes the order. Direct calls take no frames,
  // which lets the clock start exactly at the order.
  for (int item : {1, 3, 6}) page->ButtonItem(item);
  ASSERT_TRUE(OrderFoodScene::GameManager::instance->isOrdered);
  double start = engine::Time::timeAsDouble();
  ASSERT_TRUE(RunUntilScene("After", 3.0));
  EXPECT_NEAR(engine::Time::timeAsDouble() - start, 2.5, 0.05);
}

}  // namespace
}  // namespace storytest
