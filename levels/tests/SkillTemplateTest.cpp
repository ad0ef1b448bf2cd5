/*
 * Tests the shared level template on a small level assembled here as JSON, so no scene file is
 * involved. ProbeScene writes the document, Probe registers it with a test's overrides, and
 * PlayProbe boots it as level 2 of a four-entry order. The tests then call Win or Lose on the live
 * controller, or quit, and watch pages, timings and saved values. Settings, overrides and saved
 * state have to be in place before the boot. The last two tests look at pointer event order and at
 * the list helper.
 */
#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "levels/skill/Common/SkillLevel.h"
#include "levels/tests/StoryFixture.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/input/Input.h"
#include "platform/services/haptics/Haptics.h"
#include "platform/ui/EventSystem.h"

// The template's own steps, on a bare level built for them: the fail page, the weekly and bonus pages,
// the flyer pool and the haptic throttle, which the levels of this folder use only in part.
namespace SkillProbe {

// The smallest controller that uses the template's start, win, fail, bonus and quit steps. Its
// short fixed waits are the numbers the tests below count on.
class GameManager : public kivo::skill::SkillLevel<GameManager> {
 public:
  GameManager() {
    Expose("Win", &GameManager::Win);
    Expose("Lose", &GameManager::Lose);
  }
  // The names bound here and in the template are the keys that ProbeScene writes, so a new field
  // has to be added in both places.
  void Bind(engine::Fields& f) override {
    BindTemplate(f);
    f("help", help);
    f("intro", intro);
  }
  // TakeWin decides whether the win counts, and the ending starts only if it does. A win taken
  // this way also keeps a pending fail page from showing.
  void Win() {
    if (TakeWin()) StartCoroutine(EndSequence());
  }
  // The page follows after two seconds, which leaves time for a win to come first.
  void Lose() { Fail(2.0f); }
  // Runs when the scene is torn down, so the marker of the last scene left changes on leaving and
  // not on winning.
  void OnDestroy() override { RecordSelfCareLeft(); }
  void OnApplicationQuit() override { SelfCareQuitHook(); }
  using SkillLevel::HeavyPulse;

  engine::Ref<engine::GameObject> help;
  engine::Ref<engine::GameObject> intro;

 private:
  // Help comes from this hook and the intro from the coroutine below, so the tests can see that
  // the overlay holds back both ways of starting.
  void BeginPlay() override { kivo::skill::Show(help); }
  engine::Routine StartSequence() override {
    co_await kivo::skill::WhileActive(tapToPlay);
    kivo::skill::Show(intro);
  }
  // Half a second of lead-in, one second of confetti, then the continue button for one second: 2.5
  // s from win to advance. With confetti switched off the button follows the lead-in directly.
  engine::Routine EndSequence() {
    co_await engine::Wait(0.5f);
    // Asked before the confetti, because an offered bonus page takes the place of the rest: no
    // confetti, no button and no advance from here.
    if (OfferBonusPage()) co_return;
    co_await Confetti(1.0f);
    co_await ContinueThenAdvance(1.0f);
  }
};

// Notes what it hears, in the order it hears it.
class Recorder : public engine::Component,
                 public engine::ColliderPointerHandler,
                 public engine::IPointerEnterHandler,
                 public engine::IPointerExitHandler {
 public:
  // One list for all recorders, so that events of different objects keep their common order. It
  // outlives a scene and has to be cleared before use.
  static inline std::vector<std::string> heard;
  void Update() override {
    // True just in the frame of the press, so one tap gives one update entry per object.
    if (engine::Input::GetMouseButtonDown(0)) heard.push_back(name() + " update");
  }
  void OnMouseDown() override { heard.push_back(name() + " collider down"); }
  void OnPointerEnter(engine::PointerEventData&) override { heard.push_back(name() + " enter"); }
  void OnPointerExit(engine::PointerEventData&) override { heard.push_back(name() + " exit"); }
};

}  // namespace SkillProbe

