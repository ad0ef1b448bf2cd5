/*
 * Checks how the quality level follows the measured frame rate, using a clock whose step the test
 * sets. Start declares the settings, boots, begins listening and runs the initializer; after
 * consent, a test plays a five-second warm-up and then ten-second intervals at chosen rates. The
 * results are read from the tracking events in heard, the current and saved quality level, and
 * whether the settings component still exists, its absence meaning that measuring has ended.
 */
#include <gmock/gmock.h>

#include <cmath>

#include "platform/engine/Time.h"
#include "platform/render/QualitySettings.h"
#include "ui/devtools/AdaptiveQualitySettings.h"
#include "ui/devtools/tests/DevToolsFixture.h"

namespace {

using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

class AdaptiveQuality : public devtest::DevToolsFixture {
 protected:
  void SetUp() override {
    auto fixed = std::make_unique<engine::FixedStepClock>(1.0 / 60.0);
    // The engine takes ownership of the clock on the next line; this raw pointer stays behind so
    // that RunAt can change the step.
    step = fixed.get();
    engine->SetClock(std::move(fixed));
    engine::QualitySettings::SetNames({"L0", "L1", "L2", "L3", "L4", "L5"});
    DeclareInt("lowerFPSLimit", 20);
    DeclareInt("upperFPSLimit", 50);
  }

  void Start(int initialLevel) {
    // The level is declared before Boot, and listening begins before the initializer runs, so
    // events it raises would be heard too.
    DeclareInt("initialQualityLevel", initialLevel);
    Boot();
    Listen(kivo::GameEventType::OnCustomTrackingEvent);
    kivo::KivoAutoQualityInitializer::Init();
    Frames(2);
  }
  // Returns null once no settings component is left, which the tests use as the sign that
  // measuring is over.
  kivo::AdaptiveQualitySettings* Keeper() {
    auto all = engine::FindObjectsOfType<kivo::AdaptiveQualitySettings>();
    return all.empty() ? nullptr : all.front();
  }
  void ApplyConsent() {
    consent->ConsentApplied().Raise(kivo::ConsentChangeReason{}, kivo::ConsentApplicability{}, true, true);
  }
  // Game seconds at a steady frame rate.
  void RunAt(double fps, double seconds) {
    step->SetStep(1.0 / fps);
    // Ten seconds at 16 fps become 160 frames of 1/16 second. The rates 16, 32 and 64 have steps
    // that binary floating point holds exactly.
    Frames(static_cast<int>(std::lround(seconds * fps)));
  }
  // The warm-up, then one interval per rate.
  void Intervals(std::initializer_list<double> rates) {
    RunAt(32, 5.0);
    for (double fps : rates) RunAt(fps, 10.0);
    // Two more frames carry the run past the exact end of the last interval.
    Frames(2);
  }

  engine::FixedStepClock* step = nullptr;
};

struct QualityCase {
  const char* title;
  int initialLevel;
  std::vector<double> rates;  // one per interval
  std::vector<std::string> events;
  // Expected both as the active level and as the saved one.
  int finalLevel;
};

// The order of the steps matters in the cases below. From L3, the rates 16, 64, 16 lead to L2, L3,
// L2 and end as flickering; from L1, the rates 64, 16, 64, 64 lead to L2, L1, L2, L3 and measuring
// goes on until the rate settles.
class QualitySteps : public AdaptiveQuality, public ::testing::WithParamInterface<QualityCase> {};

TEST_P(QualitySteps, FollowTheMeasuredRateUntilItStops) {
  const auto& c = GetParam();
  Start(c.initialLevel);
  // Six names make L5 the highest level, so a declared 9 has to start at 5.
  ASSERT_EQ(engine::QualitySettings::GetQualityLevel(), std::min(c.initialLevel, 5));
  ApplyConsent();
  RunAt(32, 5.0);
  for (double fps : c.rates) RunAt(fps, 10.0);
  Frames(2);
  // Compares order and number as well, so an extra or missing event fails the case.
  EXPECT_THAT(heard, ElementsAreArray(c.events));
  EXPECT_EQ(Keeper(), nullptr);
  EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), c.finalLevel);
  // The default of -1 is no valid level, so a value that was never saved cannot pass for L0.
  EXPECT_EQ(engine::PlayerPrefs::GetInt("QualityLevel", -1), c.finalLevel);
}

