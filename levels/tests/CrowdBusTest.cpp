/*
 * Plays the CrowdBus scene with a scripted finger and checks how a trip fills, is judged, bursts
 * and starts over. Boarding is a matter of position: Board moves passengers onto the bus, and the
 * frames after it let the level add three points for each to its progress. A release compares that
 * progress with the goal, while going above a hundred bursts the bus without waiting for a
 * release. Results are read from the level controller, the bus mesh and the canvas.
 */
#include <algorithm>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "levels/skill/CrowdBus/CrowdLevelController.h"
#include "levels/tests/ColliderSceneFixture.h"
#include "platform/nav/NavTypes.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Selectable.h"

// The crowd bus from its scene file: holding the finger walks the crowd to the bus, releasing closes the
// trip. Passengers are put into the bus by hand where a case needs an exact count.
namespace storytest {
namespace {

using CrowdBus::CrowdCharacter;
using CrowdBus::CrowdLevelController;
using CrowdBus::CrowdOnBusScript;

class Crowd : public ColliderSceneTest {
 protected:
  // The scene is loaded directly, without a story order. Nav types are registered before the load
  // because the passengers carry agents, and the closing frame lets the loaded objects run once
  // before a test touches them.
  void SetUp() override {
    engine::RegisterNavTypes();
    ASSERT_TRUE(engine::AssetDatabase::Current().RegisterScene("CrowdBus"));
    ASSERT_TRUE(engine.LoadSceneNow("CrowdBus")) << log.Joined();
    engine.Frame();
  }
  CrowdLevelController& level() { return *engine::FindObjectOfType<CrowdLevelController>(); }
  CrowdOnBusScript& bus() { return *engine::FindObjectOfType<CrowdOnBusScript>(); }
  CrowdCharacter& dude(size_t i) { return *level()._characters.at(i); }
  // The first `n` passengers step into the bus.
  void Board(size_t n) {
    // Counting starts at passenger 0 on every call, so a second call in the same trip moves the
    // same passengers again. `n` must not exceed the crowd, as dude() looks up with at().
    for (size_t i = 0; i < n; ++i) dude(i).transform().SetPosition(Shown("Bus")->transform().position());
    engine.RunFrames(2);
  }
  // `i` counts from 0 like levelProgress, while the marker objects are numbered from 1.
  bool TripMarked(int i) {
    return Shown("Canvas/Trips/Trip" + std::to_string(i + 1))->GetComponent<engine::Toggle>()->isOn();
  }
  void HoldAndRelease(int frames) {
    // The three frames beyond the hold leave room for the press, the release and the level's
    // reaction.
    script->Press({540, 900}).Hold(frames).Release();
    engine.RunFrames(frames + 3);
  }
};

struct BurstCase {
  size_t passengers;
  bool bursts;
};
void PrintTo(const BurstCase& c, std::ostream* os) {
  *os << c.passengers << " passengers";
}
class Burst : public Crowd, public ::testing::WithParamInterface<BurstCase> {};

// Three a passenger against a hundred: the 34th bursts the bus, 33 fill it to 99.
TEST_P(Burst, TheBusBurstsOnlyAboveItsCapacity) {
  const BurstCase& c = GetParam();
  Board(c.passengers);
  EXPECT_EQ(level().progress, static_cast<int>(3 * c.passengers));
  EXPECT_EQ(level().insideTheBus.size(), c.passengers);
  EXPECT_EQ(level().failed, c.bursts);
  EXPECT_EQ(Shown("BusFragments") != nullptr, c.bursts);
  EXPECT_EQ(bus()._busMeshRenderer->enabled(), !c.bursts);
  // The weight follows the points one to one. The 102 points of the 34th passenger are not drawn:
  // the mesh keeps the 99 of the 33rd and is switched off.
  EXPECT_FLOAT_EQ(bus()._busMeshRenderer->GetBlendShapeWeight(0), c.bursts ? 99.0f : 3.0f * c.passengers);
  // The burst gives a body to the whole crowd, not just to those aboard.
  for (size_t i = 0; i < level()._characters.size(); ++i)
    EXPECT_EQ(dude(i).gameObject().GetComponent<engine::Rigidbody>() != nullptr, c.bursts) << "passenger " << i;
  // A burst uses up the trip, so its marker is set although no release has judged it.
  EXPECT_EQ(TripMarked(0), c.bursts);
  // -1 stands for a panel that did not show within the 3 s.
  EXPECT_NEAR(SecondsUntilShown("Canvas/FailPanel", 3.0), c.bursts ? 2.0 : -1.0, 0.05);
}

INSTANTIATE_TEST_SUITE_P(Capacity, Burst, ::testing::Values(BurstCase{33, false}, BurstCase{34, true}));

TEST_F(Crowd, TheBlastThrowsTheCrowdAndFourSecondsLaterTheNextTripStartsAfresh) {
  Board(34);
  // Fetched while the burst shows it, since Shown finds nothing under BusFragments once that is
  // hidden again. The object itself stays and is checked by this reference.
  engine::GameObject& fragment = *Shown("BusFragments/Fragment1");
  const engine::Vec3 fragmentAt{-0.8f, 1.2f, 3.5f};  // where the scene puts it
  engine.RunFrames(10);
  EXPECT_GT(engine::math::Distance(dude(0).transform().position(), Shown("Bus")->transform().position()), 0.05f)
      << "the blast moves the passengers";
  ASSERT_TRUE(RunUntil([&] { return log.Contains("ResetDude"); }, 4.1));
  engine.Frame();
  EXPECT_FALSE(level().failed);
  EXPECT_EQ(level().levelProgress, 1);
  EXPECT_FALSE(Shown("BusFragments"));
  EXPECT_LT(engine::math::Distance(fragment.transform().position(), fragmentAt), 1e-4f);
  EXPECT_TRUE(bus()._busMeshRenderer->enabled());
  EXPECT_FLOAT_EQ(bus()._busMeshRenderer->GetBlendShapeWeight(0), 0.0f);
  EXPECT_TRUE(level().insideTheBus.empty());
  // A body left on a passenger would keep physics moving it during the next trip, and one left
  // under another parent would not belong to the crowd again.
  for (size_t i = 0; i < level()._characters.size(); ++i) {
    EXPECT_FALSE(dude(i).gameObject().GetComponent<engine::Rigidbody>()) << "passenger " << i;
    EXPECT_EQ(dude(i).transform().parent(), &Shown("Crowd")->transform());
  }
  EXPECT_TRUE(Shown("Canvas/FailPanel")) << "nothing hides the fail panel again";
  Board(2);
  EXPECT_EQ(level().progress, 6) << "the next trip fills from empty";
}

// The scene's goal is 60, three a passenger: 19 aboard at the release keep up, 20 are perfect.
struct VerdictCase {
  // 19 passengers give 57 points, short of the goal; 20 give exactly 60, so reaching the goal is
  // enough.
  size_t passengers;
  const char* shown;
  const char* hidden;
};
void PrintTo(const VerdictCase& c, std::ostream* os) {
  *os << c.passengers << " passengers";
}
class Verdict : public Crowd, public ::testing::WithParamInterface<VerdictCase> {};

TEST_P(Verdict, HoldingWalksTheCrowdAndReleasingClosesTheTripWithItsVerdict) {
  const VerdictCase& c = GetParam();
  // The hold lasts 30 frames, and 10 + 2 + 23 frames run before the release. The passengers
  // therefore board with the finger down, and the release alone closes the trip.
  script->Press({540, 900}).Hold(30);
  engine.RunFrames(10);
  EXPECT_FALSE(Shown("Canvas/TapToFill"));
  EXPECT_EQ(dude(0).animator->GetInteger("speed"), 2);
  EXPECT_FLOAT_EQ(dude(0).Agent->speed(), 10.0f);
  Board(c.passengers);
  engine.RunFrames(23);
  script->Release();
  engine.RunFrames(2);
  EXPECT_TRUE(level().isWon);
  EXPECT_EQ(level().progress, static_cast<int>(3 * c.passengers));
  EXPECT_TRUE(Shown(c.shown));
  EXPECT_FALSE(Shown(c.hidden));
  EXPECT_TRUE(TripMarked(0));
  EXPECT_NE(StateOf("Bus"), "Idle") << "the bus drives off";
  EXPECT_EQ(level().insideTheBus.size(), c.passengers);
  // Passengers aboard hang under the bus so that they move with it as it drives off.
  for (const auto& node : level().insideTheBus) EXPECT_EQ(node->transform().parent(), &Shown("Bus")->transform());
  ASSERT_TRUE(RunUntil([&] { return !Shown("Canvas/Perfect") && !Shown("Canvas/KeepUp"); }, 2.1));
  ASSERT_TRUE(RunUntil([&] { return !level().isWon; }, 1.1));
  EXPECT_TRUE(level().insideTheBus.empty());
  EXPECT_EQ(level().levelProgress, 1);
}

INSTANTIATE_TEST_SUITE_P(Goal, Verdict,
                         ::testing::Values(VerdictCase{19, "Canvas/KeepUp", "Canvas/Perfect"},
                                           VerdictCase{20, "Canvas/Perfect", "Canvas/KeepUp"}));

TEST_F(Crowd, AReleaseWhileTheBusIsAwayIsIgnoredAndAnEmptyTripKeepsTheLastFill) {
  // 25 passengers make 75 points, above the goal of 60. No boarding replaces that number before
  // the last release, hence the second Perfect.
  Board(25);
  HoldAndRelease(1);
  ASSERT_TRUE(Shown("Canvas/Perfect"));
  ASSERT_EQ(level().levelProgress, 1);
  HoldAndRelease(5);
  EXPECT_EQ(level().levelProgress, 1) << "the bus is away: no second verdict";
  // Both must hold before a release counts again: the bus stands idle and the win is cleared.
  ASSERT_TRUE(RunUntil([&] { return level().BusIdle() && !level().isWon; }, 5.0));
  HoldAndRelease(1);
  EXPECT_TRUE(Shown("Canvas/Perfect")) << "nobody boarded: the fill of the trip before judges";
  EXPECT_EQ(level().levelProgress, 2);
}

// The bag deals every target once before any repeats.
struct DealCase {
  size_t targets;
  size_t passengers;
};
void PrintTo(const DealCase& c, std::ostream* os) {
  *os << c.passengers << " passengers, " << c.targets << " targets";
}
class Deal : public Crowd, public ::testing::WithParamInterface<DealCase> {};

TEST_P(Deal, NoTargetRepeatsUntilAllAreDealt) {
  // The loop relies on DestroyImmediate taking the child off the list at once; with a deferred
  // destroy size() would not shrink and the loop would not end.
  engine::GameObject& targets = *Shown("Targets");
  while (targets.children().size() > GetParam().targets) engine::DestroyImmediate(targets.children().back());
  level()._characters.resize(GetParam().passengers);
  level().SetDestinations();
  // Keyed by x and z alone, so a difference in height does not split one target into two.
  std::map<std::vector<float>, int> uses;
  for (const auto& c : level()._characters) {
    const engine::Vec3 d = c->Agent->destination();
    ++uses[{d.x, d.z}];
  }
  const size_t passengers = GetParam().passengers;
  const size_t used = std::min(passengers, GetParam().targets);
  EXPECT_EQ(uses.size(), used);
  for (const auto& [at, n] : uses) {
    // The share is rounded up. 40 passengers on 25 targets give (40 + 24) / 25 = 2, so each target
    // is used once or twice. 15 on 40 give (15 + 39) / 40 = 1, and unused targets are not in the
    // map.
    const int most = static_cast<int>((passengers + GetParam().targets - 1) / GetParam().targets);
    EXPECT_LE(n, most);
    EXPECT_GE(n, most - 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Bag, Deal, ::testing::Values(DealCase{40, 40}, DealCase{15, 40}, DealCase{40, 25}));

TEST_F(Crowd, ATripMarkerOutsideTheListIsSkippedWithAWarning) {
  // Index 5 lies past the three markers but below the raised levelCount. The trip must still be
  // counted when its marker is absent.
  level().levelProgress = 5;
  level().levelCount = 9;
  HoldAndRelease(1);
  EXPECT_TRUE(log.Contains("Crowd bus trip markers: no entry 5 of 3"));
  EXPECT_EQ(level().levelProgress, 6);
}

}  // namespace
}  // namespace storytest
