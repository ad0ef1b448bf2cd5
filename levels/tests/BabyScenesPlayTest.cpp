#include <ostream>
#include <string>
#include <vector>

#include "levels/tests/StoryFixture.h"

namespace storytest {
namespace {

using kivo::eClipName;

// What a scene's own play-through does, as a player would see and hear it.
struct Case {
  std::string scene;
  int step;    // levels the advance moves on by
  int clicks;  // button clicks heard after the overlay
  bool confetti;
  bool firstOfRun = false;
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.scene << (c.firstOfRun ? " first of the run" : " later");
}

class BabyScenePlayThrough : public StoryTest, public ::testing::WithParamInterface<Case> {};

// Each scene loads from its file, and its own play-through plays it through the input layer only, from its
// start to its advance, with every object, button and animator state it names in place.
TEST_P(BabyScenePlayThrough, PlaysFromItsFileToItsAdvance) {
  const Case& c = GetParam();
  UseOrder({"MirrorScene", "MirrorScene", c.scene, "After", "AfterNext"});
  Saved(2, c.scene);
  StaticData::isStarted = !c.firstOfRun;
  Boot(c.scene);
  EXPECT_EQ(Shown("Canvas/TapToPlay") != nullptr, c.firstOfRun);
  Autoplay(c.scene);

  ASSERT_TRUE(RunUntil([&] { return engine.loadPending() || Active() != c.scene; }, 90.0)) << log.Joined();
  engine.Frame();
  EXPECT_EQ(Active(), c.step == 1 ? "After" : "AfterNext");
  EXPECT_EQ(StaticData::GetLevel(), 2 + c.step);
  EXPECT_EQ(Played(eClipName::buttons), c.clicks + (c.firstOfRun ? 1 : 0));
  EXPECT_EQ(Played(eClipName::confitee), c.confetti ? 1 : 0);
  for (const auto& e : log.Entries()) {
    if (e.level == engine::LogLevel::Info) continue;
    // The overlay's tap is optional: where it does not show the script gives up on it.
    if (e.text.find("[INPUT]") != std::string::npos && !c.firstOfRun) continue;
    ADD_FAILURE() << e.text;
  }
}

std::vector<Case> Cases() {
  const std::vector<Case> plays = {
      {"ColorWithBabyScene", 1, 1, false}, {"DrawWithBaby", 1, 1, false}, {"BabyDrewOnTheWall", 1, 1, true},
      {"PlayPuzzleWithBaby", 1, 0, false}, {"BabyFirstWord", 1, 0, true}, {"FindDifference", 1, 1, false},
      {"BabyWantsToys", 1, 1, false},      {"BabyIsLonely", 1, 1, true},  {"BabyLooksSad", 1, 1, true},
      {"BabyIsLonely2", 1, 1, true},       {"FeedTheBaby", 1, 1, true},   {"ChangeDiaper", 1, 2, true},
      {"CommonSittingScene", 1, 2, true},  {"BirthScene", 1, 3, true},    {"BabyName", 1, 2, true},
      {"TeachTheBaby", 1, 1, true},        {"BabyGrows", 1, 0, true},
  };
  std::vector<Case> out;
  for (Case c : plays) {
    for (bool first : {true, false}) {
      c.firstOfRun = first;
      out.push_back(c);
    }
  }
  return out;
}

INSTANTIATE_TEST_SUITE_P(BabyScenes, BabyScenePlayThrough, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& p) {
                           return p.param.scene + (p.param.firstOfRun ? "_FirstOfRun" : "_Later");
                         });

}  // namespace
}  // namespace storytest
