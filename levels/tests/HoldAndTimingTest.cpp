/*
 * Drives three skill levels through scripted touches, and checks both where their winning ranges
 * end and how long their endings take. Each fixture starts its level at place 3 of an order, so a
 * win must leave level 4 and a retry must leave 3. Parameterised suites try values just inside and
 * just outside each range, while the plain tests follow the timed chain from the win to the next
 * scene. Several tests read or set the manager's fields directly, which works only after the
 * fixture has loaded the scene.
 */
#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "levels/skill/BalloonPop/GameManager.h"
#include "levels/skill/PrepareMilk/GameManager.h"
#include "levels/skill/PutBabyToSleep/GameManager.h"
#include "levels/tests/ColliderSceneFixture.h"

namespace storytest {
namespace {

using engine::HapticType;
using kivo::eClipName;

// --- The balloon ---

struct NeedleCase {
  // The window runs from 65 to 120 with both ends included: 64 and 121 miss, 65 and 120 pop,
  // whichever way the needle is moving.
  float value;   // the swing value when the press lands
  bool reverse;  // swinging back
  bool pops;
};

void PrintTo(const NeedleCase& c, std::ostream* os) {
  *os << "value " << c.value << (c.reverse ? " swinging back" : "");
}

class BalloonLevel : public ColliderSceneTest {
 protected:
  void SetUp() override {
    PlayAt(Around("BalloonPop", "ColorWithBabyScene"), 3);
    engine.Frame();
  }
  BalloonPop::GameManager& gm() { return *BalloonPop::GameManager::instance; }
  // Sets the needle so that it stands at `value` in the frame of the press.
  void PressAt(float value, bool reverse) {
    gm().reverse = reverse;
    gm().currentVal = value + (reverse ? gm().needleSpeed : -gm().needleSpeed);
    TapScreen();
  }
};

class BalloonWindow : public BalloonLevel, public ::testing::WithParamInterface<NeedleCase> {};

TEST_P(BalloonWindow, OnePressPopsInsideTheWindowEdgesIncluded) {
  const NeedleCase& c = GetParam();
  PressAt(c.value, c.reverse);
  ASSERT_TRUE(gm().isFinish);
  EXPECT_FLOAT_EQ(gm().currentVal, c.value);
  EXPECT_EQ(Shown("Balloon") == nullptr, c.pops);
  EXPECT_EQ(Shown("WinEffect") != nullptr, c.pops);
  EXPECT_EQ(Shown("Canvas/FailedPage") != nullptr, !c.pops);
  EXPECT_EQ(Haptic(HapticType::HeavyImpact), c.pops ? 1u : 0u);
  EXPECT_EQ(Played(eClipName::failed), 0) << "the fail page comes without its clip";
  const float stopped = gm().currentVal;
  engine.RunFrames(10);
  EXPECT_FLOAT_EQ(gm().currentVal, stopped) << "the needle stops with the press";
}

INSTANTIATE_TEST_SUITE_P(Values, BalloonWindow,
                         ::testing::Values(NeedleCase{0.0f, true, false}, NeedleCase{64.0f, false, false},
                                           NeedleCase{65.0f, false, true}, NeedleCase{92.0f, true, true},
                                           NeedleCase{120.0f, false, true}, NeedleCase{121.0f, true, false}));

TEST_F(BalloonLevel, APopLeavesByTheFixedSceneFiveSecondsLater) {
  PressAt(90.0f, false);
  EXPECT_NEAR(SecondsUntilShown("Canvas/ContinueButton"), 3.0, 0.1);
  // The 3 s wait for the button has already passed here, so the limit of 2.1 s covers the
  // remaining two of the five seconds.
  ASSERT_TRUE(RunUntilScene("ColorWithBabyScene", 2.1));
  EXPECT_EQ(StaticData::GetLevel(), 4) << "the fixed exit is the order's next level";
}

TEST_F(BalloonLevel, AMissOffersTheRetryThreeSecondsLater) {
  PressAt(30.0f, false);
  EXPECT_NEAR(SecondsUntilShown("Canvas/ContinueButton"), 3.0, 0.1);
  EXPECT_TRUE(gm().continueBtn->enabled());
  EXPECT_TRUE(gm().textContinue->enabled());
  // The retry reloads the same scene without the tap overlay and leaves the stored level at 3, so
  // a miss costs no progress.
  Tap("Canvas/ContinueButton");
  EXPECT_EQ(Active(), "BalloonPop");
  EXPECT_FALSE(Shown("Canvas/FailedPage"));
  EXPECT_FALSE(Shown("Canvas/TapToPlay"));
  EXPECT_EQ(StaticData::GetLevel(), 3);
  EXPECT_EQ(StaticData::GetLastScene(), "BalloonPop");
}

TEST_F(BalloonLevel, TheNeedleSwingsPerFrameBetweenItsEnds) {
  std::vector<float> values;
  for (int frame = 0; frame < 130; ++frame) {
    engine.Frame();
    values.push_back(gm().currentVal);
  }
  EXPECT_GE(*std::max_element(values.begin(), values.end()), 180.0f);
  // The first 70 samples are left out because the low values at the start would satisfy the check
  // without the needle ever having come back.
  EXPECT_LE(*std::min_element(values.begin() + 70, values.end()), 0.0f) << "back to the start and on again";
  EXPECT_FLOAT_EQ(values[1] - values[0], gm().needleSpeed);
}

// --- The milk ---

class MilkLevel : public ColliderSceneTest {
 protected:
  void SetUp() override {
    PlayAt(Around("PrepareMilk"), 3);
    Tap("Canvas/TapToPlay");  // the overlay shows on every entry here
  }
  PrepareMilk::GameManager& gm() { return *PrepareMilk::GameManager::instance; }
  PrepareMilk::HeaterSign& needle() { return *gm().heaterSign; }
  // A failed assertion in here returns only from this helper, so callers wrap it in
  // ASSERT_NO_FATAL_FAILURE to stop the test as well.
  void PourAndWarmUp() {
    Tap("MilkPack");
    ASSERT_TRUE(RunUntil([&] { return needle().startIt; }, 8.0));
  }
  // Holds the finger down until the needle stands at `angle`, then lets go.
  void ReleaseAt(float angle) {
    script->Press({540, 400});
    // The exact comparison works because the needle lands on whole angles. An angle that its steps
    // jump over would never match, and the wait would run out after 3 s with the finger still
    // down.
    ASSERT_TRUE(RunUntil([&] { return needle().angle() == angle; }, 3.0));
    Release();
  }
};

TEST_F(MilkLevel, ThePackPoursIntoTheBottleThenTheHeaterStarts) {
  EXPECT_TRUE(Shown("Canvas/Help1"));
  EXPECT_TRUE(gm().milkPackCollider->enabled());
  Tap("MilkPack");
  EXPECT_FALSE(Shown("Canvas/Help1"));
  EXPECT_TRUE(gm().milkPack->GetBool("In"));
  // Three sixtieths of a second of the one-second delay are already gone by the time this wait
  // begins.
  EXPECT_NEAR(SecondsUntilShown("MilkPack/Stream"), 1.0 - 3.0 / 60.0, 0.05);
  ASSERT_TRUE(RunUntil([&] { return !gm().milkPouring; }, 5.0));
  EXPECT_GE(gm().milkR->GetBlendShapeWeight(0), 100.0f);
  EXPECT_FLOAT_EQ(gm().milk->transform().localScale().y, 50.0f);
  EXPECT_FALSE(gm().milkPackCollider->enabled());
  EXPECT_FALSE(gm().milkPack->GetBool("In"));
  EXPECT_NEAR(SecondsUntilShown("Canvas/Help2"), 2.0, 0.05);
  EXPECT_TRUE(gm().milkBottle->GetBool("In"));
  EXPECT_TRUE(gm().animHeaterBlendShape->GetBool("In"));
  EXPECT_TRUE(needle().startIt);
  ASSERT_TRUE(RunUntil([&] { return !Shown("MilkPack/Stream"); }, 2.0)) << "the stream runs dry";
}

TEST_F(MilkLevel, APressWhileTheMilkRunsWarmsTheBottleOnce) {
  Tap("MilkPack");
  ASSERT_TRUE(RunUntil([&] { return gm().milkPouring; }, 2.0));
  engine.RunFrames(30);
  Tap("MilkPack");  // its pour would start after the milk is in
  ASSERT_TRUE(RunUntil([&] { return !gm().milkPouring; }, 5.0));
  // The wait is expected to fail, so it runs its full 3 s and would catch a second pour starting
  // at any point in them.
  EXPECT_FALSE(RunUntil([&] { return gm().milkPouring; }, 3.0)) << "the late press pours nothing more";
}

struct ReleaseCase {
  float angle;
  bool warm;
};

void PrintTo(const ReleaseCase& c, std::ostream* os) {
  *os << "released at " << c.angle;
}

class MilkRelease : public MilkLevel, public ::testing::WithParamInterface<ReleaseCase> {};

// The green runs from 27 to 67 with both ends included. A release outside it leaves the heater
// running, so the same attempt can go on to win at 40, while a release inside it stops the heater.
TEST_P(MilkRelease, OnlyAReleaseInsideTheGreenWins) {
  ASSERT_NO_FATAL_FAILURE(PourAndWarmUp());
  ReleaseAt(GetParam().angle);
  EXPECT_EQ(gm().isFinished, GetParam().warm);
  EXPECT_EQ(needle().startIt, !GetParam().warm);
  if (GetParam().warm) return;
  EXPECT_LT(needle().angle(), GetParam().angle) << "it sinks back";
  ReleaseAt(40.0f);
  EXPECT_TRUE(gm().isFinished) << "and can be raised again";
}

INSTANTIATE_TEST_SUITE_P(Angles, MilkRelease,
                         ::testing::Values(ReleaseCase{26.0f, false}, ReleaseCase{27.0f, true},
                                           ReleaseCase{67.0f, true}, ReleaseCase{68.0f, false}));

TEST_F(MilkLevel, AHeldFingerBouncesTheNeedleBetweenItsEnds) {
  ASSERT_NO_FATAL_FAILURE(PourAndWarmUp());
  script->Press({540, 400});
  float low = 1e9f, high = -1e9f;
  for (int frame = 0; frame < 240; ++frame) {
    engine.Frame();
    // The low end is recorded only after the first hundred frames, so the needle's rise from its
    // starting position does not count as a bounce. The high end can be taken from the whole run.
    if (frame > 100) low = std::min(low, needle().angle());
    high = std::max(high, needle().angle());
  }
  EXPECT_FLOAT_EQ(high, 80.0f);
  EXPECT_FLOAT_EQ(low, 1.0f);
  EXPECT_FALSE(gm().isFinished);
  EXPECT_FALSE(Shown("Canvas/Help2"));
}

TEST_F(MilkLevel, TheWinRunsOnceWhateverComesAfter) {
  ASSERT_NO_FATAL_FAILURE(PourAndWarmUp());
  ReleaseAt(40.0f);
  ASSERT_TRUE(gm().isFinished);
  const double won = engine::Time::timeAsDouble();
  EXPECT_FALSE(gm().animHeaterBlendShape->GetBool("In"));
  EXPECT_FALSE(gm().milkBottle->GetBool("In"));
  // Two repeats of the win are forced here, one by a direct call and one by restarting the heater
  // and releasing at 45, which is also in the green. Neither may add a second chain of waits, a
  // second clip or a second level.
  gm().GreenReached();
  needle().startIt = true;  // as a second run of the heater would
  ReleaseAt(45.0f);
  ASSERT_TRUE(RunUntilShown("Canvas/ContinueButton", 6.0));
  // The stages add up to 4.25 s from the first win. The second release happens within that time,
  // so a restarted chain would end late.
  EXPECT_NEAR(engine::Time::timeAsDouble() - won, 1.0 + 1.5 + 1.75, 0.05);
  EXPECT_TRUE(gm().bottleCap->enabled());
  EXPECT_EQ(Played(eClipName::confitee), 1);
  ASSERT_TRUE(RunUntilScene("After", 1.6));
  EXPECT_EQ(StaticData::GetLevel(), 4) << "one level on, not two";
}

TEST_F(MilkLevel, WithConfettiOffTheContinueButtonComesWithTheCap) {
  settings->disableConfitee = true;
  ASSERT_NO_FATAL_FAILURE(PourAndWarmUp());
  ReleaseAt(40.0f);
  // Without confetti the last 1.75 s stage drops out, which leaves 1.0 + 1.5 s.
  EXPECT_NEAR(SecondsUntilShown("Canvas/ContinueButton"), 2.5, 0.1);
  EXPECT_FALSE(Shown("FinishEffect"));
}

// --- The sleepy baby ---

class SleepLevel : public ColliderSceneTest {
 protected:
  void SetUp() override {
    PlayAt(Around("PutBabyToSleep"), 3);
    engine.Frame();
  }
  PutBabyToSleep::GameManager& gm() { return *PutBabyToSleep::GameManager::instance; }
  float Eyes() { return gm().babyEyeBlendShape->GetBlendShapeWeight(0); }
  // A sideways stroke of `pixels` per frame for `frames` frames, finger kept down.
  void Stroke(float pixels, int frames) {
    const engine::Vec2 from{300, 900};
    script->Press(from).Drag({from, from + engine::Vec2(pixels * static_cast<float>(frames), 0)}, frames);
    engine.RunFrames(frames + 1);
  }
};

struct StrokeCase {
  float pixelsPerFrame;
  bool closes;
};

void PrintTo(const StrokeCase& c, std::ostream* os) {
  *os << c.pixelsPerFrame << " px a frame";
}

class SleepStrokes : public SleepLevel, public ::testing::WithParamInterface<StrokeCase> {};

TEST_P(SleepStrokes, OnlyGentleStrokesCloseTheEyes) {
  ASSERT_TRUE(Shown("Canvas/HelpText"));
  Stroke(GetParam().pixelsPerFrame, 20);
  Release();
  if (!GetParam().closes) {
    EXPECT_EQ(Eyes(), 0.0f);
    EXPECT_TRUE(Shown("Canvas/HelpText"));
    return;
  }
  // Each counted frame closes the eyes by 1.5 whatever the speed of the stroke, so 20 frames give
  // 30 for both 1 and -2.4 pixels. The tolerance allows for about one frame more or less.
  EXPECT_NEAR(Eyes(), 20 * 1.5f, 1.6f);
  EXPECT_FALSE(Shown("Canvas/HelpText"));
  EXPECT_NEAR(gm().bar->fillAmount(), Eyes() / 100.0f, 1e-5);
}

// The axis reads pixels x 0.1; the range is 0.25 either way.
INSTANTIATE_TEST_SUITE_P(Speeds, SleepStrokes,
                         ::testing::Values(StrokeCase{0.0f, false}, StrokeCase{1.0f, true}, StrokeCase{-2.4f, true},
                                           StrokeCase{2.6f, false}, StrokeCase{-6.0f, false}));

TEST_F(SleepLevel, ShutEyesAndThreeQuietSecondsPutHerToSleepWhateverTheFingerDoes) {
  // Seventy frames at 1.5 each come to 105, a little over the 100 at which the eyes are shut. The
  // finger stays down afterwards, so the quiet time has to pass without a release.
  Stroke(1.5f, 70);
  ASSERT_GE(Eyes(), 100.0f);
  const float closedAt = gm().lastTimeEyeClosed;
  Stroke(1.5f, 60);  // no longer counted: the wait is not restarted
  EXPECT_FLOAT_EQ(gm().lastTimeEyeClosed, closedAt);
  ASSERT_TRUE(RunUntil([&] { return gm().isBabySlept; }, 3.0));
  EXPECT_NEAR(engine::Time::time() - closedAt, 3.0f, 0.05f);
  EXPECT_TRUE(Shown("FinishEffect"));
  EXPECT_EQ(Played(eClipName::confitee), 1);
  EXPECT_NEAR(SecondsUntilShown("Canvas/ContinueButton"), 1.5, 0.05);
  ASSERT_TRUE(RunUntilScene("After", 1.6));
}

TEST_F(SleepLevel, WithConfettiOffNothingPlaysAndTheContinueButtonStillComes) {
  settings->disableConfitee = true;
  Stroke(1.5f, 70);
  Release();
  ASSERT_TRUE(RunUntil([&] { return gm().isBabySlept; }, 3.5));
  EXPECT_FALSE(Shown("FinishEffect"));
  EXPECT_EQ(Played(eClipName::confitee), 0);
  EXPECT_NEAR(SecondsUntilShown("Canvas/ContinueButton"), 1.5, 0.05);
}

TEST_F(SleepLevel, TheJoystickTiltsTheCribWhichEasesBackUpright) {
  script->PressOn("Canvas/Controls/Joystick").Drag({{540, 320}, {790, 320}}, 10);
  engine.RunFrames(12);
  const float h = gm().virtualJoysticlk->HorizontalValue();
  ASSERT_NE(h, 0.0f);
  // Adding 360 before the remainder turns a negative tilt into the engine's 0 to 360 range, for
  // example -20 into 340.
  EXPECT_NEAR(gm().crip->localEulerAngles().z, std::fmod(h * gm().rotationVal + 360.0f, 360.0f), 0.01f);
  Release();
  engine.RunFrames(10);
  // Twelve steps of 0.03 take 0.36 off the reading, and the result stops at zero. The tolerance is
  // just over one step, so being a frame early or late does not matter.
  EXPECT_NEAR(gm().clamSpeed, std::max(0.0f, h - 12 * 0.03f), 0.031f);
  engine.RunFrames(60);
  EXPECT_FLOAT_EQ(gm().clamSpeed, 0.0f);
  // Shifting by 180 and back makes angles on either side of upright compare as small numbers:
  // 359.99 becomes -0.01 instead of looking like a full turn away.
  EXPECT_NEAR(std::fmod(gm().crip->localEulerAngles().z + 180.0f, 360.0f) - 180.0f, 0.0f, 0.01f);
}

}  // namespace
}  // namespace storytest