namespace storytest {
namespace {

using SkillProbe::GameManager;

// Both anchors sit at the centre, so sizeDelta is the full size, 400 by 140. The buttons below are
// at least 200 apart in y and do not overlap, so a tap meets one of them.
engine::Json Rect(float x, float y) {
  return {{"type", "RectTransform"},
          {"fields",
           {{"anchorMin", {0.5, 0.5}},
            {"anchorMax", {0.5, 0.5}},
            {"anchoredPosition", {x, y}},
            {"sizeDelta", {400, 140}}}}};
}
// An empty method leaves the click list empty: the pages can be seen but pressing them does
// nothing. Buttons start hidden unless told otherwise, since the template brings them up.
engine::Json Button(const std::string& name, float y, const std::string& method, bool active = false) {
  engine::Json onClick = engine::Json::array();
  if (!method.empty()) onClick.push_back({{"target", "GameManager"}, {"method", method}});
  return {{"name", name},
          {"active", active},
          {"components", {Rect(0, y), {{"type", "Image"}}, {{"type", "Button"}, {"fields", {{"onClick", onClick}}}}}}};
}
// The flyer points to the text on its own object by path, so it has to sit directly under the
// canvas and carry the same name.
engine::Json Flyer(const std::string& name) {
  return {{"name", name},
          {"active", false},
          {"components",
           {Rect(0, 0), {{"type", "Text"}}, {{"type", "TextFlyer"}, {"fields", {{"text", "Canvas/" + name}}}}}}};
}

// A bare level: overlay, help, intro, confetti, continue (with the level-end reporter), fail, weekly and
// bonus pages, and two flyers.
engine::Json ProbeScene(engine::Json controllerFields) {
  engine::Json fields = {{"gameSettings", "settings/GameSettings"},
                         {"tapToPlay", "Canvas/TapToPlay"},
                         {"help", "Help"},
                         {"intro", "Intro"},
                         {"finishEffect", "FinishEffect"},
                         {"continueButton", "Canvas/ContinueButton"},
                         {"failedPage", "Canvas/FailedPage"},
                         {"weeklyPage", "Canvas/WeeklyPage"},
                         {"nextBonusScene", "Canvas/BonusPage"},
                         {"textFlyer", {"Canvas/Flyer1", "Canvas/Flyer2"}}};
  // Overrides replace defaults of the same key and add new ones, such as "isWeekEnd". The check
  // lets a call without overrides keep the defaults as they are.
  if (controllerFields.is_object()) fields.update(controllerFields);
  engine::Json continueButton = Button("ContinueButton", 300, "ButtonContinue");
  continueButton["components"].push_back(
      {{"type", "LevelEnd"}, {"fields", {{"gameSettings", "settings/GameSettings"}}}});
  engine::Json canvas = {
      {"name", "Canvas"},
      {"components",
       {{{"type", "RectTransform"}},
        {{"type", "Canvas"}, {"fields", {{"renderMode", "ScreenSpaceOverlay"}}}},
        {{"type", "GraphicRaycaster"}}}},
      {"children",
       {Button("TapToPlay", 0, "ButtonTapToPlay"), continueButton, Button("FailedPage", -300, ""),
        Button("WeeklyPage", -500, ""), Button("BonusPage", -700, ""), Flyer("Flyer1"), Flyer("Flyer2")}}};
  return {{"objects",
           {{{"name", "GameManager"}, {"components", {{{"type", "SkillProbe.GameManager"}, {"fields", fields}}}}},
            {{"name", "Help"}, {"active", false}},
            {{"name", "Intro"}, {"active", false}},
            {{"name", "FinishEffect"},
             {"active", false},
             // The controller's quit hook stands in for the confetti's own.
             {"components",
              {{{"type", "FinishEffect"},
                {"fields", {{"gameSettings", "settings/GameSettings"}, {"disableQuitLogic", true}}}}}}},
            canvas}}};
}

const std::vector<std::string> kOrder = {"MirrorScene", "MirrorScene", "Probe", "Next"};

class SkillTemplate : public StoryTest {
 protected:
  // The scene names its controller by this string, so the type must be registered before the first
  // boot.
  void SetUp() override {
    engine::TypeRegistry::RegisterComponent<GameManager>("SkillProbe.GameManager");
    Probe({});
    UseOrder(kOrder);
    // The haptic calls are kept outside the scene; without the reset, pulses from an earlier test
    // would be counted too.
    engine::Haptics::Reset();
  }
  // Registers under the same name again, so a test's overrides take the place of the plain scene
  // from SetUp. Call it before booting, as a scene already running is built from the earlier
  // document.
  void Probe(engine::Json fields) {
    engine::AssetDatabase::Current().RegisterSceneDocument("Probe", ProbeScene(std::move(fields)));
  }
  // A later scene of the run, at its place in the order.
  void PlayProbe() {
    Saved(2, "Probe");
    StaticData::isStarted = true;
    Boot("Probe");
  }
  // There is a controller to return only once the probe scene has been booted.
  GameManager& gm() { return *GameManager::instance; }
};

struct ResumeCase {
  std::string name;
  std::string saved;   // "LastScene" when the run starts
  bool started;        // a level scene already passed the check in this run
  bool resumeOn;       // GameSettings::loadFromLastScene
  bool forced;         // forceShowTapToPlay
  std::string active;  // the scene after the first frame
  bool overlay;        // shown in the probe
};

void PrintTo(const ResumeCase& c, std::ostream* os) {
  *os << c.name;
}

class ResumeCheck : public SkillTemplate, public ::testing::WithParamInterface<ResumeCase> {};

// The overlay holds play back until its tap; without it play begins when the scene is created.
TEST_P(ResumeCheck, ResumesOrShowsTheOverlayOrPlaysAtOnce) {
  const ResumeCase& c = GetParam();
  settings->loadFromLastScene = c.resumeOn;
  Probe({{"forceShowTapToPlay", c.forced}});
  Saved(2, c.saved);
  StaticData::isStarted = c.started;
  Boot("Probe");
  engine.Frame();
  ASSERT_EQ(Active(), c.active);
  if (c.active != "Probe") {
    EXPECT_EQ(StaticData::GetLastScene(), c.saved) << "the probe never started";
    return;
  }
  // The flag is set where the resume check or the forced overlay comes into play. "ResumeOff" uses
  // neither and leaves it false; "ForcedWithResumeOff" leaves it true.
  EXPECT_EQ(StaticData::isStarted, c.started || (c.resumeOn || c.forced));
  EXPECT_EQ(StaticData::GetLastScene(), "Probe") << "the scene start stores it";
  EXPECT_EQ(Shown("Canvas/TapToPlay") != nullptr, c.overlay);
  // Help and intro are the opposite of the overlay: hidden together behind it, or shown together
  // without it.
  EXPECT_EQ(Shown("Help") != nullptr, !c.overlay);
  EXPECT_EQ(Shown("Intro") != nullptr, !c.overlay);
  if (!c.overlay) return;
  engine.RunSeconds(2.0);
  EXPECT_FALSE(Shown("Intro")) << "the opening waits for the tap";
  Tap("Canvas/TapToPlay");
  EXPECT_FALSE(Shown("Canvas/TapToPlay"));
  EXPECT_TRUE(Shown("Help"));
  EXPECT_TRUE(Shown("Intro"));
}

// Loading another saved scene goes before a forced overlay: on a cold start with "Next" saved, the
// forced case still ends in "Next". Once the run has started the saved scene no longer matters,
// and the same setting shows the overlay in the probe.
INSTANTIATE_TEST_SUITE_P(
    Runs, ResumeCheck,
    ::testing::Values(ResumeCase{"ColdStartOnTheSavedScene", "Probe", false, true, false, "Probe", true},
                      ResumeCase{"ColdStartOnAnotherSavedScene", "Next", false, true, false, "Next", false},
                      ResumeCase{"LaterInTheRun", "Probe", true, true, false, "Probe", false},
                      ResumeCase{"ResumeOff", "Next", false, false, false, "Probe", false},
                      ResumeCase{"ForcedLaterInTheRun", "Next", true, true, true, "Probe", true},
                      ResumeCase{"ForcedWithResumeOff", "Next", false, false, true, "Probe", true},
                      ResumeCase{"ForcedColdStartOnAnotherSavedScene", "Next", false, true, true, "Next", false}),
    [](const ::testing::TestParamInfo<ResumeCase>& p) { return p.param.name; });

// In the full order level 2 leads to 3, "Next". The shorter order ends with the probe, so 3 is
// past its end and the level wraps to 1 and not to 0; both hold "MirrorScene", so the number tells
// them apart.
TEST_F(SkillTemplate, TheAdvanceSavesTheNextLevelAndWrapsPastTheEnd) {
  PlayProbe();
  engine.Frame();
  gm().Win();
  EXPECT_NEAR(SecondsUntilShown("FinishEffect"), 0.5, 0.05);
  EXPECT_NEAR(SecondsUntilShown("Canvas/ContinueButton"), 1.0, 0.05);
  ASSERT_TRUE(RunUntilScene("Next", 1.1));
  EXPECT_EQ(StaticData::GetLevel(), 3);

  UseOrder({"MirrorScene", "MirrorScene", "Probe"});
  PlayProbe();
  engine.Frame();
  gm().Win();
  ASSERT_TRUE(RunUntilScene("MirrorScene", 3.0)) << Active() << log.Joined();
  EXPECT_EQ(StaticData::GetLevel(), 1);
}

TEST_F(SkillTemplate, WithConfettiOffTheContinueButtonFollowsTheLeadIn) {
  settings->disableConfitee = true;
  PlayProbe();
  engine.Frame();
  gm().Win();
  EXPECT_NEAR(SecondsUntilShown("Canvas/ContinueButton"), 0.5, 0.05);
  EXPECT_FALSE(Shown("FinishEffect"));
  ASSERT_TRUE(RunUntilScene("Next", 1.1));
}

// The page comes after two seconds and the continue button three seconds later. After a failure
// the same button reloads the probe: level 2 and the saved scene stay as they were, and no overlay
// appears because the run has already started.
TEST_F(SkillTemplate, TheFailPageShowsAfterItsDelayAndItsContinueReloadsWithoutTouchingProgress) {
  PlayProbe();
  engine.Frame();
  gm().Lose();
  EXPECT_NEAR(SecondsUntilShown("Canvas/FailedPage"), 2.0, 0.05);
  EXPECT_NEAR(SecondsUntilShown("Canvas/ContinueButton"), 3.0, 0.05);
  Tap("Canvas/ContinueButton");
  ASSERT_TRUE(RunUntilScene("Probe", 1.0));
  engine.Frame();
  EXPECT_FALSE(Shown("Canvas/FailedPage")) << "a fresh scene";
  EXPECT_FALSE(Shown("Canvas/TapToPlay"));
  EXPECT_TRUE(Shown("Help")) << "play begins at once";
  EXPECT_EQ(StaticData::GetLevel(), 2);
  EXPECT_EQ(StaticData::GetLastScene(), "Probe");
}

// The fail page is already on its way when the win comes. Waiting 2.5 s goes past its delay of two
// seconds, so the win must have called it off.
TEST_F(SkillTemplate, AWinBeforeAPendingFailPageKeepsThePageAway) {
  PlayProbe();
  engine.Frame();
  gm().Lose();
  gm().Win();
  engine.RunSeconds(2.5);
  EXPECT_FALSE(Shown("Canvas/FailedPage"));
  ASSERT_TRUE(RunUntilScene("Next", 5.0));
}

// At a week's end the button shows, but the advance that would follow one second later does not
// come. Ten seconds are waited to make that plain, and the level stays at 2.
TEST_F(SkillTemplate, AWeekEndStopsOnTheWeeklyPageOverTheContinueButton) {
  Probe({{"isWeekEnd", true}});
  PlayProbe();
  engine.Frame();
  gm().Win();
  ASSERT_TRUE(RunUntilShown("Canvas/WeeklyPage", 3.0));
  EXPECT_TRUE(Shown("Canvas/ContinueButton"));
  engine.RunSeconds(10.0);
  EXPECT_EQ(Active(), "Probe") << "the page advances, not the controller";
  EXPECT_EQ(StaticData::GetLevel(), 2);
}

struct BonusCase {
  std::string lastLeft;  // the self-care marker when the level starts
  bool offersBonus;
};

void PrintTo(const BonusCase& c, std::ostream* os) {
  *os << "last left '" << c.lastLeft << "'";
}

class SelfCareBonus : public SkillTemplate, public ::testing::WithParamInterface<BonusCase> {};

// The marker holds the self-care scene left last. If it equals the bonus scene's name, this level
// counts as the bonus itself: no page is offered and the level ends as usual. The first wait of
// 0.6 s is just past the lead-in, where either the page or the confetti must be up, but not both.
TEST_P(SelfCareBonus, TheBonusPageShowsUnlessThisLevelIsItselfTheBonus) {
  Probe({{"bonusSceneName", "FaceMask"}});
  StaticData::lastScene = GetParam().lastLeft;
  PlayProbe();
  engine.Frame();
  gm().Win();
  engine.RunSeconds(0.6);
  EXPECT_EQ(Shown("Canvas/BonusPage") != nullptr, GetParam().offersBonus);
  EXPECT_EQ(Shown("FinishEffect") == nullptr, GetParam().offersBonus);
  // The usual ending needs about two more seconds, so after four it has either gone to "Next" or
  // is held by the bonus page.
  engine.RunSeconds(4.0);
  EXPECT_EQ(Active(), GetParam().offersBonus ? "Probe" : "Next");
  engine.Frame();
  // While the page holds the scene, the marker keeps its earlier value; once the scene has gone it
  // names the probe.
  EXPECT_EQ(StaticData::lastScene, GetParam().offersBonus ? GetParam().lastLeft : "Probe")
      << "leaving the scene records it";
}

INSTANTIATE_TEST_SUITE_P(Markers, SelfCareBonus,
                         ::testing::Values(BonusCase{"", true}, BonusCase{"Probe", true},
                                           BonusCase{"FaceMask", false}));

struct QuitCase {
  std::string lastLeft;
  // Stays at 2 when the bonus comes next, because the bonus is opened by name; it becomes 3 when
  // this level was the bonus.
  int level;          // saved after the quit
  std::string scene;  // to resume
};

void PrintTo(const QuitCase& c, std::ostream* os) {
  *os << "last left '" << c.lastLeft << "'";
}

class SelfCareQuit : public SkillTemplate, public ::testing::WithParamInterface<QuitCase> {};

// Quitting while the confetti shows: the next start opens the bonus level,
// or the level after this one when it was itself the bonus.
TEST_P(SelfCareQuit, MovesTheResumeToTheBonusOrPastThisLevel) {
  Probe({{"bonusSceneName", "FaceMask"}});
  StaticData::lastScene = GetParam().lastLeft;
  PlayProbe();
  engine.Frame();
  // The quit hook goes by whether the confetti is up, so it is switched on directly and no win has
  // to be played out.
  gm().finishEffect->SetActive(true);
  engine.Quit();
  EXPECT_EQ(StaticData::GetLevel(), GetParam().level);
  EXPECT_EQ(StaticData::GetLastScene(), GetParam().scene);
}

INSTANTIATE_TEST_SUITE_P(Markers, SelfCareQuit,
                         ::testing::Values(QuitCase{"", 2, "FaceMask"}, QuitCase{"FaceMask", 3, "Next"}));

// The counterpart without confetti: with a bonus scene set, an ordinary quit still resumes this
// level.
TEST_F(SkillTemplate, QuittingDuringPlayChangesNothingSaved) {
  Probe({{"bonusSceneName", "FaceMask"}});
  PlayProbe();
  engine.Frame();
  engine.Quit();
  EXPECT_EQ(StaticData::GetLevel(), 2);
  EXPECT_EQ(StaticData::GetLastScene(), "Probe");
}

// Two flyers take the first two messages. "Wow!" finds none free, and both earlier texts stay.
// Disabling the first returns it to the pool, and "Super!" goes there while the second still
// shows.
TEST_F(SkillTemplate, AFullFlyerPoolDropsTheMessageAndAFinishedFlyerIsReused) {
  PlayProbe();
  gm().ShowTextFlyer("Nice!");
  gm().ShowTextFlyer("Great!");
  gm().ShowTextFlyer("Wow!");
  auto text = [](const std::string& path) { return Shown(path)->GetComponent<kivo::TextFlyer>()->text->text(); };
  ASSERT_TRUE(Shown("Canvas/Flyer1") && Shown("Canvas/Flyer2"));
  EXPECT_EQ(text("Canvas/Flyer1"), "Nice!");
  EXPECT_EQ(text("Canvas/Flyer2"), "Great!");
  Shown("Canvas/Flyer1")->GetComponent<kivo::TextFlyer>()->DisableIt();
  gm().ShowTextFlyer("Super!");
  EXPECT_EQ(text("Canvas/Flyer1"), "Super!");
}

struct PulseCase {
  float interval;
  // The upper limit for sixty frames; one pulse fewer is accepted.
  size_t pulsesInOneSecond;
};

void PrintTo(const PulseCase& c, std::ostream* os) {
  *os << "interval " << c.interval;
}

class HapticThrottle : public SkillTemplate, public ::testing::WithParamInterface<PulseCase> {};

// Asks for a pulse in each of sixty frames, one second, as a held finger would. An interval of
// 0.25 lets four through. An interval of zero does not mean every frame: a floor of 0.1 s applies,
// so it gives the same ten as 0.1.
TEST_P(HapticThrottle, AHeldFingerPulsesOncePerIntervalNeverEveryFrame) {
  PlayProbe();
  gm().delayBwtViberation = GetParam().interval;
  for (int frame = 0; frame < 60; ++frame) {
    gm().HeavyPulse();
    engine.Frame();
  }
  const auto calls = engine::Haptics::Local().calls();
  // A clock of float seconds may land a pulse one frame later.
  EXPECT_LE(calls.size(), GetParam().pulsesInOneSecond);
  EXPECT_GE(calls.size(), GetParam().pulsesInOneSecond - 1);
  for (size_t i = 1; i < calls.size(); ++i) {
    EXPECT_EQ(calls[i].type, engine::HapticType::HeavyImpact);
    // The gap is held to the larger of the interval and 0.1 s, with a small allowance for rounding
    // in the float clock.
    EXPECT_GE(calls[i].time - calls[i - 1].time, std::max(GetParam().interval, 0.1f) - 1e-4);
  }
}

INSTANTIATE_TEST_SUITE_P(Intervals, HapticThrottle,
                         ::testing::Values(PulseCase{0.1f, 10}, PulseCase{0.0f, 10}, PulseCase{0.25f, 4}));

// A level's Update reads what a tap on a collider or a UI element set in the same frame (a bottle chosen,
// a finger entering the joystick): pointer events come first, whatever the creation order.
TEST_F(SkillTemplate, PointerEventsOfAFrameRunBeforeItsUpdates) {
  engine::TypeRegistry::RegisterComponent<SkillProbe::Recorder>("SkillProbe.Recorder");
  engine::Json rect = {{"type", "RectTransform"}, {"fields", {{"sizeDelta", {400, 400}}}}};
  // "Level" is listed first so that its update is the earliest of the three. If updates ran ahead
  // of pointer events, its entry would open the list.
  engine::AssetDatabase::Current().RegisterSceneDocument(
      "Order",
      {{"objects",
        {{{"name", "Level"}, {"components", {{{"type", "SkillProbe.Recorder"}}}}},
         {{"name", "Main Camera"},
          {"tag", "MainCamera"},
          {"position", {0, 0, -10}},
          {"components", {{{"type", "Camera"}}}}},
         {{"name", "Bottle"}, {"components", {{{"type", "BoxCollider"}}, {{"type", "SkillProbe.Recorder"}}}}},
         {{"name", "Canvas"},
          {"components",
           {{{"type", "RectTransform"}},
            {{"type", "Canvas"}, {"fields", {{"renderMode", "ScreenSpaceOverlay"}}}},
            {{"type", "GraphicRaycaster"}}}},
          {"children",
           {{{"name", "Stick"}, {"components", {rect, {{"type", "Image"}}, {{"type", "SkillProbe.Recorder"}}}}}}}}}}});
  SkillProbe::Recorder::heard.clear();
  Boot("Order");
  engine.Frame();
  // The point lies over both the bottle and the square on the canvas, so one tap gives a collider
  // event and a UI event. The square in front does not keep the press from the bottle.
  script->Tap({540, 960});
  engine.RunFrames(3);
  EXPECT_EQ(SkillProbe::Recorder::heard,
            (std::vector<std::string>{"Bottle collider down", "Stick enter", "Level update", "Bottle update",
                                      "Stick update", "Stick exit"}));
}

// At returns a pointer into the list, or null for an index outside it, which the caller has to
// check. Of the two entries, 1 is the last valid index and 2 the first bad one. Each bad index
// logs one warning that carries the list's name.
TEST(SkillLists, AnIndexOutsideTheListIsSkippedWithAWarning) {
  engine::LogCapture log;
  std::vector<float> targets = {0.3f, 0.6f};
  EXPECT_EQ(*kivo::skill::At(targets, 1, "targets"), 0.6f);
  for (int bad : {-1, 2, 40}) EXPECT_EQ(kivo::skill::At(targets, bad, "targets"), nullptr);
  ASSERT_EQ(log.Entries().size(), 3u);
  EXPECT_EQ(log.Entries()[0].level, engine::LogLevel::Warning);
  EXPECT_NE(log.Entries()[0].text.find("targets"), std::string::npos);
}

}  // namespace
}  // namespace storytest
