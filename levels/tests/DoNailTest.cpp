/*
 * Plays the DoNail scene by script: a tapped bottle sends its brush to the first nail, strokes
 * fill the bar to that nail's value, and the brush flies on until the last nail is done and the
 * level ends. Choose and PaintEveryNail wait for the game's state instead of a fixed time. The
 * flight matters most to the order of steps: while brush().moveTo holds, steering is off and paint
 * does not count, so strokes have to wait for the landing.
 */
#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "levels/skill/DoNail/GameManager.h"
#include "levels/skill/DoNail/NailPolishBottle.h"
#include "levels/tests/SkillFixture.h"
#include "platform/services/haptics/Haptics.h"

namespace storytest {
namespace {

using DoNail::GameManager;

class NailLevel : public SkillTest {
 protected:
  // Starting is left to Start, because some tests change settings before the level begins. The
  // haptic calls are cleared since the pulse test counts the whole list.
  void SetUp() override {
    UseOrder({"MirrorScene", "MirrorScene", "DoNail", "Next"});
    engine::Haptics::Reset();
  }
  void Start() {
    Play("DoNail", 2);
    ASSERT_TRUE(RunUntilShown("Canvas/TalkingBubble1", 1.0));
  }
  GameManager& gm() { return *GameManager::instance; }
  // Goes through the chosen bottle, so it may be used only after Choose.
  DoNail::NailBrush& brush() { return *gm().nailPolish->brush; }

