#include <ostream>
#include <string>
#include <vector>

#include "levels/tests/ColliderSceneFixture.h"

namespace storytest {
namespace {

struct PlayCase {
  std::string scene;
  std::string playThrough;  // the member of the scene file played
  bool firstOfRun;
};

void PrintTo(const PlayCase& c, std::ostream* os) {
  *os << c.scene << " " << c.playThrough << (c.firstOfRun ? " first of the run" : " later");
}

constexpr int kLevel = 3;

class PaintingPlayThrough : public ColliderSceneTest, public ::testing::WithParamInterface<PlayCase> {};

// Each level loads from its file and its own play-through paints, peels or draws it through the input layer,
// to its advance: the next scene of the order, one level on, with nothing complained of on the way.
TEST_P(PaintingPlayThrough, PlaysFromItsFileToItsAdvance) {
  const PlayCase& c = GetParam();
  const bool rewarded = c.playThrough == "autoplayRewarded";
  if (rewarded) engine::Application::SetPlatform(engine::RuntimePlatform::LinuxEditor);  // rewards come at once
  UseOrder({"MirrorScene", "MirrorScene", "Before", c.scene, "After", "Later"});
  Saved(kLevel, c.scene);
  StaticData::isStarted = !c.firstOfRun;
  Boot(c.scene);
  const engine::Json* doc = engine::AssetDatabase::Current().SceneDocument(c.scene);
  ASSERT_TRUE(doc && doc->contains(c.playThrough));
  std::string error;
  ASSERT_TRUE(app::Autoplayer::AddSteps(*script, (*doc)[c.playThrough], error)) << error;
  ASSERT_TRUE(RunUntil([&] { return engine.loadPending() || Active() != c.scene; }, 60.0)) << log.Joined();
  engine.Frame();
  EXPECT_EQ(Active(), "After");
  EXPECT_EQ(StaticData::GetLevel(), kLevel + 1);
  // The self-care level's play-through answers whichever end page shows and skips the other; the editor
  // reports each level start and end.
  std::vector<std::string> complaints;
  for (const auto& line : Complaints(c.firstOfRun)) {
    if (c.scene == "GetFaceMask" && line.find("[INPUT]") != std::string::npos) continue;
    if (rewarded && (line.starts_with("Start Event Level") || line.starts_with("End Event Level"))) continue;
    complaints.push_back(line);
  }
  EXPECT_EQ(complaints, std::vector<std::string>{});
}

std::vector<PlayCase> Cases() {
  std::vector<PlayCase> out;
  for (const auto& [scene, member] :
       std::vector<std::pair<std::string, std::string>>{{"GetFaceMask", "autoplay"},
                                                        {"DrawWithBabyMiniGame", "autoplay"},
                                                        {"DrawWithBabyMiniGame", "autoplayRewarded"},
                                                        {"ColorWithBaby", "autoplay"},
                                                        {"CleanerMessyHome", "autoplay"},
                                                        {"CleanerSpecial", "autoplay"}})
    for (bool first : {false, true}) out.push_back({scene, member, first});
  return out;
}

INSTANTIATE_TEST_SUITE_P(Levels, PaintingPlayThrough, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<PlayCase>& p) {
                           return p.param.scene + "_" + p.param.playThrough +
                                  (p.param.firstOfRun ? "_FirstOfRun" : "_Later");
                         });

}  // namespace
}  // namespace storytest
