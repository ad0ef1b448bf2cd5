#include <ostream>
#include <string>
#include <vector>

#include "levels/tests/ColliderSceneFixture.h"

namespace storytest {
namespace {

struct PlayCase {
  std::string scene;
  std::string next;       // the scene after it in the order (its fixed exit, where it has one)
  bool overlay = true;    // it can show the tap-to-play overlay (a cold start on it)
  double seconds = 60.0;  // game time the play-through takes at most
};

struct Case {
  PlayCase play;
  bool firstOfRun;
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.play.scene << (c.firstOfRun ? " first of the run" : " later");
}

constexpr int kLevel = 3;

std::vector<std::string> OrderOf(const PlayCase& c) {
  return {"MirrorScene", "MirrorScene", "Before", c.scene, c.next, "Later"};
}

class TapAndTimingPlayThrough : public ColliderSceneTest, public ::testing::WithParamInterface<Case> {};

// Each level loads from its file and its own play-through plays it through the input layer only, from its
// start to its advance: the next scene of the order, one level on, and nothing complained of on the way.
TEST_P(TapAndTimingPlayThrough, PlaysFromItsFileToItsAdvance) {
  const auto& [c, firstOfRun] = GetParam();
  UseOrder(OrderOf(c));
  Saved(kLevel, c.scene);
  StaticData::isStarted = !firstOfRun;
  Boot(c.scene);
  Autoplay(c.scene);
  ASSERT_TRUE(RunUntil([&] { return engine.loadPending() || Active() != c.scene; }, c.seconds)) << log.Joined();
  engine.Frame();
  EXPECT_EQ(Active(), c.next);
  EXPECT_EQ(StaticData::GetLevel(), kLevel + 1);
  EXPECT_EQ(Complaints(firstOfRun && c.overlay), std::vector<std::string>{});
}

const std::vector<PlayCase> kLevels = {
    {"StealSceneForDrum", "MiniGameDrum", false},
    {"MiniGameDrum", "GiftMiniGame", false, 60.0},
    {"GiftMiniGame", "After"},
    {"PackageOpening", "BabyLooksSad", false},
    {"PiggyBank", "After"},
    {"BalloonPop", "ColorWithBabyScene"},
    {"PrepareMilk", "After"},
    {"PutBabyToSleep", "After"},
    {"CakeMiniGame", "After"},
};

std::vector<Case> Cases() {
  std::vector<Case> out;
  for (const auto& c : kLevels) {
    out.push_back({c, false});
    if (c.overlay) out.push_back({c, true});
  }
  return out;
}

INSTANTIATE_TEST_SUITE_P(Levels, TapAndTimingPlayThrough, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& p) {
                           return p.param.play.scene + (p.param.firstOfRun ? "_FirstOfRun" : "_Later");
                         });

// --- A failed attempt, then the retry ---

struct RetryCase {
  std::string scene;
  std::string next;
  std::string failing;  // a play-through that loses, in the scene files' form
};

void PrintTo(const RetryCase& c, std::ostream* os) {
  *os << c.scene;
}

class FailAndRetry : public ColliderSceneTest, public ::testing::WithParamInterface<RetryCase> {};

// A losing attempt ends on the fail page; its continue button replays the scene, which the scene's own
// play-through then wins, with nothing saved changed by the loss.
TEST_P(FailAndRetry, TheRetryIsWonByTheScenesOwnPlayThrough) {
  const RetryCase& c = GetParam();
  UseOrder({"MirrorScene", "MirrorScene", "Before", c.scene, c.next, "Later"});
  Saved(kLevel, c.scene);
  StaticData::isStarted = true;
  Boot(c.scene);
  int loads = 0;
  engine.sceneLoaded().Add([&](const std::string& name) { loads += name == c.scene ? 1 : 0; });
  std::string error;
  ASSERT_TRUE(app::Autoplayer::AddSteps(*script, engine::Json::parse(c.failing), error)) << error;
  ASSERT_TRUE(RunUntil([&] { return Shown("Canvas/FailedPage") != nullptr; }, 15.0));
  ASSERT_TRUE(RunUntil([&] { return loads == 1; }, 10.0)) << "the continue button replays the scene";
  EXPECT_EQ(StaticData::GetLevel(), kLevel);
  EXPECT_EQ(StaticData::GetLastScene(), c.scene);
  EXPECT_FALSE(Shown("Canvas/TapToPlay"));
  Autoplay(c.scene);
  ASSERT_TRUE(RunUntil([&] { return loads > 1 || Active() != c.scene; }, 30.0)) << log.Joined();
  engine.Frame();
  EXPECT_EQ(Active(), c.next);
  EXPECT_EQ(StaticData::GetLevel(), kLevel + 1);
  EXPECT_EQ(Complaints(false), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Levels, FailAndRetry,
                         ::testing::Values(
                             // She looks up 3.5 s into her clip: letting go then, at the purse, gets the mother caught.
                             RetryCase{"StealSceneForDrum", "MiniGameDrum",
                                       R"([{"hold": "Purse", "seconds": 3.7}, {"tap": "Canvas/ContinueButton"}])"},
                             // A press the moment the needle sets off.
                             RetryCase{
                                 "BalloonPop", "ColorWithBabyScene",
                                 R"([{"wait": 0.05}, {"tapAt": [540, 1500]}, {"tap": "Canvas/ContinueButton"}])"}),
                         [](const ::testing::TestParamInfo<RetryCase>& p) { return p.param.scene; });

}  // namespace
}  // namespace storytest
