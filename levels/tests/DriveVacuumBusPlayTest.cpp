/*
 * Boots each scene, hands the steps stored under a named member of its document to the input
 * script, and runs frames until the case's own end condition holds or its time is up. The one test
 * body serves all the cases; what differs is in kPlays. Afterwards the log must hold no
 * complaints.
 */
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "levels/skill/CrowdBus/CrowdLevelController.h"
#include "levels/tests/ColliderSceneFixture.h"
#include "platform/nav/NavTypes.h"
#include "platform/ui/Selectable.h"

// The ambulance, vacuum and crowd-bus scenes played from their files by their own play-throughs, through
// the input layer only, to their ends.
namespace storytest {
namespace {

// Indexes count from 0: DrivingHospital is 2, its successor Between 3 and Cleaner 4, the levels
// saved below. CrowdBus is not in the order, so the test registers it by itself.
const std::vector<std::string> kOrder = {"MirrorScene",  "MirrorScene", "DrivingHospital", "Between", "Cleaner",
                                         "TeachTheBaby", "After"};

struct PlayCase {
  std::string scene;
  std::string member;  // the play-through
  double seconds;      // game time it may take
  // Where it ends, from its start at `level` of the order.
  std::function<bool(class DriveVacuumBusPlay&)> ended;
  std::string end;
};
// GoogleTest finds this by argument type and prints it for a failing case in place of raw bytes.
void PrintTo(const PlayCase& c, std::ostream* os) {
  *os << c.scene << " " << c.member;
}

// The conditions in kPlays are plain lambdas, not members, so the names they call have to be
// public here.
class DriveVacuumBusPlay : public ColliderSceneTest, public ::testing::WithParamInterface<PlayCase> {
 public:
  using StoryTest::Active;
  using StoryTest::Shown;
  int loads = 0;  // scene loads after the first
};

// A trip that is missing or inactive counts as unmarked.
bool AllTripsMarked() {
  for (int i = 1; i <= 3; ++i) {
    engine::GameObject* trip = engine::ScriptedInput::FindActive("Canvas/Trips/Trip" + std::to_string(i));
    if (!trip || !trip->GetComponent<engine::Toggle>()->isOn()) return false;
  }
  return true;
}

TEST_P(DriveVacuumBusPlay, PlaysToItsEnd) {
  const PlayCase& c = GetParam();
  engine::RegisterNavTypes();
  UseOrder(kOrder);
  if (c.scene == "CrowdBus") {
    ASSERT_TRUE(engine::AssetDatabase::Current().RegisterScene(c.scene));
  } else {
    Saved(c.scene == "Cleaner" ? 4 : 2, c.scene);
  }
  // Static state outlives a test, so it is reset before the scene boots.
  StaticData::isStarted = false;
  Boot(c.scene);
  // Added after Boot, so the first scene is not counted.
  engine.sceneLoaded().Add([&](const std::string&) { ++loads; });
  const engine::Json* doc = engine::AssetDatabase::Current().SceneDocument(c.scene);
  ASSERT_TRUE(doc && doc->contains(c.member));
  std::string error;
  ASSERT_TRUE(app::Autoplayer::AddSteps(*script, (*doc)[c.member], error)) << error;
  ASSERT_TRUE(RunUntil([&] { return c.ended(*this); }, c.seconds)) << c.end << "\n" << log.Joined();
  EXPECT_EQ(Complaints(c.scene == "DrivingHospital"), std::vector<std::string>{});
}

const std::vector<PlayCase> kPlays = {
    {"DrivingHospital", "autoplay", 40.0,
     [](DriveVacuumBusPlay& t) { return t.Active() == "Between" && StaticData::GetLevel() == 3; }, "the next level"},
    {"DrivingHospital", "autoplayRetry", 40.0,
     [](DriveVacuumBusPlay& t) {
       // Scene and level are the same before and after a retry; the load count tells the replay
       // from the first run.
       return t.loads == 1 && t.Active() == "DrivingHospital" && t.Shown("Canvas/Controls") &&
              StaticData::GetLevel() == 2;
     },
     "the reloaded level, playing again"},
    {"Cleaner", "autoplay", 90.0, [](DriveVacuumBusPlay& t) { return t.Active() == "TeachTheBaby"; }, "its fixed exit"},
    {"CrowdBus", "autoplay", 40.0,
     [](DriveVacuumBusPlay& t) { return t.Shown("Canvas/FailPanel") && AllTripsMarked(); },
     "the last trip bursting after two closed ones"},
};

INSTANTIATE_TEST_SUITE_P(Scenes, DriveVacuumBusPlay, ::testing::ValuesIn(kPlays),
                         [](const ::testing::TestParamInfo<PlayCase>& p) {
                           // Two cases share a scene, so the member is needed to keep the test
                           // names unique.
                           return p.param.scene + "_" + p.param.member;
                         });

}  // namespace
}  // namespace storytest
