#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "kit/ColoringHelper.h"
#include "kit/paint/DBW_Paintable.h"
#include "levels/skill/ColoringWall/GameManager.h"
#include "levels/tests/ColliderSceneFixture.h"

namespace storytest {
namespace {

constexpr int kLevel = 3;

std::vector<std::string> OrderOf(const std::string& scene) {
  return {"MirrorScene", "MirrorScene", "Before", scene, "Next", "Later"};
}

// The painting levels, with looping sources for the extinguisher's clip.
class PaintLevel : public ColliderSceneTest {
 protected:
  PaintLevel() {
    auto& o = engine.CreateObject("Loops", &kivo::SoundManager::instance->gameObject());
    for (int i = 0; i < 2; ++i) {
      auto& source = engine.CreateObject("Loop", &o).AddComponent<engine::AudioSource>();
      source.SetPlayOnAwake(false);
      kivo::SoundManager::instance->audioSFXLoop.emplace_back(&source);
    }
  }
  void Start(const std::string& scene) {
    PlayAt(OrderOf(scene), kLevel);
    engine.Frame();
  }
  bool RunUntilScriptDone(double seconds = 10.0) {
    return RunUntil([&] { return script->done(); }, seconds);
  }
  // The finger lifts: what is left of the script is dropped.
  void LiftFinger() {
    script = std::make_shared<engine::ScriptedInput>();
    engine::InputSystem::Current().SetSource(script);
    engine.Frame();
  }
  // The first step of the scene's own play-through that holds `kind` ("stroke", "hold").
  void PlayStep(const std::string& scene, const std::string& kind, size_t nth = 0) {
    const engine::Json& steps = (*engine::AssetDatabase::Current().SceneDocument(scene))["autoplay"];
    for (const engine::Json& s : steps) {
      if (!s.contains(kind) || nth-- > 0) continue;
      std::string error;
      ASSERT_TRUE(app::Autoplayer::AddSteps(*script, engine::Json::array({s}), error)) << error;
      return;
    }
    FAIL() << scene << " has no " << kind << " step";
  }
  // The share of the paintable's first texture that the tool has painted over.
  static float PaintedShare(const engine::GameObject* surface) {
    const auto* paintable = surface ? surface->GetComponent<kivo::DBW_Paintable>() : nullptr;
    if (!paintable || paintable->Textures.empty() || !paintable->Textures[0].Painter()) return 0.0f;
    const engine::Texture2D& canvas = *paintable->Textures[0].Painter()->Canvas;
    const engine::Color before = paintable->Textures[0].CreateColor;
    int painted = 0;
    for (int y = 0; y < canvas.height(); ++y)
      for (int x = 0; x < canvas.width(); ++x) {
        const engine::Color c = canvas.GetPixel(x, y);
        painted += std::abs(c.r - before.r) + std::abs(c.g - before.g) + std::abs(c.b - before.b) > 0.05f ? 1 : 0;
      }
    return static_cast<float>(painted) / static_cast<float>(canvas.width() * canvas.height());
  }
  static kivo::ColoringHelper& counter() { return *kivo::ColoringHelper::instance; }
  bool LoopPlaying() {
    for (const auto& source : kivo::SoundManager::instance->audioSFXLoop)
      if (source->isPlaying()) return true;
    return false;
  }
};

// --- Every level of the group from its file, under the autoplayer ---

struct PlayCase {
  std::string scene;
  bool firstOfRun;
};

void PrintTo(const PlayCase& c, std::ostream* os) {
  *os << c.scene << (c.firstOfRun ? " first of the run" : " later");
}

class PaintLevelPlayThrough : public PaintLevel, public ::testing::WithParamInterface<PlayCase> {};

TEST_P(PaintLevelPlayThrough, PlaysFromItsFileToItsAdvance) {
  const auto& [scene, firstOfRun] = GetParam();
  UseOrder(OrderOf(scene));
  Saved(kLevel, scene);
  StaticData::isStarted = !firstOfRun;
  Boot(scene);
  Autoplay(scene);
  ASSERT_TRUE(RunUntil([&] { return engine.loadPending() || Active() != scene; }, 40.0)) << log.Joined();
  engine.Frame();
  EXPECT_EQ(Active(), "Next");
  EXPECT_EQ(StaticData::GetLevel(), kLevel + 1);
  EXPECT_EQ(Complaints(firstOfRun), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Levels, PaintLevelPlayThrough,
                         ::testing::Values(PlayCase{"ColoringWall", false}, PlayCase{"ColoringWall", true}),
                         [](const ::testing::TestParamInfo<PlayCase>& p) {
                           return p.param.scene + (p.param.firstOfRun ? "_FirstOfRun" : "_Later");
                         });

// --- The wall ---

class WallLevel : public PaintLevel {
 protected:
  ColoringWall::GameManager& gm() { return *ColoringWall::GameManager::instance; }
  engine::GameObject* wall() { return gm().colorObj[static_cast<size_t>(shownWall())].get(); }
  int shownWall() {
    for (size_t i = 0; i < gm().colorObj.size(); ++i)
      if (gm().colorObj[i]->activeSelf()) return static_cast<int>(i);
    return -1;
  }
  void PaintTheWall() {
    PlayStep("ColoringWall", "stroke");
    ASSERT_TRUE(RunUntil([&] { return gm().isFinishedCalled; }, 8.0)) << "fill " << counter().currentTotalXValues;
    LiftFinger();
  }
  float PaintLayerAlpha() { return wall()->GetComponent<engine::Renderer>()->materials()[1]->GetColor("_Color").a; }
};

TEST_F(WallLevel, AStrokeWithTheFingerDownPaintsTheWallUntilTheCounterCompletesIt) {
  Start("ColoringWall");
  ASSERT_TRUE(Shown("Canvas/SwipeHelp"));
  EXPECT_TRUE(gm().gameObject().GetComponent<ColoringWall::DragManager>()->enabled());
  EXPECT_FALSE(gm().brushScript->activeSelf()) << "no paint without a finger";
  PaintTheWall();
  EXPECT_GT(counter().currentTotalXValues, counter().percentageToComplete);
  EXPECT_FLOAT_EQ(gm().bar ? gm().bar->fillAmount() : counter().fillBar->fillAmount(), counter().currentTotalXValues);
  EXPECT_GT(PaintedShare(wall()), 0.3f) << "the brush lays the chosen colour on the old paint";
  EXPECT_FALSE(Shown("Canvas/SwipeHelp"));
  EXPECT_FALSE(gm().brushScript->activeSelf()) << "the brush stops painting once the finger lifts";
  EXPECT_TRUE(Shown("FinishEffect"));
  EXPECT_TRUE(Shown("Canvas/DoneButton"));
  EXPECT_EQ(PaintLayerAlpha(), 1.0f);

  // Further reports change nothing; Done lays the finished colour over the whole wall.
  gm().gameObject().SendMessage("IsColoringCompleted");
  Tap("Canvas/DoneButton");
  EXPECT_EQ(PaintLayerAlpha(), 0.0f);
  EXPECT_TRUE(Shown("Canvas/ContinueButton"));
  engine.RunSeconds(1.9);
  EXPECT_EQ(Active(), "ColoringWall");
  ASSERT_TRUE(RunUntilScene("Next", 0.3));
  EXPECT_EQ(StaticData::GetLevel(), kLevel + 1);
}

struct ColourCase {
  int saved;
  int shown;
  bool warned;
};

class WallColour : public WallLevel, public ::testing::WithParamInterface<ColourCase> {};

TEST_P(WallColour, TheSavedColourPicksTheWallAndTheBrushOrFallsBackToTheFirst) {
  const ColourCase& c = GetParam();
  StaticData::SetPaintedColor(c.saved);
  Start("ColoringWall");
  EXPECT_EQ(shownWall(), c.shown);
  for (size_t i = 0; i < gm().colorObj.size(); ++i)
    EXPECT_EQ(gm().colorObj[i]->activeSelf(), static_cast<int>(i) == c.shown) << i;
  EXPECT_EQ(gm().brushRenderer->sharedMaterial(), gm().brushMaterial[static_cast<size_t>(c.shown)]);
  EXPECT_EQ(log.Contains(engine::LogLevel::Warning, "colour " + std::to_string(c.saved) + " is not one of"), c.warned);

  // The brush paints that wall in its own colour.
  std::string error;
  ASSERT_TRUE(app::Autoplayer::AddSteps(
      *script, engine::Json::parse(R"([{"stroke": "Room/Walls", "space": "local", "path": [[-0.2, 0], [0.2, 0]]}])"),
      error));
  RunUntilScriptDone();
  const auto& slot = wall()->GetComponent<kivo::DBW_Paintable>()->Textures[0];
  const engine::Color painted = slot.Painter()->Canvas->GetPixel(256, 256);
  const engine::Color colour = wall()->GetComponent<engine::Renderer>()->materials()[0]->GetColor("_Color");
  EXPECT_NEAR(painted.r, colour.r, 0.01f);
  EXPECT_NEAR(painted.g, colour.g, 0.01f);
  EXPECT_NEAR(painted.b, colour.b, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Saved, WallColour,
                         ::testing::Values(ColourCase{0, 0, false}, ColourCase{2, 2, false}, ColourCase{3, 3, false},
                                           ColourCase{4, 0, true}, ColourCase{-1, 0, true}));

TEST_F(WallLevel, TheColouringOnlyBuildStartsWithoutOverlayAndCelebratesWithoutConfetti) {
  settings->useColoringLevelOnly = true;
  UseOrder(OrderOf("ColoringWall"));
  Saved(kLevel, "ColoringWall");
  Boot("ColoringWall");  // first of the run: the overlay would show
  engine.Frame();
  EXPECT_FALSE(gm().tapToPlay->activeSelf());
  EXPECT_FALSE(gm().canvas->enabled());
  EXPECT_TRUE(gm().gameObject().GetComponent<ColoringWall::DragManager>()->enabled());
  PaintTheWall();
  EXPECT_FALSE(Shown("FinishEffect"));
  EXPECT_EQ(Played(kivo::eClipName::confitee), 0);
}

struct WallEndCase {
  std::string name;
  bool autoCompleted;
  bool doneButtonOff;
  double continueAfter;  // seconds from the coverage to the continue button
  bool confetti;
};

void PrintTo(const WallEndCase& c, std::ostream* os) {
  *os << c.name;
}

class WallEnd : public WallLevel, public ::testing::WithParamInterface<WallEndCase> {};

TEST_P(WallEnd, TheLevelFinishesByItselfWhereItShowsNoDoneButton) {
  const WallEndCase& c = GetParam();
  settings->disableDoneButton = c.doneButtonOff;
  Start("ColoringWall");
  gm().autoCompleted = c.autoCompleted;
  PaintTheWall();
  const double covered = engine::Time::timeAsDouble();
  EXPECT_FALSE(Shown("Canvas/DoneButton"));
  ASSERT_TRUE(RunUntilShown("Canvas/ContinueButton", 3.0));
  EXPECT_NEAR(engine::Time::timeAsDouble() - covered, c.continueAfter, 0.05);
  EXPECT_EQ(Shown("FinishEffect") != nullptr, c.confetti);
  EXPECT_EQ(PaintLayerAlpha(), 0.0f);
  ASSERT_TRUE(RunUntilScene("Next", 2.1));
}

INSTANTIATE_TEST_SUITE_P(Ends, WallEnd,
                         ::testing::Values(WallEndCase{"AutoCompleted", true, false, 1.85, true},
                                           WallEndCase{"DoneButtonOff", false, true, 1.0, true}),
                         [](const ::testing::TestParamInfo<WallEndCase>& p) { return p.param.name; });

TEST_F(WallLevel, ContinueWithinTheFinishLoadsTheFixedSceneWithTheLevelUnchanged) {
  engine.RegisterScene("ComplimentScene", [](engine::Scene&) { return true; });
  Start("ColoringWall");
  PaintTheWall();
  Tap("Canvas/DoneButton");
  engine.RunSeconds(0.5);
  Tap("Canvas/ContinueButton");
  ASSERT_TRUE(RunUntilScene("ComplimentScene", 0.2));
  EXPECT_EQ(StaticData::GetLevel(), kLevel);
}

TEST_F(WallLevel, AReleaseCompletesTheColouringFromThreeQuartersOfTheCountersTriggerHits) {
  Start("ColoringWall");
  counter().hitVal = 0.74f * counter().totalXValues;
  script->Press({540, 900}).Hold(2).Release().Wait(2);
  RunUntilScriptDone();
  EXPECT_FALSE(gm().isFinishedCalled);
  counter().hitVal = 0.75f * counter().totalXValues;
  script->Press({540, 900}).Hold(2).Release().Wait(2);
  RunUntilScriptDone();
  EXPECT_TRUE(gm().isFinishedCalled);
  EXPECT_TRUE(log.Contains("JPercnetage 0.75"));
}

TEST_F(WallLevel, AFingerHeldForASecondPulsesAboutFourTimes) {
  Start("ColoringWall");
  script->Press({540, 900}).Hold(60).Release();
  RunUntilScriptDone();
  const auto calls = engine::Haptics::Local().calls();
  EXPECT_GE(calls.size(), 4u);
  EXPECT_LE(calls.size(), 5u);
  for (size_t i = 1; i < calls.size(); ++i) EXPECT_GE(calls[i].time - calls[i - 1].time, 0.25 - 1e-4);
}

}  // namespace
}  // namespace storytest
