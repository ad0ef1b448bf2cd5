/*
 * Runs one set of start-up rules over four skill scenes, then plays each from its recorded steps
 * to the scene that follows. A scene's position in the order serves as its level number, both for
 * the saved state before the start and for the check after the advance. Each scene is tried as the
 * first of a run, where the overlay holds play back, and as a later one, where play begins at
 * once. A last test loses the older emoji form, retries it and wins.
 */
#include <ostream>
#include <string>
#include <vector>

#include "levels/tests/SkillFixture.h"

// The skill levels of this folder, each loaded from its scene file: the template's contract over all of
// them, and each scene's own play-through from its start to its advance.
namespace storytest {
namespace {

// The emoji level's older form lives in a scene of its own, and the nail level is reached by name; here
// both stand in the order too.
const std::vector<std::string> kOrder = {"MirrorScene", "MirrorScene", "IceCream", "EmojiSorting",
                                         "DoNail", "Emoji Sorting Scene", "Next"};

// Begins at 1 because "MirrorScene" fills both 0 and 1, and its level is 1. "IceCream" gives 2 and
// "DoNail" 4; a name outside the order gives -1.
int LevelOf(const std::string& scene) {
  for (size_t i = 1; i < kOrder.size(); ++i)
    if (kOrder[i] == scene) return static_cast<int>(i);
  return -1;
}

class SkillLevels : public SkillTest {
 protected:
  void SetUp() override { UseOrder(kOrder); }
  // Takes the level from the order, so a test names just the scene and the two cannot disagree.
  void Play(const std::string& scene, bool firstOfRun) { SkillTest::Play(scene, LevelOf(scene), firstOfRun); }
  // Fails on every log entry above plain information. The recorded steps tap the overlay, which a
  // later scene of the run does not show, so such a run may log "[INPUT]" entries and they are
  // passed over.
  void ExpectNoWarnings(bool overlayTapOptional) {
    for (const auto& e : log.Entries()) {
      if (e.level == engine::LogLevel::Info) continue;
      if (overlayTapOptional && e.text.find("[INPUT]") != std::string::npos) continue;
      ADD_FAILURE() << e.text;
    }
  }
};

// --- The template's contract on every level ---

struct LevelCase {
  std::string scene;
  std::string firstHelp;  // what play shows first
  double helpAfter;       // seconds from the start of play
};

void PrintTo(const LevelCase& c, std::ostream* os) {
  *os << c.scene;
}

class SkillContract : public SkillLevels, public ::testing::WithParamInterface<LevelCase> {};

const std::vector<LevelCase> kLevels = {
    {"IceCream", "Canvas/ScoopHelp", 0.0},
    {"EmojiSorting", "Canvas/HelpText", 0.0},
    {"Emoji Sorting Scene", "Canvas/HelpText", 0.0},
    {"DoNail", "Canvas/TalkingBubble1", 0.34},
};

// The run counts as started as soon as the scene loads, before the tap. The two idle seconds are
// far longer than the slowest help, 0.34 s, so its absence means that play is held and not just
// late.
TEST_P(SkillContract, ColdStartOnTheSavedSceneWaitsForTheTapThenPlays) {
  const LevelCase& c = GetParam();
  Play(c.scene, true);
  ASSERT_TRUE(Shown("Canvas/TapToPlay"));
  EXPECT_TRUE(StaticData::isStarted);
  engine.RunSeconds(2.0);
  EXPECT_FALSE(Shown(c.firstHelp)) << "play waits for the tap";
  EXPECT_EQ(StaticData::GetLastScene(), c.scene);
  Tap("Canvas/TapToPlay");
  EXPECT_FALSE(Shown("Canvas/TapToPlay"));
  EXPECT_NEAR(SecondsUntilShown(c.firstHelp, 2.0), c.helpAfter, 0.06);
}

TEST_P(SkillContract, ColdStartOnAnotherSavedSceneLoadsItInstead) {
  const LevelCase& c = GetParam();
  Saved(LevelOf(c.scene), "MirrorScene");
  // Starts as true so that the test fails if the handler does not run. The overlay has to be read
  // during the load, because one frame later the saved scene has taken this one's place.
  bool overlay = true;
  engine.sceneLoaded().Add([&](const std::string& name) {
    if (name == c.scene) overlay = Shown("Canvas/TapToPlay") != nullptr;
  });
  Boot(c.scene);
  EXPECT_FALSE(overlay);
  engine.Frame();
  EXPECT_EQ(Active(), "MirrorScene");
  EXPECT_EQ(StaticData::GetLastScene(), "MirrorScene") << "the first scene never started";
}

TEST_P(SkillContract, LaterInTheRunPlayBeginsAtOnce) {
  const LevelCase& c = GetParam();
  Play(c.scene, false);
  EXPECT_FALSE(Shown("Canvas/TapToPlay"));
  EXPECT_NEAR(SecondsUntilShown(c.firstHelp, 2.0), c.helpAfter, 0.06);
  EXPECT_EQ(StaticData::GetLastScene(), c.scene);
}

INSTANTIATE_TEST_SUITE_P(Levels, SkillContract, ::testing::ValuesIn(kLevels),
                         [](const ::testing::TestParamInfo<LevelCase>& p) {
                           // Test names allow no spaces. "Emoji Sorting Scene" becomes
                           // "EmojiSortingScene", which still differs from "EmojiSorting".
                           std::string name = p.param.scene;
                           std::erase(name, ' ');
                           return name;
                         });

// --- Each scene's play-through, through the input layer only ---

struct PlayCase {
  std::string scene;
  bool firstOfRun;
};

void PrintTo(const PlayCase& c, std::ostream* os) {
  *os << c.scene << (c.firstOfRun ? " first of the run" : "");
}

class SkillPlayThrough : public SkillLevels, public ::testing::WithParamInterface<PlayCase> {};

// The last playable scene needs an entry behind it, which is why the order ends with "Next". The
// nail level at 4 must lead to "Emoji Sorting Scene" at 5.
TEST_P(SkillPlayThrough, PlaysFromItsStartToItsAdvance) {
  const PlayCase& c = GetParam();
  const int level = LevelOf(c.scene);
  Play(c.scene, c.firstOfRun);
  PlayThrough(c.scene);
  ASSERT_TRUE(RunUntilLeft(c.scene, 90.0)) << log.Joined();
  engine.Frame();
  EXPECT_EQ(Active(), kOrder[static_cast<size_t>(level) + 1]);
  EXPECT_EQ(StaticData::GetLevel(), level + 1);
  // As the first of the run the overlay is up, so its tap has to find it and no input warning is
  // excused.
  ExpectNoWarnings(!c.firstOfRun);
}

// Pairs each scene with both kinds of start: four scenes make eight cases.
std::vector<PlayCase> PlayCases() {
  std::vector<PlayCase> out;
  for (const auto& l : kLevels)
    for (bool first : {true, false}) out.push_back({l.scene, first});
  return out;
}

INSTANTIATE_TEST_SUITE_P(Levels, SkillPlayThrough, ::testing::ValuesIn(PlayCases()),
                         [](const ::testing::TestParamInfo<PlayCase>& p) {
                           std::string name = p.param.scene + (p.param.firstOfRun ? "_FirstOfRun" : "_Later");
                           std::erase(name, ' ');
                           return name;
                         });

// The older emoji form can be lost: its second play-through mismatches, retries, and then wins.
TEST_F(SkillLevels, TheOlderEmojiFormFailsRetriesWithoutTheOverlayAndThenWins) {
  const std::string scene = "Emoji Sorting Scene";
  Play(scene, true);
  PlayThrough(scene, "autoplayRetry");
  ASSERT_TRUE(RunUntilShown("Canvas/Buttons", 20.0)) << log.Joined();
  // The handler is added after the first load, so one load counted means one reload.
  int loads = 0;
  engine.sceneLoaded().Add([&](const std::string& name) {
    if (name == scene) ++loads;
  });
  ASSERT_TRUE(RunUntil([&] { return loads == 1; }, 5.0)) << "try again reloads the scene";
  // The first start has already marked the run as started, so the reload goes straight to play.
  EXPECT_FALSE(Shown("Canvas/TapToPlay"));
  EXPECT_EQ(StaticData::GetLevel(), LevelOf(scene));
  EXPECT_EQ(StaticData::GetLastScene(), scene);
  EXPECT_FALSE(log.Contains("Requesting interstitial ad.")) << "a retry is no level end";
  // The retry steps belong to the lost round; the winning steps are added for the fresh scene.
  PlayThrough(scene);
  ASSERT_TRUE(RunUntilLeft(scene, 30.0)) << log.Joined();
  engine.Frame();
  EXPECT_EQ(Active(), "Next");
}

}  // namespace
}  // namespace storytest
