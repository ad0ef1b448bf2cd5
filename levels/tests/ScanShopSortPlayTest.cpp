#include <ostream>
#include <string>
#include <vector>

#include "levels/tests/SkillFixture.h"
#include "platform/engine/Random.h"

// The scan, shop, sorting and tap-choice levels, each loaded from its scene file and played by its own
// play-through through the input layer, from its start to the scene it leaves for.
namespace storytest {
namespace {

struct PlayCase {
  std::string scene;
  std::string leavesFor;  // the next level of the order, which a fixed exit names too
};

void PrintTo(const PlayCase& c, std::ostream* os) {
  *os << c.scene;
}

class ScenePlay : public SkillTest, public ::testing::WithParamInterface<PlayCase> {};

TEST_P(ScenePlay, PlaysFromItsStartToItsAdvance) {
  const PlayCase& c = GetParam();
  engine::Random::InitState(7);
  UseOrder({"MirrorScene", "MirrorScene", "Before", c.scene, c.leavesFor});
  Play(c.scene, 3);
  PlayThrough(c.scene);
  ASSERT_TRUE(RunUntilLeft(c.scene, 90.0)) << log.Joined();
  engine.Frame();
  EXPECT_EQ(Active(), c.leavesFor);
  EXPECT_EQ(StaticData::GetLevel(), 4);
  for (const auto& e : log.Entries())
    if (e.level != engine::LogLevel::Info && e.text.find("[INPUT]") == std::string::npos) ADD_FAILURE() << e.text;
}

INSTANTIATE_TEST_SUITE_P(Levels, ScenePlay,
                         ::testing::Values(PlayCase{"UltraSound", "After"}, PlayCase{"XRay", "DrivingHospital"},
                                           PlayCase{"BuyToys", "PackageOpening"}, PlayCase{"PuzzlePieces", "After"},
                                           PlayCase{"ShelfSorting", "After"},
                                           PlayCase{"SimpleBabyGame", "BabyWantsToys"},
                                           PlayCase{"OnlineShopping", "After"}, PlayCase{"FindTheClues", "After"}),
                         [](const ::testing::TestParamInfo<PlayCase>& p) { return p.param.scene; });

}  // namespace
}  // namespace storytest
