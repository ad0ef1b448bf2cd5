/*
 * The face mask scene is driven from the first touch through spreading, setting and peeling to one
 * of its endings. Spread and Peel replay steps taken from the scene's own autoplay list, so the
 * strokes follow the scene file and not numbers kept here. The order matters: Start, Spread, a tap
 * on Done unless the setting removes that button, then zones 1 to 3. Two parameterized suites
 * replay that path to compare the ending pages and what is saved when the player quits.
 */
#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "kit/ColoringHelper.h"
#include "kit/paint/DBW_Paintable.h"
#include "levels/skill/GetFaceMask/GameManager.h"
#include "levels/tests/SkillFixture.h"

namespace storytest {
namespace {

using GetFaceMask::GameManager;

class FaceMask : public SkillTest {
 protected:
  void SetUp() override { UseOrder({"MirrorScene", "MirrorScene", "GetFaceMask", "Next", "Later"}); }
  // ASSERT macros return only from the function they stand in, and that function must return void.
  // A failure in Start, Spread or Peel is recorded, but the calling test carries on.
  void Start() {
    Play("GetFaceMask", 2);
    ASSERT_TRUE(RunUntilShown("Canvas/SwipeToApplyHelp", 1.0));
  }
  GameManager& gm() { return *GameManager::instance; }
  // A step of the scene's own play-through, by what it does.
  void OwnStep(const std::string& kind, const std::string& target) {
    const engine::Json& steps = (*engine::AssetDatabase::Current().SceneDocument("GetFaceMask"))["autoplay"];
    // The first step that has the key and names the target wins, so a later step with the same
    // kind and target is never reached.
    const auto step = std::find_if(steps.begin(), steps.end(), [&](const engine::Json& s) {
      if (!s.contains(kind)) return false;
      const engine::Json& v = s[kind];
      // A step gives its target either as a plain string or as the first item of an array. In
      // {"drag": ["Zones/Zone2", [900, 960]]}, v[0] is the path that is compared.
      return v.is_string() ? v == target : v.is_array() && v[0] == target;
    });
    // This must come before the dereference below, since the end iterator points at no step.
    ASSERT_NE(step, steps.end()) << kind << " " << target;
    Steps(engine::Json::array({*step}));
  }
  void Spread() {
    OwnStep("stroke", "Head/MaskLayer");
    ASSERT_TRUE(RunUntilScriptDone(15.0));
  }
  // The zone is awaited first because the zones appear only some time after the mask sets. The
  // counter is compared with its value before the drag, so the helper works for any swipe. It
  // returns as soon as the counter rises, which can be before the scripted drag has finished.
  void Peel(int zone) {
    const std::string path = "Zones/Zone" + std::to_string(zone);
    ASSERT_TRUE(RunUntilShown(path, 2.0)) << path;
    const int before = gm().peelOffCounter;
    OwnStep("drag", path);
    ASSERT_TRUE(RunUntil([&] { return gm().peelOffCounter > before; }, 2.0));
  }
  // Pixels of the painted face that no longer show the bare skin.
  size_t MaskPixels() {
    auto* paintable =
        engine::ScriptedInput::FindActive("Head")->FindPath("MaskLayer")->GetComponent<kivo::DBW_Paintable>();
    const auto pixels = paintable->Textures[0].Painter()->Canvas->GetPixels();
    const engine::Color skin{1.0f, 0.87f, 0.78f, 1.0f};
    return static_cast<size_t>(std::count_if(pixels.begin(), pixels.end(), [&](const engine::Color& c) {
      // Red is not compared. A green of 0.90 is 0.03 away from the skin and counts as paint, while
      // a blue of 0.70 is only 0.08 away and does not count by itself.
      return std::abs(c.g - skin.g) > 0.02f || std::abs(c.b - skin.b) > 0.1f;
    }));
  }
};

TEST_F(FaceMask, TheSpreadMaskReachesItsCoverageOffersDoneAndThenSetsUnderTheFinger) {
  Start();
  EXPECT_TRUE(Shown("Tools")) << "the applying tools show as play begins";
  EXPECT_FALSE(Shown("Tools/Paste"));
  // There is no release in this script, so the finger is still down when the paste is checked.
  // LiftFinger ends the press, and one frame is enough to hide the paste.
  script->Press({540, 960}).Hold(3);
  RunUntilScriptDone();
  EXPECT_TRUE(Shown("Tools/Paste")) << "the paste shows under the finger";
  EXPECT_FALSE(Shown("Canvas/SwipeToApplyHelp"));
  LiftFinger();
  engine.Frame();
  EXPECT_FALSE(Shown("Tools/Paste"));

  Spread();
  EXPECT_TRUE(Shown("Canvas/DoneButton"));
  EXPECT_GT(gm().bar->fillAmount(), 0.7f);
  // The threshold is 2048 pixels, half of a 64 by 64 grid.
  EXPECT_GT(MaskPixels(), 64u * 64u / 2) << "the face shows the paint";

  Tap("Canvas/DoneButton");
  EXPECT_TRUE(gm().pastingDone);
  EXPECT_TRUE(Shown("Head/Mask"));
  EXPECT_FALSE(Shown("Head/MaskLayer"));
  EXPECT_FALSE(Shown("Tools"));
  EXPECT_FALSE(Shown("Canvas/DoneButton"));
  // The message is sent by name, as the coloring counter would send it. It arrives after
  // pastingDone is set, so it must not bring the button back.
  gm().gameObject().SendMessage("IsColoringCompleted");
  EXPECT_FALSE(Shown("Canvas/DoneButton")) << "the counter's message is ignored once the mask is on";
  // The delay began with the tap, before this measurement. Three frames at sixty a second, 0.05 s,
  // are therefore taken off it.
  EXPECT_NEAR(SecondsUntilShown("Zones/Zone1", 2.0), gm().peelOffStartDelay - 3.0 / 60.0, 0.05);
  EXPECT_TRUE(Shown("Canvas/PeelHelp"));
}

TEST_F(FaceMask, WithoutTheDoneButtonTheMaskSetsByItself) {
  // No Done tap follows in this test, so reaching the coverage alone has to set the mask.
  settings->disableDoneButton = true;
  Start();
  Spread();
  EXPECT_TRUE(gm().pastingDone);
  EXPECT_FALSE(Shown("Canvas/DoneButton"));
  EXPECT_TRUE(Shown("Head/Mask"));
}

TEST_F(FaceMask, ThreeSwipesPeelTheMaskAndLaterOnesDoNothing) {
  Start();
  Spread();
  Tap("Canvas/DoneButton");
  // The pointer is taken while the mask is shown and used for all the peels; by the end of the
  // test the mask is hidden.
  auto* animator = Shown("Head/Mask")->GetComponent<engine::Animator>();
  Peel(1);
  EXPECT_TRUE(animator->enabled()) << "the first swipe starts the mask's clip";
  EXPECT_FALSE(Shown("Canvas/PeelHelp"));
  EXPECT_EQ(gm().peelOffCounter, 1);
  Peel(2);
  EXPECT_EQ(animator->GetCurrentStateName(), "Peel2");
  EXPECT_FALSE(gm().isFinished);
  Peel(3);
  EXPECT_EQ(animator->GetCurrentStateName(), "Peel3");
  // Peel can return with its drag still running, so the script is emptied before another drag is
  // queued.
  ASSERT_TRUE(RunUntilScriptDone(2.0));
  Steps(engine::Json::parse(R"([{"drag": ["Zones/Zone2", [900, 960]], "frames": 15}])"));
  ASSERT_TRUE(RunUntilScriptDone(2.0));
  // The counter counts swipes, not peeled parts, so it goes on to 4 while the animator stays in
  // Peel3.
  EXPECT_EQ(gm().peelOffCounter, 4);
  EXPECT_EQ(animator->GetCurrentStateName(), "Peel3") << "a fourth swipe peels nothing";
  ASSERT_TRUE(RunUntil([&] { return gm().isFinished; }, 1.0));
  EXPECT_FALSE(Shown("Head/Mask"));
  EXPECT_EQ(gm().bar->fillAmount(), 1.0f);
}

struct EndCase {
  std::string name;
  std::string lastLeft;  // the self-care marker
  bool weekEnd;
  std::string shows;      // what the end shows
  std::string advanceTo;  // where the level goes by itself ("" stays)
};

// GoogleTest finds this overload through the argument's type and prints the case name in failure
// messages instead of the raw bytes.
void PrintTo(const EndCase& c, std::ostream* os) {
  *os << c.name;
}

class FaceMaskEnd : public FaceMask, public ::testing::WithParamInterface<EndCase> {};

TEST_P(FaceMaskEnd, TheThirdSwipeEndsOnTheBonusPageTheWeeklyPageOrTheNextLevel) {
  const EndCase& c = GetParam();
  // The marker decides between the bonus page and the other endings, so it is set before the scene
  // starts. With "" the bonus page shows even on a week end; with "DoNail" the week end flag
  // decides.
  StaticData::lastScene = c.lastLeft;
  Start();
  // The flag lives on the scene's manager, which exists only after Start, and it has to be set
  // before the third swipe.
  gm().isWeekEnd = c.weekEnd;
  Spread();
  Tap("Canvas/DoneButton");
  for (int zone = 1; zone <= 3; ++zone) Peel(zone);
  EXPECT_NEAR(SecondsUntilShown("FinishEffect", 2.0), 1.0, 0.05);
  EXPECT_NEAR(SecondsUntilShown(c.shows, 3.0), 1.5, 0.05);
  // Exactly one of the three pages may show. The comparison is between a std::string and a C
  // string, so it compares the text and not the pointers.
  for (const char* page : {"Canvas/NextBonusScene", "Canvas/WeeklyPage", "Canvas/ContinueButton"})
    EXPECT_EQ(Shown(page) != nullptr, c.shows == page) << page;
  // This is long enough for an ending that advances by itself to have left, and it shows that the
  // two other pages stay.
  engine.RunSeconds(1.6);
  EXPECT_EQ(Active(), c.advanceTo.empty() ? "GetFaceMask" : c.advanceTo);
  engine.Frame();
  EXPECT_EQ(StaticData::lastScene, c.advanceTo.empty() ? c.lastLeft : "GetFaceMask");
}

INSTANTIATE_TEST_SUITE_P(Ends, FaceMaskEnd,
                         ::testing::Values(EndCase{"FirstSelfCareLevel", "", true, "Canvas/NextBonusScene", ""},
                                           EndCase{"AsTheBonusOnAWeekEnd", "DoNail", true, "Canvas/WeeklyPage", ""},
                                           EndCase{"AsTheBonusMidWeek", "DoNail", false, "Canvas/ContinueButton",
                                                   "Next"}),
                         [](const ::testing::TestParamInfo<EndCase>& p) { return p.param.name; });

// level and scene are the saved values expected after quitting. When the bonus is still to come
// the level stays 2 and "DoNail" is saved; when this scene was itself the bonus, the save moves on
// to level 3 and "Next".
struct QuitCase {
  std::string name;
  std::string lastLeft;
  int level;
  std::string scene;
};

class FaceMaskQuit : public FaceMask, public ::testing::WithParamInterface<QuitCase> {};

TEST_P(FaceMaskQuit, QuittingOnTheConfettiResumesAtTheBonusOrPastThisLevel) {
  const QuitCase& c = GetParam();
  StaticData::lastScene = c.lastLeft;
  Start();
  Spread();
  Tap("Canvas/DoneButton");
  for (int zone = 1; zone <= 3; ++zone) Peel(zone);
  // The finish effect is up but no page has appeared yet, so quitting here shows what is saved
  // before the ending has run its course.
  ASSERT_TRUE(RunUntilShown("FinishEffect", 2.0));
  engine.Quit();
  EXPECT_EQ(StaticData::GetLevel(), c.level);
  EXPECT_EQ(StaticData::GetLastScene(), c.scene);
}

INSTANTIATE_TEST_SUITE_P(Quits, FaceMaskQuit,
                         ::testing::Values(QuitCase{"BeforeTheBonus", "", 2, "DoNail"},
                                           QuitCase{"AsTheBonus", "DoNail", 3, "Next"}),
                         [](const ::testing::TestParamInfo<QuitCase>& p) { return p.param.name; });

}  // namespace
}  // namespace storytest
