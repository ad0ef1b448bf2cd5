#include <ostream>
#include <string>
#include <vector>

#include "levels/tests/StoryFixture.h"

namespace storytest {
namespace {

const std::vector<std::string> kOrder = {"MirrorScene", "MirrorScene", "RazuDuvo",      "BabyBored",
                                         "MessyHome",   "RepaintRoom", "PickWallColor", "Ending"};

struct Case {
  std::string scene;
  bool firstOfRun;  // the overlay shows, and the play-through answers it
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.scene << (c.firstOfRun ? " first of the run" : " later");
}

class ScenePlayThrough : public StoryTest, public ::testing::WithParamInterface<Case> {};

// Each scene loads from its file and its own play-through plays it, through the input layer only, from
// its start to its advance, with every object, button and animator state it names in place.
TEST_P(ScenePlayThrough, PlaysFromItsStartToItsAdvance) {
  const Case& c = GetParam();
  UseOrder(kOrder);
  int level = 0;
  for (size_t i = 1; i < kOrder.size(); ++i)
    if (kOrder[i] == c.scene) level = static_cast<int>(i);
  Saved(level, c.scene);
  StaticData::isStarted = !c.firstOfRun;
  Boot(c.scene);
  EXPECT_EQ(Shown("Canvas/TapToPlay") != nullptr, c.firstOfRun || c.scene == "MirrorScene");
  Autoplay(c.scene);

  ASSERT_TRUE(RunUntil([&] { return engine.loadPending() || Active() != c.scene; }, 60.0)) << log.Joined();
  engine.Frame();
  EXPECT_EQ(Active(), kOrder[static_cast<size_t>(level) + 1]);
  EXPECT_EQ(StaticData::GetLevel(), level + 1);
  for (const auto& e : log.Entries()) {
    if (e.level == engine::LogLevel::Info) continue;
    // The overlay's tap is optional: where it does not show the script gives up on it.
    if (e.text.find("[INPUT]") != std::string::npos && !c.firstOfRun) continue;
    ADD_FAILURE() << e.text;
  }
}

std::vector<Case> Cases() {
  std::vector<Case> out;
  for (const char* s : {"MirrorScene", "BabyBored", "RazuDuvo", "MessyHome", "RepaintRoom", "PickWallColor"})
    for (bool first : {true, false}) out.push_back({s, first});
  return out;
}

INSTANTIATE_TEST_SUITE_P(StoryScenes, ScenePlayThrough, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& p) {
                           return p.param.scene + (p.param.firstOfRun ? "_FirstOfRun" : "_Later");
                         });

// The scenes chain into one road: the autoplayer starts each scene's play-through as it loads.
TEST_F(StoryTest, TheAutoplayerPlaysTheOrderFromAColdStartAndWrapsToLevelOne) {
  UseOrder({"MirrorScene", "MirrorScene", "RazuDuvo", "MessyHome", "RepaintRoom", "PickWallColor", "BabyBored"});
  app::Autoplayer autoplayer(engine, nullptr);
  std::vector<std::string> road;
  engine.sceneLoaded().Add([&](const std::string& name) { road.push_back(name); });
  Boot("MirrorScene");
  ASSERT_TRUE(RunUntil([&] { return road.size() == 7; }, 180.0)) << log.Joined();
  EXPECT_EQ(road, (std::vector<std::string>{"MirrorScene", "RazuDuvo", "MessyHome", "RepaintRoom", "PickWallColor",
                                            "BabyBored", "MirrorScene"}));
  EXPECT_EQ(StaticData::GetLevel(), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("IsFirstTime", 0), 1);
  EXPECT_EQ(StaticData::GetPaintedColor(), 2) << "the last colour chosen";
  EXPECT_TRUE(Shown("Canvas/TapToPlay")) << "the first scene shows its overlay on every entry";
}

}  // namespace
}  // namespace storytest
