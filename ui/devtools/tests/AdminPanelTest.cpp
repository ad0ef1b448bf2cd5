/*
 * Drives the developer panel through simulated logins, taps and frames, then checks what the scene
 * holds. Login decides whether a controller exists, the toggle button whether the panel's Parent
 * object is active, and the tab toggles which page is active. Text is read back only after Frames
 * has let the UI catch up. The last test needs no login: it calls the formatting functions
 * directly with just an engine alive.
 */
#include <gmock/gmock.h>

#include "core/platform/KivoPlatform.h"
#include "platform/render/Camera.h"
#include "ui/devtools/AdminPanel.h"
#include "ui/devtools/AdminPanelPages.h"
#include "ui/devtools/tests/AdminPanelFixture.h"

namespace {

using devtest::AdminPanel;
using devtest::Rows;

TEST_F(AdminPanel, OnlyAPlayerTheBackendAllowsHasThePanel) {
  Login(false);
  EXPECT_EQ(kivo::AdminPanelController::Instance(), nullptr);
  EXPECT_TRUE(log.Contains("[AdminPanel] Debug Mode false"));

  // Logging in twice with permission must leave a single controller, so a repeated login may not
  // build a second panel over the first.
  Login(true);
  Login(true);
  ASSERT_NE(kivo::AdminPanelController::Instance(), nullptr);
  EXPECT_EQ(engine::FindObjectsOfType<kivo::AdminPanelController>(true).size(), 1u);

  Login(false);
  EXPECT_EQ(kivo::AdminPanelController::Instance(), nullptr);
  EXPECT_TRUE(engine::FindObjectsOfType<kivo::AdminPanelController>(true).empty());
  // Its pages, never shown, let go of what they listened to.
  engine::Log::Warning("the panel is gone");
  // The warning and this event go to the sources that the Log and Events pages follow. Nothing is
  // asserted afterwards: a callback still bound to a destroyed page would run during these calls
  // or the two frames after them.
  kivo::KivoPlatform::TrackAnalyticsEvent("AfterThePanel", std::nullopt);
  Frames(2);
}

TEST_F(AdminPanel, TheButtonShowsThePanelWithItsFirstTabAndTheCounterShowsTheFrameTime) {
  Login(true);
  ASSERT_EQ(engine::ScriptedInput::FindActive("AdminPanelCanvas/Parent"), nullptr) << "starts hidden";
  input->TapOn("AdminPanelCanvas/ToggleButton");
  Frames(2);
  ASSERT_NE(engine::ScriptedInput::FindActive("AdminPanelCanvas/Parent"), nullptr);
  auto* tabs = engine::FindObjectsOfType<kivo::TabsController>().at(0);
  EXPECT_TRUE(tabs->Initialized()) << "the framework had started";
  ASSERT_NE(tabs->Page("Profile"), nullptr);
  EXPECT_TRUE(tabs->Page("Profile")->activeInHierarchy());
  EXPECT_EQ(TextOf("AdminPanelCanvas/Parent/TabStrip/TabButton/Label"), "Profile");
  EXPECT_THAT(TextOf("AdminPanelCanvas/Parent/Pages/ProfilePage/DeviceInfo"),
              ::testing::HasSubstr("IsLimitAdTrackingEnabled:False\nAdjust IAP Token:"));

  Frames(200);  // the smoothing settles on the 20 ms frames
  // A 20 ms frame gives 1 / 0.02 = 50 fps.
  EXPECT_EQ(TextOf("AdminPanelCanvas/FPSCounter/Label"), "20.0 ms (50 fps)");
  EXPECT_THAT(TextOf("AdminPanelCanvas/Parent/Pages/ProfilePage/MemoryUsage"),
              ::testing::StartsWith("Time:20ms, fps:50\n"));

  input->TapOn("AdminPanelCanvas/FPSCounter/Label");
  Frames(2);
  // Tapping the counter switches off its Text component but leaves the object active. The lookup
  // therefore still succeeds, and enabled() is the thing to check rather than a null result.
  auto* label = engine::ScriptedInput::FindActive("AdminPanelCanvas/FPSCounter/Label")->GetComponent<engine::Text>();
  EXPECT_FALSE(label->enabled());

  input->TapOn("AdminPanelCanvas/ToggleButton");
  Frames(2);
  EXPECT_EQ(engine::ScriptedInput::FindActive("AdminPanelCanvas/Parent"), nullptr);
}

TEST_F(AdminPanel, TabsSwitchPagesAndThePagesListWhatHappened) {
  Login(true);
  input->TapOn("AdminPanelCanvas/ToggleButton");
  Frames(2);
  auto& tabs = *engine::FindObjectsOfType<kivo::TabsController>().at(0);
  ASSERT_NE(tabs.Page("Log"), nullptr);
  EXPECT_FALSE(tabs.Page("Log")->activeInHierarchy());

  // These entries are produced while the Log and Ad Networks pages are hidden; both pages must
  // still list them later.
  engine::Log::Warning("Level three started");
  engine::Log::Info("tap on the door");
  ads->CallbackBannerAdImpression("NetA", "p", 0.1, "unit", 1);
  ads->CallbackRewardedAdImpression("coins", "NetA", "p", 0.1, "unit", 1);
  ads->CallbackInterstitialAdImpression("ctx", "NetB", "p", 0.1, "unit", 1);
  Frames(3);

  auto buttons = engine::FindObjectsOfType<kivo::TabButtonElement>();
  std::vector<std::string> names;
  for (auto* button : buttons) names.push_back(button->tabName());
  ASSERT_THAT(names, ::testing::ElementsAre("Profile", "Log", "Events", "Init Steps", "Remote Config", "Ad Networks"));
  // Index 1 is the Log tab because the assertion above has fixed the order. Switching its toggle
  // on must also hide the Profile page.
  buttons[1]->toggle()->SetIsOn(true);
  Frames(1);
  EXPECT_FALSE(tabs.Page("Profile")->activeInHierarchy());
  EXPECT_TRUE(tabs.Page("Log")->activeInHierarchy());
  EXPECT_THAT(Rows(tabs, "Log", true),
              ::testing::IsSupersetOf({"<color=yellow>Warning: </color>\nLevel three started\n",
                                       "<color=green>Log: </color>\ntap on the door\n"}));
  auto* logPage = tabs.Page("Log")->GetComponent<kivo::LogPageElement>();
  // The upper-case filter has to match "Level", so the search ignores case. Checking for "evel"
  // accepts a row with either form of the first letter.
  logPage->OnSearchFilterEditEnd("LEVEL");
  EXPECT_THAT(Rows(tabs, "Log", true), ::testing::Each(::testing::HasSubstr("evel")));
  EXPECT_THAT(Rows(tabs, "Log", true), ::testing::Contains(::testing::HasSubstr("Level three started")));
  logPage->OnSearchFilterEditEnd("");
  EXPECT_THAT(Rows(tabs, "Log", true), ::testing::Contains(::testing::HasSubstr("tap on the door")));

  // Three impressions were reported but two rows are expected: the rewarded one from NetA adds no
  // row of its own.
  EXPECT_THAT(Rows(tabs, "Ad Networks", false), ::testing::ElementsAre("    NetA Banner", "    NetB Interstitial"));
}

TEST(AdminPanelTexts, FrameTimesAndMemoryReadAsTheDeveloperExpects) {
  engine::Engine device;  // the device figures live with the engine
  struct Case {
    float deltaTime;
    const char* counter;
    const char* profile;
  };
  // The two formats differ in rounding: the counter keeps one decimal ("20.0"), while the profile
  // drops a trailing zero ("20"). At 1/60 s both show 16.7 ms. A zero frame time must read as 0
  // fps instead of dividing by zero.
  for (const auto& c : {Case{0.02f, "20.0 ms (50 fps)", "Time:20ms, fps:50\n"},
                        Case{1.0f / 60.0f, "16.7 ms (60 fps)", "Time:16.7ms, fps:60\n"},
                        Case{0.0f, "0.0 ms (0 fps)", "Time:0ms, fps:0\n"}}) {
    EXPECT_EQ(kivo::FPSCounter::Format(c.deltaTime), c.counter);
    EXPECT_THAT(kivo::ProfilePageElement::Profiling(c.deltaTime), ::testing::StartsWith(c.profile));
  }
  // The memory figures have to agree with each other: 256 reserved minus 188 allocated leaves 68
  // unused.
  EXPECT_THAT(kivo::ProfilePageElement::Profiling(0.02f),
              ::testing::EndsWith("GPU memory:2048, System Memory:3751\nTotalAllocatedMemory : 188mb\n"
                                  "TotalReservedMemory : 256mb\nTotalUnusedReservedMemory : 68mb"));
}

}  // namespace