// An event is heard as one comma-separated string: its name, then keys and values in turn. The
// first average belongs to the first interval and the current one to the last measured.
const std::string kStable = "Quality_Stable,First_Average_FPS,";
const std::string kSettled = "Reason,Framerate is stable for 3 iterations";

// Limits 20 and 50: 16 fps is slow, 32 within, 64 fast.
INSTANTIATE_TEST_SUITE_P(
    Rates, QualitySteps,
    ::testing::Values(
        QualityCase{"SlowStepsDownThenSettles",
                    3,
                    {16, 32, 32, 32, 32, 32},
                    {"Quality_Decreased,Average_FPS_Before_Adjustment,16,From,L3,To,L2",
                     kStable + "16,Current_Average_FPS,32,Current_Quality,L2," + kSettled},
                    2},
        QualityCase{"FourStableIntervalsStop",
                    2,
                    {32, 32, 32, 32},
                    {kStable + "32,Current_Average_FPS,32,Current_Quality,L2," + kSettled},
                    2},
        QualityCase{"DownUpDownIsFlickering",
                    3,
                    {16, 64, 16},
                    {"Quality_Decreased,Average_FPS_Before_Adjustment,16,From,L3,To,L2",
                     "Quality_Increased,Average_FPS_Before_Adjustment,64,From,L2,To,L3",
                     "Quality_Decreased,Average_FPS_Before_Adjustment,16,From,L3,To,L2",
                     kStable + "16,Current_Average_FPS,16,Current_Quality,L2,Reason,Flickering(switching between "
                               "two quality settings)"},
                    2},
        QualityCase{"UpDownUpUpIsNoFlickering",
                    1,
                    {64, 16, 64, 64, 32, 32, 32, 32, 32, 32, 32, 32},
                    {"Quality_Increased,Average_FPS_Before_Adjustment,64,From,L1,To,L2",
                     "Quality_Decreased,Average_FPS_Before_Adjustment,16,From,L2,To,L1",
                     "Quality_Increased,Average_FPS_Before_Adjustment,64,From,L1,To,L2",
                     "Quality_Increased,Average_FPS_Before_Adjustment,64,From,L2,To,L3",
                     kStable + "64,Current_Average_FPS,32,Current_Quality,L3," + kSettled},
                    3},
        QualityCase{"SlowAtTheLowestChangesNothing",
                    0,
                    {16},
                    {kStable + "16,Current_Average_FPS,16,Current_Quality,L0,Reason,Quality already at lowest"},
                    0},
        QualityCase{"FastAtTheHighestChangesNothing",
                    9,
                    {64},
                    {kStable + "64,Current_Average_FPS,64,Current_Quality,L5,Reason,Quality already at highest"},
                    5}),
    [](const auto& param) { return std::string(param.param.title); });

TEST_F(AdaptiveQuality, ANextRunStartsFromTheSavedLevel) {
  engine::PlayerPrefs::SetStore(prefs);
  // The level is saved before Start because Start runs the initializer; the stored 1 must win over
  // the declared 4.
  prefs->SetInt("QualityLevel", 1);
  Start(4);
  EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 1);
}

TEST_F(AdaptiveQuality, AStoppedClockGivesNoFrameRateAndConsentTwiceMeasuresOnce) {
  Start(2);
  ApplyConsent();
  ApplyConsent();
  // Thirty frames pass without any game time, so a rate computed as frames over elapsed time would
  // divide by zero.
  engine::Time::SetTimeScale(0.0f);
  Frames(30);
  engine::Time::SetTimeScale(1.0f);
  ASSERT_NE(Keeper(), nullptr);
  EXPECT_TRUE(std::isfinite(Keeper()->CurrentAverageFps()));
  Intervals({32, 32, 32});
  EXPECT_THAT(heard, IsEmpty()) << "a second loop would count each interval twice";
  // Three steady intervals raise nothing; this fourth one brings the single event and ends the
  // measuring.
  RunAt(32, 10.0);
  Frames(2);
  EXPECT_EQ(heard.size(), 1u);
  EXPECT_EQ(Keeper(), nullptr);
}

}  // namespace
