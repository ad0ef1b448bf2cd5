/*
 * Plays the wall, furniture and fire painting levels in a headless engine and checks what a player
 * would see, hear and feel. A shared base fixture loads a scene at a fixed place in a made-up
 * order, feeds it scripted finger input, and measures the paint laid on a canvas. Each level adds
 * a small fixture that reaches into the running scene's manager, so its accessors work only after
 * the scene has been loaded. Tests then advance simulated time, never the wall clock, and compare
 * elapsed seconds, flags, shown objects and the saved level with expected values.
 */
#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "kit/ColoringHelper.h"
#include "kit/paint/DBW_Paintable.h"
#include "levels/skill/CleaningFurniture/Cloth.h"
#include "levels/skill/CleaningFurniture/GameManager.h"
#include "levels/skill/ColoringWall/GameManager.h"
#include "levels/skill/ExtinguishFire/GameManager.h"
#include "levels/tests/ColliderSceneFixture.h"
#include "platform/render/RenderSettings.h"

namespace storytest {
namespace {

constexpr int kLevel = 3;

// The scene under test sits at index 3, the same number as kLevel, so a normal advance has to land
// on "Next" at index 4 with the level at kLevel + 1. Moving an entry here breaks that match.
std::vector<std::string> OrderOf(const std::string& scene) {
  return {"MirrorScene", "MirrorScene", "Before", scene, "Next", "Later"};
}

// The painting levels, with looping sources for the extinguisher's clip.
class PaintLevel : public ColliderSceneTest {
 protected:
  // Runs before a test loads its scene, so the loop sources are already registered with the sound
  // manager when the level starts. It relies on the base fixture having created the manager by
  // then.
  PaintLevel() {
    auto& o = engine.CreateObject("Loops", &kivo::SoundManager::instance->gameObject());
    for (int i = 0; i < 2; ++i) {
      auto& source = engine.CreateObject("Loop", &o).AddComponent<engine::AudioSource>();
      // Keeps the sources silent until game code plays one, otherwise LoopPlaying could report a
      // clip nobody started.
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
    // Replacing the script drops a hold or stroke that is still under way, so the finger goes up
    // at once. The input system has to be handed the new object too, and the extra frame lets the
    // game notice the release. Steps added to `script` later go to the new one.
    script = std::make_shared<engine::ScriptedInput>();
    engine::InputSystem::Current().SetSource(script);
    engine.Frame();
  }
  // The first step of the scene's own play-through that holds `kind` ("stroke", "hold").
  void PlayStep(const std::string& scene, const std::string& kind, size_t nth = 0) {
    const engine::Json& steps = (*engine::AssetDatabase::Current().SceneDocument(scene))["autoplay"];
    for (const engine::Json& s : steps) {
      // `nth` counts matching steps from zero, and it is lowered only for steps that hold `kind`,
      // because the left side of the || short-circuits. With nth = 1 the first match sees 1 > 0
      // and is skipped, then the second sees 0 > 0 and is played.
      if (!s.contains(kind) || nth-- > 0) continue;
      std::string error;
      // AddSteps reads a list, so the single step is wrapped in an array. A failed assertion
      // leaves this helper only; the calling test carries on.
      ASSERT_TRUE(app::Autoplayer::AddSteps(*script, engine::Json::array({s}), error)) << error;
      return;
    }
    FAIL() << scene << " has no " << kind << " step";
  }
  // The share of the paintable's first texture that the tool has painted over.
  static float PaintedShare(const engine::GameObject* surface) {
    const auto* paintable = surface ? surface->GetComponent<kivo::DBW_Paintable>() : nullptr;
    // A missing surface, component, texture or painter counts as nothing painted, so a caller's
    // "greater than" check fails cleanly instead of crashing.
    if (!paintable || paintable->Textures.empty() || !paintable->Textures[0].Painter()) return 0.0f;
    const engine::Texture2D& canvas = *paintable->Textures[0].Painter()->Canvas;
    const engine::Color before = paintable->Textures[0].CreateColor;
    int painted = 0;
    for (int y = 0; y < canvas.height(); ++y)
      for (int x = 0; x < canvas.width(); ++x) {
        const engine::Color c = canvas.GetPixel(x, y);
        // A pixel counts as painted once its red, green and blue differences from the starting
        // colour add up to more than 0.05. A change of 0.02 in each channel sums to 0.06 and
        // counts, while 0.01 in each sums to 0.03 and does not. Alpha is ignored.
        painted += std::abs(c.r - before.r) + std::abs(c.g - before.g) + std::abs(c.b - before.b) > 0.05f ? 1 : 0;
      }
    return static_cast<float>(painted) / static_cast<float>(canvas.width() * canvas.height());
  }
  static kivo::ColoringHelper& counter() { return *kivo::ColoringHelper::instance; }
  // True as soon as one of the sources plays, so the tests don't depend on which source the level
  // picked.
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

// GoogleTest finds this overload by argument-dependent lookup and uses it to describe the
// parameter in its output.
void PrintTo(const PlayCase& c, std::ostream* os) {
  *os << c.scene << (c.firstOfRun ? " first of the run" : " later");
}

class PaintLevelPlayThrough : public PaintLevel, public ::testing::WithParamInterface<PlayCase> {};

TEST_P(PaintLevelPlayThrough, PlaysFromItsFileToItsAdvance) {
  const auto& [scene, firstOfRun] = GetParam();
  UseOrder(OrderOf(scene));
  Saved(kLevel, scene);
  // Has to be set before the boot, since the scene decides during its start whether it is the
  // first of the run.
  StaticData::isStarted = !firstOfRun;
  Boot(scene);
  Autoplay(scene);
  // The wait ends when a load is queued or has already switched scenes. The frame after it lets a
  // queued load finish, so the active scene can be compared safely with "Next".
  ASSERT_TRUE(RunUntil([&] { return engine.loadPending() || Active() != scene; }, 40.0)) << log.Joined();
  engine.Frame();
  EXPECT_EQ(Active(), "Next");
  EXPECT_EQ(StaticData::GetLevel(), kLevel + 1);
  EXPECT_EQ(Complaints(firstOfRun), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Levels, PaintLevelPlayThrough,
                         ::testing::Values(PlayCase{"ColoringWall", false}, PlayCase{"ColoringWall", true},
                                           PlayCase{"CleaningFurniture", false}, PlayCase{"CleaningFurniture", true},
                                           PlayCase{"ExtinguishFire", false}, PlayCase{"ExtinguishFire", true}),
                         [](const ::testing::TestParamInfo<PlayCase>& p) {
                           // GoogleTest needs unique test names made of letters, digits and
                           // underscores, so the flag becomes a suffix that keeps the two runs of
                           // a scene apart.
                           return p.param.scene + (p.param.firstOfRun ? "_FirstOfRun" : "_Later");
                         });

// --- The wall ---

class WallLevel : public PaintLevel {
 protected:
  ColoringWall::GameManager& gm() { return *ColoringWall::GameManager::instance; }
  // Needs a wall to be showing: shownWall returns -1 when none is, and that is no valid index.
  engine::GameObject* wall() { return gm().colorObj[static_cast<size_t>(shownWall())].get(); }
  int shownWall() {
    for (size_t i = 0; i < gm().colorObj.size(); ++i)
      if (gm().colorObj[i]->activeSelf()) return static_cast<int>(i);
    return -1;
  }
  // Plays the stroke from the scene's own file only until the manager reports completion, then
  // drops the rest. The canvas therefore holds just the paint that was needed, not the full
  // stroke.
  void PaintTheWall() {
    PlayStep("ColoringWall", "stroke");
    ASSERT_TRUE(RunUntil([&] { return gm().isFinishedCalled; }, 8.0)) << "fill " << counter().currentTotalXValues;
    LiftFinger();
  }
  // Slot 1 is the layer whose alpha the finish changes, from 1 while painting to 0 once the level
  // is done. Slot 0 holds the colour that the brush is compared with in WallColour.
  float PaintLayerAlpha() { return wall()->GetComponent<engine::Renderer>()->materials()[1]->GetColor("_Color").a; }
};

TEST_F(WallLevel, AStrokeWithTheFingerDownPaintsTheWallUntilTheCounterCompletesIt) {
  Start("ColoringWall");
  ASSERT_TRUE(Shown("Canvas/SwipeHelp"));
  EXPECT_TRUE(gm().gameObject().GetComponent<ColoringWall::DragManager>()->enabled());
  EXPECT_FALSE(gm().brushScript->activeSelf()) << "no paint without a finger";
  PaintTheWall();
  EXPECT_GT(counter().currentTotalXValues, counter().percentageToComplete);
  // The fill is drawn on the manager's own bar if it has one, otherwise on the counter's, so the
  // check follows the same choice.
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
  // Brackets the advance: the scene must still be there 1.9 seconds after Done and gone within
  // another 0.3, so the finish lasts between 1.9 and 2.2 seconds.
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
  // Saved before the scene loads, because the level picks its wall and brush while starting.
  StaticData::SetPaintedColor(c.saved);
  Start("ColoringWall");
  EXPECT_EQ(shownWall(), c.shown);
  for (size_t i = 0; i < gm().colorObj.size(); ++i)
    EXPECT_EQ(gm().colorObj[i]->activeSelf(), static_cast<int>(i) == c.shown) << i;
  // Walls and brush materials are parallel lists: the same index must give a wall and the brush
  // that matches it.
  EXPECT_EQ(gm().brushRenderer->sharedMaterial(), gm().brushMaterial[static_cast<size_t>(c.shown)]);
  EXPECT_EQ(log.Contains(engine::LogLevel::Warning, "colour " + std::to_string(c.saved) + " is not one of"), c.warned);

  // The brush paints that wall in its own colour.
  std::string error;
  // A short stroke through the local origin of the wall. The pixel read below, (256, 256), has to
  // lie under this path, so changing the path means changing the pixel as well.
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

// Saved values 4 and -1 lie outside the wall list at either end, so both must show wall 0 and log
// a warning. The values 0, 2 and 3 select their own wall silently.
INSTANTIATE_TEST_SUITE_P(Saved, WallColour,
                         ::testing::Values(ColourCase{0, 0, false}, ColourCase{2, 2, false}, ColourCase{3, 3, false},
                                           ColourCase{4, 0, true}, ColourCase{-1, 0, true}));

TEST_F(WallLevel, TheColouringOnlyBuildStartsWithoutOverlayAndCelebratesWithoutConfetti) {
  // Set before the boot so the level starts up with it. The test boots by hand instead of calling
  // Start, to get the first-of-run state in which the overlay would otherwise appear.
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
  // Doubles as the test's name suffix, so it may hold only letters, digits and underscores.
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
  // This switch belongs to the loaded manager, so it can be set only after Start, whereas the done
  // button setting above has to be in place before it.
  gm().autoCompleted = c.autoCompleted;
  PaintTheWall();
  // Taken after LiftFinger has run its frame, so the measured time starts slightly after the real
  // completion. The 0.05 tolerance below, three frames at 60 a second, absorbs that.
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
  // Registers an empty scene under the name that the continue button loads, so the load can
  // succeed without a scene file.
  engine.RegisterScene("ComplimentScene", [](engine::Scene&) { return true; });
  Start("ColoringWall");
  PaintTheWall();
  Tap("Canvas/DoneButton");
  // Half a second is well inside the finish, which lasts at least 1.9 seconds, so the tap comes
  // before the automatic advance. That is why the level stays at kLevel here.
  engine.RunSeconds(0.5);
  Tap("Canvas/ContinueButton");
  ASSERT_TRUE(RunUntilScene("ComplimentScene", 0.2));
  EXPECT_EQ(StaticData::GetLevel(), kLevel);
}

TEST_F(WallLevel, AReleaseCompletesTheColouringFromThreeQuartersOfTheCountersTriggerHits) {
  Start("ColoringWall");
  // Sets the hit count directly, so the threshold is tested without painting. A release at 0.74 of
  // the total must not finish the level, and one at exactly 0.75 must, so the limit is inclusive.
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
  // Sixty frames make one second. With at least a quarter second between pulses they can fall at
  // about 0, 0.25, 0.5 and 0.75, and perhaps once more at the end, hence four or five.
  script->Press({540, 900}).Hold(60).Release();
  RunUntilScriptDone();
  const auto calls = engine::Haptics::Local().calls();
  EXPECT_GE(calls.size(), 4u);
  EXPECT_LE(calls.size(), 5u);
  // The small allowance covers rounding in the summed frame times.
  for (size_t i = 1; i < calls.size(); ++i) EXPECT_GE(calls[i].time - calls[i - 1].time, 0.25 - 1e-4);
}

// --- The furniture ---

class FurnitureLevel : public PaintLevel {
 protected:
  CleaningFurniture::GameManager& gm() { return *CleaningFurniture::GameManager::instance; }
  // The controller sits on the cloth's parent, so it is reached from there.
  CleaningFurniture::RotationController& tilt() {
    return *gm().clothObj->transform().parent()->gameObject().GetComponent<CleaningFurniture::RotationController>();
  }
  // Stops at the Done button and not at a manager flag, because in this level completion only
  // offers the button and the player has to tap it.
  void Wipe() {
    PlayStep("CleaningFurniture", "stroke");
    ASSERT_TRUE(RunUntilShown("Canvas/DoneButton", 8.0)) << "fill " << counter().currentTotalXValues;
    LiftFinger();
  }
};

TEST_F(FurnitureLevel, TheClothWipesTheDrawingsOffAndDoneCleansTheFurniture) {
  Start("CleaningFurniture");
  EXPECT_FALSE(gm().main->activeSelf());
  Wipe();
  EXPECT_GT(counter().currentTotalXValues, counter().percentageToComplete);
  engine::GameObject& furniture = gm().furniture->gameObject();
  EXPECT_GT(PaintedShare(&furniture), 0.3f);
  EXPECT_FALSE(gm().main->activeSelf()) << "the wipe stops with the finger";
  EXPECT_FALSE(Shown("FinishEffect")) << "Done comes first";

  Tap("Canvas/DoneButton");
  const double done = engine::Time::timeAsDouble();
  EXPECT_TRUE(gm().pastingDone);
  EXPECT_FALSE(furniture.GetComponent<kivo::DBW_Paintable>()->enabled());
  // Both material slots must hold the clean material; a single replaced slot would leave part of
  // the old look on the furniture.
  EXPECT_EQ(furniture.GetComponent<engine::Renderer>()->sharedMaterials(),
            (std::vector<std::shared_ptr<engine::Material>>{gm().cleanMat, gm().cleanMat}));
  EXPECT_FALSE(gm().clothObj->activeSelf());
  ASSERT_TRUE(RunUntilShown("FinishEffect", 0.5));
  // Both times are measured from the tap on Done: the effect after 0.2 seconds and the continue
  // button after 1.7, which is 1.5 seconds after the effect.
  EXPECT_NEAR(engine::Time::timeAsDouble() - done, 0.2, 0.03);
  ASSERT_TRUE(RunUntilShown("Canvas/ContinueButton", 2.0));
  EXPECT_NEAR(engine::Time::timeAsDouble() - done, 1.7, 0.03);
  ASSERT_TRUE(RunUntilScene("Next", 1.4));
  EXPECT_EQ(StaticData::GetLevel(), kLevel + 1);
}

TEST_F(FurnitureLevel, EveryCompletionReportShowsDoneAgain) {
  Start("CleaningFurniture");
  gm().gameObject().SendMessage("IsColoringCompleted");
  ASSERT_TRUE(Shown("Canvas/DoneButton"));
  // Hidden by hand to show that a second report brings the button back. Unlike the wall, this
  // level does not ignore later reports.
  gm().doneButton->SetActive(false);
  gm().gameObject().SendMessage("IsColoringCompleted");
  EXPECT_TRUE(Shown("Canvas/DoneButton"));
}

struct TiltCase {
  std::string name;
  std::vector<float> offsets;  // drag point left of the middle point, held in turn
  float towardY;               // the look target's height it moves toward at the last offset
  // Limits of the dead band expected after the last offset. It starts as -0.07 to 0.025; tilting
  // one way widens the limit on the opposite side, to -0.1 or 0.035.
  float disL, disR;
};

void PrintTo(const TiltCase& c, std::ostream* os) {
  *os << c.name;
}

class ClothTilt : public FurnitureLevel, public ::testing::WithParamInterface<TiltCase> {};

TEST_P(ClothTilt, TheClothTiltsPastItsDeadBandWhichWidensOnTheOtherSide) {
  const TiltCase& c = GetParam();
  Start("CleaningFurniture");
  auto& rig = tilt();
  const float middle = rig.middlePoint->transform().position().x;
  for (float offset : c.offsets) {
    // Puts the look target back to rest before each offset, so the height read at the end comes
    // from the last one alone. The band limits are left as they are, since carrying them over is
    // what the two-step cases test. After 0.03 widens the band to -0.1, an offset of -0.08 stays
    // inside it, though it would have passed the original -0.07.
    rig.lookAt->transform().SetLocalPosition(engine::Vec3(0.0f));
    const engine::Vec3 at = rig.dragPoint->transform().position();
    rig.dragPoint->transform().SetPosition({middle - offset, at.y, at.z});
    engine.RunFrames(30);
  }
  const float y = rig.lookAt->transform().localPosition().y;
  if (c.towardY == 0.0f) {
    EXPECT_NEAR(y, 0.0f, 1e-5);
  } else {
    // Dividing by the goal checks direction and distance together. A height of -0.3 on the way to
    // -0.5 gives 0.6 and passes, while a move the wrong way gives a negative ratio. A goal of zero
    // can't be divided by, so it has its own branch.
    EXPECT_GT(y / c.towardY, 0.1f) << "moves toward " << c.towardY;
    EXPECT_LT(y / c.towardY, 1.0f) << "by a lerp, not at once";
  }
  EXPECT_FLOAT_EQ(rig.disL, c.disL);
  EXPECT_FLOAT_EQ(rig.disR, c.disR);
}

INSTANTIATE_TEST_SUITE_P(Offsets, ClothTilt,
                         ::testing::Values(TiltCase{"InsideTheBand", {0.0f}, 0.0f, -0.07f, 0.025f},
                                           TiltCase{"LeftOfTheMiddle", {0.03f}, 0.5f, -0.1f, 0.025f},
                                           TiltCase{"ThenRightInsideTheWideBand", {0.03f, -0.08f}, 0.0f, -0.1f, 0.025f},
                                           TiltCase{"ThenPastTheWideBand", {0.03f, -0.1f}, -0.5f, -0.1f, 0.035f},
                                           TiltCase{"RightFirst", {-0.07f}, -0.5f, -0.07f, 0.035f}),
                         [](const ::testing::TestParamInfo<TiltCase>& p) { return p.param.name; });

TEST_F(FurnitureLevel, AfterDoneTheTiltReturnsToRestAndZonesTurnTheCloth) {
  Start("CleaningFurniture");
  auto& rig = tilt();
  // A zone entered turns the cloth to its angles.
  auto* zone = engine::ScriptedInput::FindActive("Room/Cabinet/ZoneRight");
  ASSERT_TRUE(zone);
  // Moves the whole rig onto the zone instead of dragging it there; the few frames after it let
  // the overlap be detected and the rotation applied.
  rig.transform().SetPosition(zone->transform().position());
  engine.RunFrames(3);
  EXPECT_NEAR(gm().clothObj->transform().localEulerAngles().z,
              zone->GetComponent<CleaningFurniture::ClothRotation>()->rotationValue.z, 1e-3);

  // After Done the look target goes back to rest, even with the finger far to one side.
  rig.lookAt->transform().SetLocalPosition({0, 0.4f, 0});
  gm().ButtonDone();
  const engine::Vec3 at = rig.dragPoint->transform().position();
  // An offset of 0.5 is far beyond the 0.025 limit and would normally pull the target from 0.4 up
  // toward 0.5. Ending below 0.2 shows that the finger no longer steers it after Done.
  rig.dragPoint->transform().SetPosition({rig.middlePoint->transform().position().x - 0.5f, at.y, at.z});
  engine.RunFrames(60);
  EXPECT_LT(rig.lookAt->transform().localPosition().y, 0.2f);
}

// --- The fire ---

class FireLevel : public PaintLevel {
 protected:
  ExtinguishFire::GameManager& gm() { return *ExtinguishFire::GameManager::instance; }
  ExtinguishFire::FireController& fire(size_t i) {
    return *gm().fires[i]->GetComponent<ExtinguishFire::FireController>();
  }
  void StartSpraying() {
    Start("ExtinguishFire");
    // Spraying has no effect to test until the opening has handed over the extinguisher, so the
    // tests wait for that flag.
    ASSERT_TRUE(RunUntil([&] { return gm().startEffect; }, 6.0));
  }
  void Spray(double seconds) {
    // Turns seconds into frames at 60 a second; adding 0.5 before the cast rounds to the nearest
    // frame, so 4.9 gives 294 even if the product falls just short. No release is scripted, so a
    // test that needs the finger up calls LiftFinger.
    script->Press({540, 900}).Hold(static_cast<int>(seconds * 60.0 + 0.5));
    RunUntilScriptDone(seconds + 1.0);
  }
};

TEST_F(FireLevel, TheOpeningSurprisesMovesTheCameraInWarmsTheRoomAndHandsOverTheExtinguisher) {
  const engine::Color before = engine::RenderSettings::ambientEquatorColor();
  Start("ExtinguishFire");
  engine.Frame();
  EXPECT_EQ(StateOf("Character"), "Surprised");
  EXPECT_EQ(StateOf("Character/Face"), "Shocked");
  EXPECT_FALSE(gm().animCam->GetBool("In"));
  // The checks follow the opening in steps: the camera is in by about 2.55 seconds, the colour
  // change has begun by 3.35, and the extinguisher arrives no later than about 4.4.
  engine.RunSeconds(2.55);
  EXPECT_TRUE(gm().animCam->GetBool("In"));
  EXPECT_FALSE(gm().changeColor);
  engine.RunSeconds(0.8);
  EXPECT_TRUE(gm().changeColor);
  EXPECT_FALSE(gm().startEffect);
  EXPECT_FALSE(gm().gameObject().GetComponent<ExtinguishFire::DragManager>()->enabled());
  ASSERT_TRUE(RunUntil([&] { return gm().startEffect; }, 1.05));
  EXPECT_TRUE(Shown("Canvas/HelpText"));
  EXPECT_TRUE(Shown("Extinguisher"));
  EXPECT_TRUE(gm().gameObject().GetComponent<ExtinguishFire::DragManager>()->enabled());
  engine.RunSeconds(2.0);
  const engine::Color now = engine::RenderSettings::ambientEquatorColor();
  EXPECT_NE(now, before);
  EXPECT_NEAR(now.r, gm().equatorColor.r, 0.02f);
}

TEST_F(FireLevel, FiresBurnDownOneAtATimeUnderSprayAndTheLastOneEndsTheLevelOnce) {
  StartSpraying();
  // Just short of the five seconds a fire takes, so the first fire must still burn and keep its
  // progress through the pause that follows.
  Spray(4.9);
  LiftFinger();
  EXPECT_FALSE(Shown("Extinguisher/Spray"));
  EXPECT_FALSE(LoopPlaying()) << "the extinguisher's clip stops with the finger";
  EXPECT_FALSE(Shown("Canvas/HelpText"));
  EXPECT_TRUE(gm().fires[0]->activeSelf());
  EXPECT_NEAR(fire(0).currentTime, 4.9f, 0.02f);
  EXPECT_EQ(fire(1).currentTime, 0.0f);
  engine.RunSeconds(1.0);
  EXPECT_NEAR(fire(0).currentTime, 4.9f, 0.02f) << "no spray, no burning";

  // Twelve seconds cover what is left: about 0.1 for the first fire and five for each of the other
  // two, roughly 10.1 in all.
  script->Press({540, 900}).Hold(60 * 12);
  RunUntil([&] { return LoopPlaying(); }, 0.2);
  EXPECT_TRUE(LoopPlaying());
  ASSERT_TRUE(RunUntil([&] { return !gm().fires[0]->activeSelf(); }, 0.2));
  EXPECT_NEAR(gm().bar->fillAmount(), 1.0f / 3.0f, 1e-5);
  // The next fire is taken a frame later and burns its own five seconds.
  for (size_t i = 1; i < gm().fires.size(); ++i) {
    const double from = engine::Time::timeAsDouble();
    ASSERT_TRUE(RunUntil([&] { return !gm().fires[i]->activeSelf(); }, 5.2)) << i;
    EXPECT_NEAR(engine::Time::timeAsDouble() - from, 5.0, 0.05);
    EXPECT_NEAR(gm().bar->fillAmount(), static_cast<float>(i + 1) / 3.0f, 1e-5);
  }
  EXPECT_TRUE(gm().isFinished);
  const double out = engine::Time::timeAsDouble();
  LiftFinger();

  gm().CheckForFires();  // a late report starts nothing more
  ASSERT_TRUE(RunUntilShown("FinishEffect", 1.1));
  EXPECT_NEAR(engine::Time::timeAsDouble() - out, 1.0, 0.05);
  ASSERT_TRUE(RunUntilShown("Canvas/ContinueButton", 1.6));
  ASSERT_TRUE(RunUntilScene("Next", 1.6));
  EXPECT_EQ(StaticData::GetLevel(), kLevel + 1);
}

TEST_F(FireLevel, WithConfettiOffTheContinueButtonComesAfterTheFirstSecond) {
  settings->disableConfitee = true;
  StartSpraying();
  // Puts each fire at the end of its burning time, so a touch of spray puts it out. Fires are
  // taken one after another, and the six frames sprayed below are enough for all three.
  for (size_t i = 0; i < gm().fires.size(); ++i) fire(i).currentTime = fire(i).maxTime;
  Spray(0.1);
  LiftFinger();
  ASSERT_TRUE(gm().isFinished);
  const double out = engine::Time::timeAsDouble();
  ASSERT_TRUE(RunUntilShown("Canvas/ContinueButton", 1.2));
  EXPECT_NEAR(engine::Time::timeAsDouble() - out, 1.0, 0.05);
  EXPECT_FALSE(Shown("FinishEffect"));
}

TEST_F(FireLevel, SprayingPulsesAtMostEveryQuarterSecond) {
  StartSpraying();
  // One second of spray allows four pulses a quarter second apart, or five if one falls on the
  // last frame.
  Spray(1.0);
  const auto calls = engine::Haptics::Local().calls();
  EXPECT_GE(calls.size(), 4u);
  EXPECT_LE(calls.size(), 5u);
}

}  // namespace
}  // namespace storytest
