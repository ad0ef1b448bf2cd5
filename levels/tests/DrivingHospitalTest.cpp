/*
 * Drives the ambulance level with a held finger and arrow keys and checks traffic, touches,
 * steering, the crash with its retry, and the arrival. While the finger is held the road scrolls
 * towards the ambulance at about 10 units a second and takes the cars with it, so placing a car at
 * a small positive z makes it arrive within moments. A forgiven touch raises hitCounts and a crash
 * sets stop, and the tests wait on these. At the hospital the level ends by itself and loads the
 * next one in the order.
 */
#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "levels/skill/DrivingHospital/DrivingController.h"
#include "levels/skill/DrivingHospital/GameManager.h"
#include "levels/tests/ColliderSceneFixture.h"
#include "platform/physics/Collider.h"

// The ambulance level from its scene file, driven through the input layer: the finger held anywhere
// drives, the arrow keys steer. Cars are placed by hand where a case needs one.
namespace storytest {
namespace {

using DrivingHospital::AI;
using DrivingHospital::DrivingController;
using DrivingHospital::GameManager;
using engine::HapticType;
using kivo::eClipName;

const std::vector<std::string> kOrder = {"MirrorScene", "MirrorScene", "Before", "DrivingHospital", "After"};
// Index of DrivingHospital in kOrder, counted from 0; winning saves 4, the index of After.
constexpr int kLevel = 3;

class Ambulance : public ColliderSceneTest {
 protected:
  void SetUp() override {
    PlayAt(kOrder, kLevel);
    engine.Frame();
  }
  // Read through the static instance at each call, so it follows the new object after a reload.
  GameManager& gm() { return *GameManager::instance; }
  DrivingController& ambulance() { return *DrivingController::instance; }
  engine::GameObject& car(size_t i) { return *gm().cars.at(i); }
  // Every car out of the way but the ones a case places.
  void ClearTraffic() {
    // x 5 is far off the road, whose edges are at 1 and -1, and z 200 is far ahead, so none of
    // them can be touched or passed.
    for (auto& c : gm().cars) c->transform().SetPosition({5.0f, 0.41f, 200.0f});
  }
  // The lanes are at x -0.6, 0 and 0.6; larger z is further ahead.
  void PlaceCar(size_t i, float x, float z) { car(i).transform().SetPosition({x, 0.41f, z}); }
  // The press lasts until script->Release(); the frame lets the level see it.
  void HoldFinger() {
    script->Press({540, 1200});
    engine.Frame();
  }
  bool ShowsFlyer(const std::string& text) {
    for (const auto& flyer : gm().textFlyer)
      if (flyer && flyer->gameObject().activeSelf() && flyer->text && flyer->text->text() == text) return true;
    return false;
  }
  // Gives the first visible text, or an empty string when none shows.
  std::string ShownFlyer() {
    for (const auto& flyer : gm().textFlyer)
      if (flyer && flyer->gameObject().activeSelf() && flyer->text) return flyer->text->text();
    return {};
  }
  // Holds the finger with a car just ahead in the ambulance's lane until it touches.
  bool DriveIntoCar(size_t i) {
    const int touchesBefore = ambulance().hitCounts;
    PlaceCar(i, ambulance().transform().position().x, 1.5f);
    // The second car of a test comes while the finger is still down, and a new press would be a
    // different input.
    if (!script->pressed()) HoldFinger();
    // Either sign ends the wait, as a crash need not be told by the count. False means that
    // nothing was touched within 2 seconds.
    return RunUntil([&] { return ambulance().hitCounts > touchesBefore || ambulance().stop; }, 2.0);
  }
};

TEST_F(Ambulance, PlayStartsWithSirenLightHelpAndTrafficInTheLanes) {
  EXPECT_TRUE(gm().gameStarted);
  EXPECT_TRUE(Shown("Canvas/Help"));
  EXPECT_TRUE(Shown("Canvas/Controls"));
  EXPECT_TRUE(Shown("Ambulance/SirenLight"));
  EXPECT_FLOAT_EQ(ambulance().sirenAudioSource->volume(), 0.75f);
  for (size_t i = 0; i < gm().cars.size(); ++i) {
    const engine::Vec3 at = car(i).transform().position();
    EXPECT_TRUE(at.x == 0.6f || at.x == 0.0f || at.x == -0.6f) << "car " << i << " at x " << at.x;
    // Car 0 starts at 8, car 1 at 16, car 2 at 24.
    EXPECT_FLOAT_EQ(at.z, 8.0f + 8.0f * static_cast<float>(i));
    EXPECT_NEAR(car(i).transform().right().z, 1.0f, 1e-5f) << "cars drive along +z";
  }
  // The furthest car is the one a recycled car is placed behind, so this has to be right from the
  // start.
  EXPECT_EQ(gm().lastCar.get(), &car(gm().cars.size() - 1));
}

// The first touch is forgiven; the next crashes, unless the done-button switch forgives every one.
struct TouchCase {
  bool forgiveAll;
};
void PrintTo(const TouchCase& c, std::ostream* os) {
  *os << (c.forgiveAll ? "every touch forgiven" : "one touch forgiven");
}
class Touches : public Ambulance, public ::testing::WithParamInterface<TouchCase> {};

TEST_P(Touches, TheSecondTouchCrashesUnlessEveryTouchIsForgiven) {
  settings->disableDoneButton = GetParam().forgiveAll;
  ClearTraffic();
  ASSERT_TRUE(DriveIntoCar(0));
  EXPECT_TRUE(ShowsFlyer("Oops!"));
  // With its collider off, the forgiven car cannot also count as the second touch.
  EXPECT_FALSE(car(0).GetComponent<engine::Collider>()->enabled()) << "the touched car becomes passable";
  EXPECT_FALSE(ambulance().stop);
  ASSERT_TRUE(DriveIntoCar(1));
  EXPECT_EQ(ambulance().stop, !GetParam().forgiveAll);
  EXPECT_EQ(Haptic(HapticType::HeavyImpact), GetParam().forgiveAll ? 0u : 1u);
  EXPECT_EQ(Played(eClipName::crashAmbulance), GetParam().forgiveAll ? 0 : 1);
  EXPECT_EQ(car(1).GetComponent<AI>()->stop, !GetParam().forgiveAll);
  if (GetParam().forgiveAll) {
    EXPECT_EQ(ambulance().hitCounts, 2);
  }
}

INSTANTIATE_TEST_SUITE_P(Switch, Touches, ::testing::Values(TouchCase{false}, TouchCase{true}));

TEST_F(Ambulance, ACrashStopsEverythingFailsTwoSecondsLaterAndTheRetryReloads) {
  settings->disableDoneButton = false;
  ClearTraffic();
  ASSERT_TRUE(DriveIntoCar(0));
  ASSERT_TRUE(DriveIntoCar(1));
  ASSERT_TRUE(ambulance().stop);
  EXPECT_FALSE(Shown("Canvas/Controls")) << "the controls hide at the crash";
  EXPECT_TRUE(Shown("CrashEffect"));
  EXPECT_FALSE(Shown("Ambulance/SirenLight"));
  EXPECT_FLOAT_EQ(ambulance().sirenAudioSource->volume(), 0.0f);
  EXPECT_FLOAT_EQ(ambulance().idleAudioSource->volume(), 0.5f);
  EXPECT_FALSE(ambulance().idleAudioSource->loop());
  // The finger is still down from DriveIntoCar, so a road that has not moved by the time the page
  // shows proves that the crash overrides the input.
  const float roadAt = gm().listSets[0]->transform().position().z;
  EXPECT_NEAR(SecondsUntilShown("Canvas/FailedPage"), 2.0, 0.05);
  EXPECT_FLOAT_EQ(gm().listSets[0]->transform().position().z, roadAt) << "the held finger drives no more";
  EXPECT_EQ(Played(eClipName::failed), 1);
  // Counted from the failed page, so about 5 seconds after the crash.
  EXPECT_NEAR(SecondsUntilShown("Canvas/ContinueButton"), 3.0, 0.05);
  // The finger that drove is still held and has to be lifted before a tap can be a tap.
  script->Release();
  Tap("Canvas/ContinueButton");
  ASSERT_TRUE(RunUntilScene("DrivingHospital", 1.0));
  engine.Frame();
  // The retry loads the same scene again, so the level stays at 3 instead of moving on to 4.
  EXPECT_EQ(StaticData::GetLevel(), kLevel);
  EXPECT_EQ(StaticData::GetLastScene(), "DrivingHospital");
  EXPECT_FALSE(Shown("Canvas/TapToPlay"));
  EXPECT_FALSE(Shown("Canvas/FailedPage"));
  EXPECT_TRUE(GameManager::instance->gameStarted);
  EXPECT_FALSE(log.Contains("Requesting interstitial ad.")) << "a crash is no level end";
}

TEST_F(Ambulance, NearMissesEarnPraiseUntilACrash) {
  ClearTraffic();
  // The ambulance is in the middle lane, so this car passes beside it without contact.
  PlaceCar(0, 0.6f, 2.0f);
  HoldFinger();
  ASSERT_TRUE(RunUntil([&] { return ambulance().counterHit >= 2; }, 2.0));
  const std::string praise = ShownFlyer();
  // The word is picked at random, so the test asks only that it is one of the list.
  EXPECT_TRUE(std::ranges::find(DrivingController::randomWords, praise) != DrivingController::randomWords.end())
      << "praise was \"" << praise << "\"";
  EXPECT_EQ(ambulance().hitCounts, 0) << "a car in the next lane is not touched";
}

TEST_F(Ambulance, ReleasingStopsRoadBarAndCountWhileCarsPullAhead) {
  ClearTraffic();
  PlaceCar(0, 0.6f, 30.0f);
  HoldFinger();
  engine.RunFrames(60);
  // The counter measures held time in seconds: 60 frames make 1.
  EXPECT_NEAR(ambulance().counter, 1.0f, 0.03f);
  // A full bar stands for 17 held seconds, so one second gives about 0.059.
  EXPECT_NEAR(gm().bar->fillAmount(), 1.0f / 17.0f, 0.003f);
  EXPECT_NEAR(car(0).transform().position().z, 20.0f, 0.3f) << "a car stays on the scrolling road";
  script->Release();
  // This frame takes in the release, so the values read next are those at rest.
  engine.Frame();
  const float counter = ambulance().counter;
  const float fill = gm().bar->fillAmount();
  const float road = gm().listSets[1]->transform().position().z;
  const float carAt = car(0).transform().position().z;
  engine.RunFrames(60);
  EXPECT_FLOAT_EQ(ambulance().counter, counter);
  EXPECT_FLOAT_EQ(gm().bar->fillAmount(), fill);
  EXPECT_FLOAT_EQ(gm().listSets[1]->transform().position().z, road);
  // 2 units in 60 frames is the car's own speed, now that the road stands still.
  EXPECT_NEAR(car(0).transform().position().z, carAt + 2.0f, 0.05f) << "cars pull ahead at their own speed";
}

TEST_F(Ambulance, SeventeenHeldSecondsFillTheBarWithoutEndingTheLevel) {
  // Without this the hospital would come up during the drive and end the level, and the bar alone
  // could not be judged.
  gm().CancelInvoke("LoadHospital");
  for (auto& c : gm().cars) c->SetActive(false);
  HoldFinger();
  // 1025 frames; the 5 beyond 17 seconds leave room for rounding in the summed frame times.
  engine.RunFrames(17 * 60 + 5);
  EXPECT_GE(gm().bar->fillAmount(), 1.0f);
  EXPECT_FALSE(Shown("WinEffect"));
  EXPECT_FALSE(gm().isHospitalReached);
}

struct SteerCase {
  engine::KeyCode key;
  // The test uses only its sign, to tell the side; the distance of 1 is written out in the checks.
  float limit;
};
void PrintTo(const SteerCase& c, std::ostream* os) {
  *os << "towards " << c.limit;
}
class AmbulanceSteering : public Ambulance, public ::testing::WithParamInterface<SteerCase> {};

TEST_P(AmbulanceSteering, StopsAtTheRoadEdgeAfterAtMostOneFrame) {
  const SteerCase& c = GetParam();
  // At 1 unit a second the edge is 60 frames away, so 90 leave plenty to push against it.
  script->Key(c.key, 90);
  engine.RunFrames(92);
  const float x = ambulance().transform().position().x;
  EXPECT_GE(std::fabs(x), 1.0f);
  // The position may pass the edge by one frame's step, 1/60 or about 0.017, before the next step
  // is refused.
  EXPECT_LE(std::fabs(x), 1.0f + 1.0f / 60.0f + 1e-4f);
  EXPECT_EQ(x > 0.0f, c.limit > 0.0f);
  script->Key(c.key, 10);
  engine.RunFrames(12);
  EXPECT_FLOAT_EQ(ambulance().transform().position().x, x) << "the next push outward is refused";
}

INSTANTIATE_TEST_SUITE_P(Edges, AmbulanceSteering,
                         ::testing::Values(SteerCase{engine::KeyCode::RightArrow, 1.0f},
                                           SteerCase{engine::KeyCode::LeftArrow, -1.0f}));

TEST_F(Ambulance, ACarBehindComesBackEightAheadOfTheFurthestInALane) {
  HoldFinger();
  // One frame scrolls the road by 10/60, about 0.167, which takes the car from -9.95 to about
  // -10.12, far enough back to be moved ahead.
  PlaceCar(0, 0.0f, -9.95f);
  // Kept before the frame, since lastCar then changes to the recycled car.
  engine::GameObject* furthest = gm().lastCar.get();
  const float ahead = furthest->transform().position().z;
  engine.Frame();
  const engine::Vec3 at = car(0).transform().position();
  EXPECT_NEAR(at.z, ahead + 8.0f, 10.0f / 60.0f + 0.01f) << "within a frame's scroll";
  EXPECT_TRUE(at.x == 0.6f || at.x == 0.0f || at.x == -0.6f) << at.x;
  EXPECT_FLOAT_EQ(at.y, 0.41f);
  EXPECT_EQ(gm().lastCar.get(), &car(0));
}

TEST_F(Ambulance, TheHospitalLineLeadsToTheDoorTheBarFillsAndTheLevelAdvancesByItself) {
  for (auto& c : gm().cars) c->SetActive(false);
  HoldFinger();
  // stopPoint is empty until the ambulance reaches the hospital line, so its being set marks the
  // start of the approach.
  ASSERT_TRUE(RunUntil([&] { return bool(ambulance().stopPoint); }, 30.0));
  EXPECT_TRUE(Shown("Road/HospitalSet2"));
  ASSERT_TRUE(RunUntilShown("WinEffect", 3.0));
  EXPECT_TRUE(gm().isHospitalReached);
  EXPECT_LE(engine::math::Distance(ambulance().transform().position(),
                                   gm().hospitalSet->transform().Find("StopPoint")->position()),
            0.3f);
  EXPECT_EQ(Played(eClipName::confitee), 1);
  EXPECT_FALSE(gm().controlsCanvas->enabled());
  EXPECT_FALSE(gm().textRetryAgain->enabled());
  const float fill = gm().bar->fillAmount();
  engine.Frame();
  // After the arrival the bar goes up 0.01 a frame and stops at 1, whatever the drive had filled.
  EXPECT_NEAR(gm().bar->fillAmount(), std::min(1.0f, fill + 0.01f), 1e-5f);
  EXPECT_NEAR(SecondsUntilShown("Canvas/ContinueButton"), 2.0, 0.05);
  ASSERT_TRUE(RunUntil([&] { return ambulance().sirenAudioSource->volume() == 0.0f; }, 1.0));
  ASSERT_TRUE(RunUntilScene("After", 1.0)) << "no tap needed";
  EXPECT_EQ(StaticData::GetLevel(), kLevel + 1);
}

TEST_F(Ambulance, WithConfettiOffTheArrivalShowsNoneAndIsStillReported) {
  settings->disableConfitee = true;
  for (auto& c : gm().cars) c->SetActive(false);
  HoldFinger();
  ASSERT_TRUE(RunUntil([&] { return gm().isHospitalReached; }, 30.0));
  EXPECT_FALSE(Shown("WinEffect/Confetti"));
  EXPECT_EQ(Played(eClipName::confitee), 0);
  // The log line stands for the report of the level end, which must not depend on the confetti
  // being shown.
  ASSERT_TRUE(RunUntil([&] { return log.Contains("Requesting interstitial ad."); }, 0.5)) << "the level end";
  ASSERT_TRUE(RunUntilScene("After", 3.0));
  settings->disableConfitee = false;
}

}  // namespace
}  // namespace storytest
