// The template's small components: the segmented bar, the growing grid, the in-level rewarded button,
// the icon offset of a held button, the rate-us store link and the vibration bridge.
#include <gmock/gmock.h>

#include "platform/engine/Application.h"
#include "platform/services/NativeBridge.h"
#include "platform/ui/Canvas.h"
#include "ui/KivoVibration.h"
#include "ui/UIIngameRewardedAdButton.h"
#include "ui/UILevelProgressSegmented.h"
#include "ui/UISmallComponents.h"
#include "ui/VerticalGrowingGrid.h"
#include "ui/tests/ScreenFixture.h"

namespace {

using ::testing::ElementsAre;
using ::testing::FloatNear;

// Each test calls Boot before anything else, because Ui creates its objects through the fixture's
// live engine.
class SmallComponentsTest : public uitest::ScreenFixture {
 protected:
  // Without a parent, the object goes under a new root named Canvas that carries a
  // GraphicRaycaster, so tests can tap it by a path such as Canvas/SkipButton. Each parentless
  // call makes another Canvas, so a second one in the same test would make that path ambiguous.
  engine::GameObject& Ui(const char* name, engine::Vec2 size, engine::GameObject* parent = nullptr) {
    if (!parent) {
      parent = &engine->CreateObject("Canvas");
      engine::RequireRectTransform(*parent);
      parent->AddComponent<engine::Canvas>();
      parent->AddComponent<engine::GraphicRaycaster>();
    }
    auto& object = engine->CreateObject(name, parent);
    auto& rect = engine::RequireRectTransform(object);
    rect.SetSizeDelta(size);
    return object;
  }
};

TEST_F(SmallComponentsTest, ASegmentedBarFillsByItsSegmentsAndPlacesItsSeparators) {
  Boot();
  auto& bar = Ui("Bar", {400.0f, 40.0f});
  auto& separators = Ui("Separators", {400.0f, 40.0f}, &bar);
  auto& separatorTemplate = Ui("Separator", {4.0f, 40.0f}, &bar);
  // The template sits under the bar, not in the separator container, so it is not among the
  // children measured below.
  separatorTemplate.SetActive(false);
  auto& fg = Ui("FG", {400.0f, 40.0f}, &bar).AddComponent<engine::Image>();
  auto& bg = Ui("BG", {400.0f, 40.0f}, &bar).AddComponent<engine::Image>();
  auto& segmented = bar.AddComponent<kivo::UILevelProgressSegmented>();
  segmented.seperatorPrefab = &separatorTemplate;
  segmented.seperatorContainer = &separators;
  segmented.progressImage = &fg;
  segmented.nextProgressImage = &bg;
  // Four segments need separators at the inner boundaries only: 400 / 4 = 100 units apart, so at
  // 100, 200 and 300. The prefab and container must be assigned before this call.
  segmented.Setup(4);
  std::vector<float> xs;
  for (auto* s : separators.children())
    xs.push_back(dynamic_cast<engine::RectTransform&>(s->transform()).anchoredPosition().x);
  EXPECT_THAT(xs, ElementsAre(100.0f, 200.0f, 300.0f));
  // The fill does not start at zero: it runs from 0.166 over a span of 0.668, so one segment of
  // four gives 0.166 + 0.668 / 4 = 0.333.
  segmented.SetProgressFG(1);
  EXPECT_THAT(fg.fillAmount(), FloatNear(0.333f, 1e-3f));
  // The background keeps its own count, apart from the foreground's. Two steps make 2 of 4
  // segments, which is 0.5.
  segmented.IncrementSegmentBG();
  segmented.IncrementSegmentBG();
  EXPECT_THAT(bg.fillAmount(), FloatNear(0.166f + 0.668f / 2.0f, 1e-4f));
  // Both images go to a full 1.0 here, past the 0.834 that four segments would give on the same
  // ramp.
  segmented.FillAllSegments();
  EXPECT_FLOAT_EQ(fg.fillAmount(), 1.0f);
  EXPECT_FLOAT_EQ(bg.fillAmount(), 1.0f);
}

TEST_F(SmallComponentsTest, AGrowingGridMakesSquareCellsAndGrowsByRows) {
  Boot();
  auto& gridObject = Ui("Grid", {330.0f, 10.0f});
  auto& grid = gridObject.AddComponent<kivo::VerticalGrowingGrid>();
  grid.SetSpacing({15.0f, 15.0f});
  auto* rect = dynamic_cast<engine::RectTransform*>(&gridObject.transform());
  struct Case {
    int children;
    float height;
  };
  // A width of 330 holds three cells and two gaps: 3 * 100 + 2 * 15. Four children take two rows
  // (2 * 100 + 15 = 215), seven take three (330), and an empty grid collapses to 0. Cells stay
  // from case to case and are only topped up, so the counts must rise.
  for (const auto& c : std::vector<Case>{{0, 0.0f}, {3, 100.0f}, {4, 215.0f}, {7, 330.0f}}) {
    while (static_cast<int>(gridObject.children().size()) < c.children) Ui("Cell", {10.0f, 10.0f}, &gridObject);
    grid.LayoutNow();
    EXPECT_FLOAT_EQ(rect->rect().height(), c.height) << c.children;
  }
  EXPECT_EQ(grid.cellSize(), engine::Vec2(100.0f, 100.0f));
}

TEST_F(SmallComponentsTest, TheInLevelRewardedButtonAsksOnceAndSkipsOnlyOnItsOwnAd) {
  Boot();
  auto& buttonObject = Ui("SkipButton", {200.0f, 100.0f});
  buttonObject.AddComponent<engine::Image>();
  auto& button = buttonObject.AddComponent<engine::Button>();
  auto& rewarded = buttonObject.AddComponent<kivo::UIIngameRewardedAdButton>();
  button.onClick.AddListener([&] { rewarded.OnRewardedAdButtonClicked(); });
  states->SetCurrentState(kivo::GameState::CoreGame);
  // The second tap comes while the first ad is still open, so it must not request another.
  Tap("Canvas/SkipButton");
  Tap("Canvas/SkipButton");
  EXPECT_THAT(scripted->shownRewarded, ElementsAre("SkipLevel"));

  ads->CallbackRewardedAdRewarded("ExtraLife", "unit");  // another screen's ad: not this button's wait
  ads->CallbackRewardedAdFinished("ExtraLife", "unit");
  Frames(2);
  EXPECT_TRUE(rewarded.waitingForDismissal);
  // Closing the button's own ad with a reward ends the wait and moves the game to victory, which
  // is the skip. The outcome is read two frames after the close.
  scripted->CloseRewarded(true);
  Frames(2);
  EXPECT_EQ(states->GetCurrentState(), kivo::GameState::GameOverVictory);
  EXPECT_FALSE(rewarded.waitingForDismissal);

  // Closed early: no skip, and the next press asks again.
  states->SetCurrentState(kivo::GameState::CoreGame);
  Tap("Canvas/SkipButton");
  scripted->CloseRewarded(false);
  Frames(2);
  EXPECT_EQ(states->GetCurrentState(), kivo::GameState::CoreGame);
  // The list is not cleared in between, so 2 means one request from each half of the test.
  EXPECT_EQ(scripted->shownRewarded.size(), 2u);
}

TEST_F(SmallComponentsTest, AHeldButtonOffsetsItsIconUntilReleased) {
  Boot();
  auto& buttonObject = Ui("Play", {300.0f, 120.0f});
  buttonObject.AddComponent<engine::Image>();
  auto& icon = Ui("Icon", {50.0f, 50.0f}, &buttonObject).AddComponent<engine::Image>();
  icon.SetRaycastTarget(false);
  auto& offset = buttonObject.AddComponent<kivo::UIButtonIconPosition>();
  offset.iconImage = &icon;
  offset.anchoredPositionNormal = {0.0f, 10.0f};
  offset.anchoredPositionPressed = {0.0f, -10.0f};
  Frames(1);
  auto& iconRect = dynamic_cast<engine::RectTransform&>(icon.transform());
  // The press is held until Release, so the shifted position can be read in between. A full tap
  // would have put the icon back.
  input->PressOn("Canvas/Play");
  Frames(2);
  EXPECT_EQ(iconRect.anchoredPosition(), engine::Vec2(0.0f, -10.0f));
  input->Release();
  Frames(2);
  EXPECT_EQ(iconRect.anchoredPosition(), engine::Vec2(0.0f, 10.0f));
}

TEST_F(SmallComponentsTest, RateUsOpensTheStorePageAndVibrationReachesTheNativeLibrary) {
  Boot();
  std::vector<std::string> opened;
  // The event is static and the listener writes to a local vector, so the key is kept to remove
  // the listener before that vector goes away.
  auto key = engine::Application::urlOpened().Add([&](const std::string& url) { opened.push_back(url); });
  engine->CreateObject("RateUs").AddComponent<kivo::UIRateUsPopup>().OnRateUsAccepted();
  engine::Application::urlOpened().Remove(key);
  EXPECT_THAT(opened, ElementsAre("market://details?id=" + engine::Application::identifier()));

  // Stands in for the native library and records the first argument of VibrateDevice. That
  // argument must be an int64_t, or std::get throws; other methods return an empty value.
  struct Vibrator : services::NativeObject {
    explicit Vibrator(std::vector<int64_t>& log) : NativeObject("vibration"), calls(log) {}
    services::NativeValue Call(std::string_view method, const std::vector<services::NativeValue>& args) override {
      if (method == "VibrateDevice") calls.push_back(std::get<int64_t>(args.at(0)));
      return {};
    }
    std::vector<int64_t>& calls;
  };
  services::NativeBridge::Reset();
  kivo::KivoAndroidBridge::Reset();
  kivo::KivoVibration::Vibrate(40);  // no library on this device: nothing happens
  EXPECT_TRUE(log.Contains("[Vibration] No vibration"));
  std::vector<int64_t> vibrations;
  // Registering after the failed call is enough, with no reset in between, so the earlier miss
  // must not be remembered. The factory refers to the local vector, hence the two resets at the
  // end.
  services::NativeBridge::Current().RegisterClass(
      kivo::KivoVibration::VIBRATION_CLASS,
      [&](const std::vector<services::NativeValue>&) { return std::make_shared<Vibrator>(vibrations); });
  kivo::KivoVibration::VibrateSoft();
  kivo::KivoVibration::VibrateHard();
  EXPECT_THAT(vibrations, ElementsAre(100, 500));
  kivo::KivoAndroidBridge::Reset();
  services::NativeBridge::Reset();
}

}  // namespace
