/*
 * Checks how a playing order turns a saved level into a scene, and how a scene's counter picks
 * which occurrence of a repeated scene is meant. Level, last scene and counters are static state
 * in StaticData: the tests write it directly, call the order, and then read back the result and,
 * where the call changes it, the state. The last test goes one layer up, to TryNextLevel on
 * GameSettings, which combines the order, the saved level and the name of the loaded scene.
 */
#include "flow/GameSettings.h"
#include "flow/tests/FlowFixture.h"

using flowtest::MakeOrder;
using kivo::GameSettings;
using kivo::StaticData;

namespace {

class LevelOrder : public flowtest::FlowTest {};

TEST_F(LevelOrder, NextSceneIsTheEntryOfTheLevelAndWrapsPastTheEnd) {
  auto order = MakeOrder({"A", "A", "B", "C"});
  StaticData::SetLevel(9);
  EXPECT_EQ(order->GetNextScene(2), "B");
  EXPECT_EQ(StaticData::GetLevel(), 9);
  // Four entries have the indices 0 to 3, so 4 is the first level that wraps. The lookup also
  // writes: the saved 9 becomes 1, while the lookup inside the range above left it alone.
  EXPECT_EQ(order->GetNextScene(4), "A");
  EXPECT_EQ(StaticData::GetLevel(), 1);

  StaticData::SetLevel(-3);
  EXPECT_EQ(order->GetNextScene(-3), "A");  // a corrupt level wraps like one past the end
  EXPECT_EQ(StaticData::GetLevel(), 1);
  EXPECT_EQ(MakeOrder({})->GetNextScene(1), "");
}

TEST_F(LevelOrder, UniqueLevelIdFollowsTheReportedEnds) {
  auto order = MakeOrder({"A", "A", "S", "B", "S"});
  EXPECT_EQ(order->GetUniqueLevelId("S"), 2);
  StaticData::SetUniqueIdSceneCounter("S", 1);
  // The counter chooses the occurrence: at 0 the id is the first S, index 2; at 1 it is the
  // second, index 4.
  EXPECT_EQ(order->GetUniqueLevelId("S"), 4);
  StaticData::SetUniqueIdSceneCounter("S", 2);
  EXPECT_EQ(order->GetUniqueLevelId("S"), 2);  // reported more often than it occurs
  EXPECT_EQ(order->GetUniqueLevelId("Nowhere"), 1);
  EXPECT_EQ(order->GetUniqueLevelId("A"), 1);  // index 0 is never examined

  auto hub = MakeOrder({"A", "A", "SelfCare", "B"});
  // Neither scene name is in this order; both resolve to the SelfCare entry at index 2.
  EXPECT_EQ(hub->GetUniqueLevelId("DoNail"), 2);
  EXPECT_EQ(hub->GetUniqueLevelId("GetFaceMask"), 2);
  StaticData::SetUniqueIdSceneCounter("SelfCare", 1);
  EXPECT_EQ(hub->GetUniqueLevelId("DoNail"), 2);
}

TEST_F(LevelOrder, ResetClearsTheCounterOfEveryScene) {
  auto order = MakeOrder({"A", "A", "B", "B"});
  StaticData::SetUniqueIdSceneCounter("A", 3);
  StaticData::SetUniqueIdSceneCounter("B", 2);
  // Not an entry of the order, so the reset must leave its counter at 5.
  StaticData::SetUniqueIdSceneCounter("Other", 5);
  order->ResetAllUniqueLevelIdData();
  EXPECT_EQ(StaticData::UniqueIdSceneCounter("A"), 0);
  EXPECT_EQ(StaticData::UniqueIdSceneCounter("B"), 0);
  EXPECT_EQ(StaticData::UniqueIdSceneCounter("Other"), 5);
}

TEST_F(LevelOrder, TryNextLevelAdvancesTheSavedProgress) {
  struct Case {
    std::initializer_list<const char*> order;
    int level;
    const char* loaded;
    int expectedLevel;
    const char* expectedScene;
    bool resets;
  };
  // In the first row level 3 is the last index, so the step to 4 wraps to 1 and logs the reset. In
  // the third row DoNail plays as the SelfCare entry at 3, and the step leads to B at 4.
  const Case cases[] = {
      {{"A", "A", "B", "C"}, 3, "C", 1, "A", true},
      {{"A", "A", "B"}, 1, "A", 2, "B", false},
      {{"A", "A", "SelfCare", "SelfCare", "B", "C"}, 3, "DoNail", 4, "B", false},
      // a bonus scene loaded by name between levels 2 and 3 saves level 3 with its scene
      {{"A", "A", "B", "C"}, 2, "Bonus", 3, "C", false},
      {{"A", "A", "B", "C"}, 9, "C", 1, "A", true},
      {{"A", "A", "B", "C"}, -4, "A", 1, "A", true},
  };
  RegisterEmptyScenes({"A", "B", "C", "DoNail", "Bonus"});
  for (const Case& c : cases) {
    GameSettings settings;
    settings.levelOrders = MakeOrder(c.order);
    ASSERT_TRUE(engine.LoadSceneNow(c.loaded));
    StaticData::SetLevel(c.level);
    // No row expects this value, so a call that fails to save the scene can't pass.
    StaticData::SetLastScene("Unchanged");
    log.Clear();
    settings.TryNextLevel();
    EXPECT_EQ(StaticData::GetLevel(), c.expectedLevel) << c.level << " " << c.loaded;
    EXPECT_EQ(StaticData::GetLastScene(), c.expectedScene) << c.level << " " << c.loaded;
    EXPECT_EQ(log.Contains(engine::LogLevel::Error, "REseting level"), c.resets);
  }
}

}  // namespace
