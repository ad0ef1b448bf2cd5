/*
 * Plays five scenes from load to advance with the steps stored in their own scene files, once as
 * the first scene of a run and once as a later one. Start places the scene in an order and saves
 * the level before booting, Autoplay queues the steps, and ExpectAdvanced waits for the next scene
 * and checks the level and the log. A separate test loses ThirdScene first and then wins the
 * replay.
 */
#include <ostream>
#include <string>
#include <vector>

#include "levels/skill/ThirdScene/GameManager.h"
#include "levels/tests/ColliderSceneFixture.h"

namespace storytest {
namespace {

struct PlayCase {
  std::string scene;
  std::string next;  // the next scene of the order, or its fixed exit placed there
  bool firstOfRun = false;
};

void PrintTo(const PlayCase& c, std::ostream* os) {
  *os << c.scene << (c.firstOfRun ? " first of the run" : " later");
}

// Doubles each row into a first-of-run case and a later one, so five scenes give ten cases.
std::vector<PlayCase> Cases() {
  const std::vector<PlayCase> levels = {{"ThirdScene", "ForthScene"},
                                        {"ForthScene", "UltraSound"},
                                        {"CleanPoop", "PutBabyToSleep"},
                                        {"PairHiddenImages", "FindDifference"},
                                        {"SortingItems", "After"}};
  std::vector<PlayCase> out;
  for (const auto& c : levels)
    for (bool first : {true, false}) out.push_back({c.scene, c.next, first});
  return out;
}

constexpr int kLevel = 3;

class LevelFilePlayThrough : public ColliderSceneTest, public ::testing::WithParamInterface<PlayCase> {
 protected:
  void Start(const PlayCase& c, bool firstOfRun) {
    // The scene sits at index 3 to match kLevel, and its expected successor at index 4. The order,
    // the saved level and `isStarted` must be in place before Boot, which starts the scene from
    // them.
    UseOrder({"MirrorScene", "MirrorScene", "Before", c.scene, c.next, "Later"});
    Saved(kLevel, c.scene);
    StaticData::isStarted = !firstOfRun;
    Boot(c.scene);
  }
  void ExpectAdvanced(const PlayCase& c, bool overlay) {
    // Stops as soon as a load is pending, and the single frame after it lets that load happen
    // before the active scene is read.
    ASSERT_TRUE(RunUntil([&] { return engine.loadPending() || Active() != c.scene; }, 60.0)) << log.Joined();
    engine.Frame();
    EXPECT_EQ(Active(), c.next);
    EXPECT_EQ(StaticData::GetLevel(), kLevel + 1);
    // Compared with an empty list, not just tested for emptiness, so a failure prints the messages
    // themselves.
    EXPECT_EQ(Complaints(overlay), std::vector<std::string>{});
  }
};

// Each scene from its file, played by its own play-through through the input layer only, to its advance.
TEST_P(LevelFilePlayThrough, PlaysFromItsFileToItsAdvance) {
  const PlayCase& c = GetParam();
  Start(c, c.firstOfRun);
  Autoplay(c.scene);
  ExpectAdvanced(c, c.firstOfRun);
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelFilePlayThrough, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<PlayCase>& p) {
                           // Test names may hold only letters, digits and underscores, so this
                           // can't reuse the spaced text of PrintTo.
                           return p.param.scene + (p.param.firstOfRun ? "_FirstOfRun" : "_Later");
                         });

// The who-is-the-father scene can be lost: its other play-through fails, the retry replays the scene, and
// its own play-through then wins.
TEST_F(ColliderSceneTest, WhoIsTheFatherFailsRetriesAndThenWins) {
  const PlayCase c{"ThirdScene", "ForthScene"};
  UseOrder({"MirrorScene", "MirrorScene", "Before", c.scene, c.next, "Later"});
  Saved(kLevel, c.scene);
  StaticData::isStarted = true;
  Boot(c.scene);
  // Used for comparison only: a different, non-null instance means the retry has loaded the scene
  // again.
  const auto* first = ThirdScene::GameManager::instance.get();
  const engine::Json* doc = engine::AssetDatabase::Current().SceneDocument(c.scene);
  std::string error;
  ASSERT_TRUE(app::Autoplayer::AddSteps(*script, (*doc)["failOnce"], error)) << error;
  ASSERT_TRUE(RunUntil(
      [&] { return ThirdScene::GameManager::instance && ThirdScene::GameManager::instance.get() != first; }, 20.0));
  EXPECT_EQ(Active(), c.scene);
  // Losing must leave the saved level where it was.
  EXPECT_EQ(StaticData::GetLevel(), kLevel);
  Autoplay(c.scene);
  ASSERT_TRUE(RunUntil([&] { return engine.loadPending() || Active() != c.scene; }, 30.0)) << log.Joined();
  engine.Frame();
  EXPECT_EQ(Active(), c.next);
}

}  // namespace
}  // namespace storytest