  // The bottle tapped rises and its brush flies to the first nail.
  void Choose(const std::string& bottle) {
    Steps(engine::Json::array({{{"tap", "Bottles/" + bottle}}}));
    // currentNailId becomes 0 when the brush lands, so this waits out the whole flight.
    ASSERT_TRUE(RunUntil([&] { return gm().currentNailId == 0; }, 5.0)) << log.Joined();
  }
  // The strokes of the scene's own play-through, over the nail being painted (played from the next frame).
  void Stroke() {
    // The stroke comes from the scene's own data, the first autoplay step with a drag, so it
    // follows the nail's place in the scene. A failed assertion here leaves only this helper, not
    // the calling test.
    const engine::Json& steps = (*engine::AssetDatabase::Current().SceneDocument("DoNail"))["autoplay"];
    const auto stroke =
        std::find_if(steps.begin(), steps.end(), [](const engine::Json& s) { return s.contains("drag"); });
    ASSERT_NE(stroke, steps.end());
    Steps(engine::Json::array({*stroke}));
  }
  // Strokes until the last nail is done, each after the brush has arrived at its nail.
  void PaintEveryNail() {
    // Ten strokes at most, so a nail that never fills fails the test instead of hanging it. The
    // inner wait can end in the middle of a stroke once the level is finished, which is why the
    // finger is lifted after the loop.
    for (int strokes = 0; strokes < 10 && !gm().isFinished; ++strokes) {
      ASSERT_TRUE(RunUntil([&] { return !brush().moveTo; }, 3.0));
      Stroke();
      RunUntil([&] { return script->done() || gm().isFinished; }, 5.0);
    }
    ASSERT_TRUE(gm().isFinished) << "bar " << gm().bar->fillAmount();
    LiftFinger();
  }
  engine::Vec3 BrushAt() { return brush().transform().position(); }
};

TEST_F(NailLevel, OnlyTheFirstBottleTappedIsChosenAndItsBrushFliesToTheFirstNail) {
  Start();
  Choose("Bottle2");
  // Tapped when the choice is already made: Bottle3 must not rise, and nailPolish must still be
  // Bottle2.
  Steps(engine::Json::array({{{"tap", "Bottles/Bottle3"}}}));
  engine.RunSeconds(2.0);
  EXPECT_EQ(gm().nailPolish.get(), Shown("Bottles/Bottle2")->GetComponent<DoNail::NailPolishBottle>());
  EXPECT_FALSE(Shown("Bottles/Bottle3")->GetComponent<engine::Animator>()->GetBool("In"));
  EXPECT_TRUE(gm().controlCanvas->enabled());
  EXPECT_TRUE(gm().animChar->enabled());
  // The flight eases in and ends on its time, close to the point rather than on it.
  EXPECT_LT(engine::math::Distance(BrushAt(), gm().nailsPoint[0]->transform().position()), 0.1f);
  // The colour has to reach the script that paints, not only the bottle.
  const auto* paint = brush().main->GetComponent<kivo::DBW_PaintBetween>();
  EXPECT_EQ(paint->Brush.Color, gm().nailPolish->color);
}

TEST_F(NailLevel, EachNailAtItsTargetSendsTheBrushOnAndOnlyTheNextNailTakesPaint) {
  Start();
  Choose("Bottle1");
  EXPECT_TRUE(gm().paintsScripts[0]->enabled());
  Stroke();
  ASSERT_TRUE(RunUntil([&] { return brush().moveTo; }, 5.0));
  LiftFinger();
  EXPECT_GE(gm().bar->fillAmount(), gm().fillValuesForNail[0]);
  EXPECT_TRUE(Shown("Dummies/DummyNail1"));
  EXPECT_FALSE(gm().controlCanvas->enabled()) << "no steering in flight";
  // Two things change at different times: the painting script and the character's Id belong to
  // nail 1 from take-off, while currentNailId stays 0 until the brush lands.
  for (size_t i = 0; i < gm().paintsScripts.size(); ++i) EXPECT_EQ(gm().paintsScripts[i]->enabled(), i == 1) << i;
  EXPECT_EQ(gm().animChar->GetInteger("Id"), 1);
  // The rows are cleared at take-off, so the next nail does not inherit the count of the last one.
  EXPECT_TRUE(std::all_of(gm().helper->xval->begin(), gm().helper->xval->end(), [](int row) { return row == 0; }));

  // Rows counted while the brush flies do not finish a nail.
  gm().EachHitColoring();
  EXPECT_EQ(gm().currentNailId, 0);
  ASSERT_TRUE(RunUntil([&] { return gm().currentNailId == 1; }, 3.0));
}

TEST_F(NailLevel, StillOrDownwardFingersPressTheBrushAndUpwardOnesLiftIt) {
  Start();
  Choose("Bottle2");
  // Height of the brush without pressure. Pressing adds brushDownValue to it and sets the blend
  // shape to 100; lifting returns both.
  const float rest = gm().nailPolishStartPos.y;
  const engine::Vec2 finger{540, 900};
  script->Press(finger).Hold(30);
  RunUntilScriptDone();
  EXPECT_EQ(gm().currentBlendShap, 100.0f);
  EXPECT_FLOAT_EQ(brush().skin->GetBlendShapeWeight(0), 100.0f);
  EXPECT_NEAR(BrushAt().y, rest + gm().brushDownValue, 1e-3);
  EXPECT_TRUE(brush().main->activeSelf()) << "it paints while the finger is down";

  // A short move: the nail is not painted to its target yet.
  script->Drag({finger, finger + engine::Vec2(0, 30)}, 10);
  // The finger is still down after the drag, so the brush rises by the direction of the move
  // alone. The release that follows is what switches main off.
  RunUntilScriptDone();
  EXPECT_EQ(gm().currentBlendShap, 0.0f);
  EXPECT_NEAR(BrushAt().y, rest, 1e-3);

  script->Release().Wait(2);
  RunUntilScriptDone();
  EXPECT_FALSE(brush().main->activeSelf());
  script->Press(finger).Hold(2);
  RunUntilScriptDone();
  // Guards the last check: with steering off, as in a flight, the press would not tell anything
  // about the brush.
  ASSERT_TRUE(gm().controlCanvas->enabled());
  EXPECT_EQ(gm().currentBlendShap, 100.0f) << "the next press presses again at once";
}

TEST_F(NailLevel, TheSteeringTargetNeverLeavesTheLimitsAroundTheNail) {
  Start();
  Choose("Bottle2");
  const engine::Vec3 start = gm().nailPolishStartPos;
  // Values far outside the scene, so the first frame replaces all four.
  float minX = 1e9f, maxX = -1e9f, minZ = 1e9f, maxZ = -1e9f;
  // The path runs through the corners of the screen to push the target against every limit.
  // gm().moveTo is the object being steered, unlike the brush's moveTo, which tells of a flight.
  script->Drag({{100, 200}, {1000, 1800}, {100, 1800}, {1000, 200}}, 120);
  while (!script->done()) {
    engine.Frame();
    const engine::Vec3 t = gm().moveTo->transform().position();
    minX = std::min(minX, t.x), maxX = std::max(maxX, t.x), minZ = std::min(minZ, t.z), maxZ = std::max(maxZ, t.z);
  }
  // Both parts of a boundary are distances from the start: x toward smaller values, y toward
  // larger ones. EXPECT_NEAR fails when a limit is passed and also when it is not reached.
  EXPECT_NEAR(minX, start.x - gm().boundaryX.x, 1e-4);
  EXPECT_NEAR(maxX, start.x + gm().boundaryX.y, 1e-4);
  EXPECT_NEAR(minZ, start.z - gm().boundaryY.x, 1e-4);
  EXPECT_NEAR(maxZ, start.z + gm().boundaryY.y, 1e-4);
}

TEST_F(NailLevel, AHeldFingerPulsesAtMostEveryTenthOfASecond) {
  Start();
  Choose("Bottle2");
  script->Press({540, 900}).Hold(60).Release();
  RunUntilScriptDone();
  const auto calls = engine::Haptics::Local().calls();
  // 60 held frames are about one second, so a pulse every 0.1 s makes ten, give or take one at the
  // ends. The 1e-4 below absorbs rounding in the frame times.
  EXPECT_GE(calls.size(), 9u);
  EXPECT_LE(calls.size(), 11u);
  for (size_t i = 1; i < calls.size(); ++i) EXPECT_GE(calls[i].time - calls[i - 1].time, 0.1 - 1e-4);
}

// One way to end the level: two switches from the settings, the scene left last, and whether the
// bonus page is expected. The cases with GetFaceMask left last advance instead.
struct EndCase {
  std::string name;
  bool confettiOff;
  bool doneButtonOff;
  std::string lastLeft;  // the self-care marker
  bool offersBonus;
};

void PrintTo(const EndCase& c, std::ostream* os) {
  *os << c.name;
}

class NailEnd : public NailLevel, public ::testing::WithParamInterface<EndCase> {};

TEST_P(NailEnd, TheLastNailTopsTheBarUpCelebratesAndEndsOnTheBonusPageOrAdvances) {
  const EndCase& c = GetParam();
  // Set before Start so that the values are in place when the level begins.
  settings->disableConfitee = c.confettiOff;
  settings->disableDoneButton = c.doneButtonOff;
  StaticData::lastScene = c.lastLeft;
  Start();
  Choose("Bottle3");
  PaintEveryNail();
  const double finished = engine::Time::timeAsDouble();
  EXPECT_EQ(Shown("FinishEffect") != nullptr, !c.confettiOff);
  EXPECT_TRUE(Shown("Dummies/DummyNail5"));
  EXPECT_EQ(gm().nail->material()->GetColor("_Color"), gm().nailPolish->color);
  // The two lists differ: fillValuesForNail holds the amounts at which a nail counts as done,
  // fillValuesForNailActual the amount the bar is then raised to.
  ASSERT_TRUE(RunUntil([&] { return gm().bar->fillAmount() >= gm().fillValuesForNailActual.back(); }, 0.5))
      << "the bar is topped up";
  // With the button off the done step comes by itself one second after the last nail. Both
  // branches meet at the hidden brush.
  if (c.doneButtonOff) {
    EXPECT_FALSE(Shown("Canvas/DoneButton"));
    ASSERT_TRUE(RunUntil([&] { return !brush().gameObject().activeSelf(); }, 2.0));
    EXPECT_NEAR(engine::Time::timeAsDouble() - finished, 1.0, 0.05);
  } else {
    Tap("Canvas/DoneButton");
  }
  EXPECT_FALSE(brush().gameObject().activeSelf()) << "the done step hides the brush";
  EXPECT_EQ(StateOf("Character"), "FocusOut");
  engine.RunSeconds(0.3);
  EXPECT_EQ(Shown("Canvas/NextBonusScene") != nullptr, c.offersBonus);
  EXPECT_EQ(Shown("Canvas/ContinueButton") != nullptr, !c.offersBonus);
  // Long enough for the advance to happen by itself, while the bonus page waits for the player and
  // keeps DoNail active.
  engine.RunSeconds(1.5);
  EXPECT_EQ(Active(), c.offersBonus ? "DoNail" : "Next");
  engine.Frame();
  // The marker changes to DoNail only when the level is left; on the bonus page it keeps its
  // earlier value.
  EXPECT_EQ(StaticData::lastScene, c.offersBonus ? c.lastLeft : "DoNail");
}

// The last argument turns `name` into the test's name, so names must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Ends, NailEnd,
                         ::testing::Values(EndCase{"FirstSelfCareLevel", false, false, "", true},
                                           EndCase{"AfterTheFaceMask", false, false, "GetFaceMask", false},
                                           EndCase{"ConfettiOff", true, false, "", true},
                                           EndCase{"DoneButtonOffEndsByItself", false, true, "GetFaceMask", false}),
                         [](const ::testing::TestParamInfo<EndCase>& p) { return p.param.name; });

TEST_F(NailLevel, QuittingOnTheConfettiResumesAtTheFaceMaskNext) {
  Start();
  Choose("Bottle1");
  PaintEveryNail();
  // Quits after the last nail but before the done step. The resume scene is already the face mask,
  // yet the level number stays at 2.
  engine.Quit();
  EXPECT_EQ(StaticData::GetLastScene(), "GetFaceMask");
  EXPECT_EQ(StaticData::GetLevel(), 2);
}

}  // namespace
}  // namespace storytest
