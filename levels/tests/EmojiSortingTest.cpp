/*
 * Two emoji matching scenes are played here by scripted pointer strokes, and the tests check what
 * a finished stroke leaves behind. LineDrawing listens to the controller's events and counts them,
 * while LineAndTap reads the manager's counter and its stopDrawing flag. Both stand on EmojiLevel,
 * which turns objects into screen points and feeds strokes to the input script. Draw runs frames
 * until the script is used up, so a check placed after it sees the finished stroke. A stroke drawn
 * without a release keeps the finger down, and the next Draw carries on from there.
 */
#include <string>
#include <vector>

#include "levels/skill/EmojiSorting/EmojiSortingController.h"
#include "levels/skill/EmojiSorting/GameManager.h"
#include "levels/skill/EmojiSorting/LineManager.h"
#include "levels/tests/SkillFixture.h"

namespace storytest {
namespace {

using EmojiSorting::EmojiSortingController;
using EmojiSorting::GameManager;

class EmojiLevel : public SkillTest {
 protected:
  // The saved level is an index into this list, counted from zero: "EmojiSorting" is 2, "Emoji
  // Sorting Scene" is 3 and "Next" is 4. Moving an entry changes the levels that the tests expect
  // after a win.
  void SetUp() override { UseOrder({"MirrorScene", "MirrorScene", "EmojiSorting", "Emoji Sorting Scene", "Next"}); }
  void Start(const std::string& scene, int level) {
    Play(scene, level);
    engine.RunFrames(2);
  }
  GameManager& gm() { return *GameManager::instance; }

  // EXPECT is used because ASSERT cannot stand in a function that returns a value. A path that is
  // not shown records a failure and yields (0, 0), so the stroke still runs to its end.
  static engine::Vec2 On(const std::string& path) {
    engine::GameObject* o = Shown(path);
    EXPECT_TRUE(o) << path;
    return o ? engine::ScriptedInput::Locate(*o).value_or(engine::Vec2(0.0f)) : engine::Vec2(0.0f);
  }
  static engine::Vec2 AtWorld(const engine::Vec3& p) {
    const engine::Vec3 s = engine::Camera::main()->WorldToScreenPoint(p);
    return {s.x, s.y};
  }
  // A press at the first point, a drag through the rest, held on the last one for a frame.
  void Draw(std::vector<engine::Vec2> points, bool release = true) {
    // The script only queues the input; nothing moves until frames run. Without the release the
    // line can be inspected while the finger is still down, which is when its color is judged.
    script->Drag(std::move(points), 20).Hold(1);
    if (release) script->Release();
    RunUntilScriptDone();
  }
};

class LineDrawing : public EmojiLevel {
 protected:
  void SetUp() override {
    EmojiLevel::SetUp();
    Start("EmojiSorting", 2);
    controller = gm().emojiSortingController.get();
    // The listeners can only be added after Start, because the controller belongs to the loaded
    // scene. They count events, so a test can tell one success from two.
    controller->onPairDone.AddListener([this] { ++pairsDone; });
    controller->onPairFail.AddListener([this] { ++pairsFailed; });
    controller->onSuccess.AddListener([this] { ++successes; });
  }
  static EmojiSorting::EmojiSortingItem& Item(const std::string& name) {
    return *Shown("Board/" + name)->GetComponent<EmojiSorting::EmojiSortingItem>();
  }
  static bool Outline(const std::string& name, const char* which) {
    return Shown("Board/" + name + "/" + which) != nullptr;
  }
  static std::vector<kivo::SimpleLine*> Lines() { return engine::FindObjectsOfType<kivo::SimpleLine>(); }

  EmojiSortingController* controller = nullptr;
  int pairsDone = 0;
  int pairsFailed = 0;
  int successes = 0;
};

TEST_F(LineDrawing, PlayEnablesTheDrawingAndAPressFarFromEveryEmojiStartsAtTheNearest) {
  EXPECT_TRUE(controller->enabled());
  // Far up in the corner of the board: the bone is nearest, and its partner is the dog.
  Draw({AtWorld({2.8f, 4.6f, -0.05f}), On("Board/Dog")});
  EXPECT_EQ(pairsDone, 1);
  // Index 1 is the bone and dog pair. The stroke runs from bone to dog here and from dog to bone
  // in a later test, and both directions join it.
  EXPECT_TRUE(controller->itemPairs[1].done);
  EXPECT_TRUE(Outline("Bone", "CorrectOutline") && Outline("Dog", "CorrectOutline"));
  ASSERT_EQ(Lines().size(), 1u);
  EXPECT_EQ(Lines().front()->color(), controller->correctColor) << "a joined pair keeps its line";
}

TEST_F(LineDrawing, AWrongLineTurnsRedAndGoesHalfASecondAfterTheRelease) {
  // The finger stays down, so the red color is seen before the failure is counted. The failure
  // event and the outlines are checked only after the release.
  Draw({On("Board/Bottle"), On("Board/Bone")}, false);
  ASSERT_EQ(Lines().size(), 1u);
  EXPECT_EQ(Lines().front()->color(), controller->incorrectColor);
  script->Release();
  engine.RunFrames(2);
  EXPECT_EQ(pairsFailed, 1);
  EXPECT_TRUE(Outline("Bottle", "IncorrectOutline") && Outline("Bone", "IncorrectOutline"));
  // Two frames and 0.4 s fall short of the half second, so the line must still be there. Another
  // 0.2 s takes the total past 0.6 s, when both the line and the outlines must be gone.
  engine.RunSeconds(0.4);
  EXPECT_EQ(Lines().size(), 1u);
  engine.RunSeconds(0.2);
  EXPECT_TRUE(Lines().empty());
  EXPECT_FALSE(Outline("Bottle", "IncorrectOutline") || Outline("Bone", "IncorrectOutline"));
  EXPECT_EQ(pairsDone, 0);
}

TEST_F(LineDrawing, ALineOverThePartnerIsGreenAndOverItsOwnEmojiNeutral) {
  const engine::Vec2 bottle = On("Board/Bottle");
  // Forty pixels to the side is still over the bottle, so the line has no partner to judge yet.
  Draw({bottle, bottle + engine::Vec2(40, 0)}, false);
  EXPECT_EQ(Lines().front()->color(), controller->neutralColor);
  Draw({bottle + engine::Vec2(40, 0), On("Board/Baby")}, false);
  EXPECT_EQ(Lines().front()->color(), controller->correctColor);
  // The same press has already been over the baby, the right partner. Only the emoji under the
  // finger at the release counts, so coming back to the bottle joins nothing.
  Draw({On("Board/Baby"), bottle}, true);
  EXPECT_TRUE(Lines().empty()) << "ending on the starting emoji removes the line at once";
  // Neither counter can go below zero, so a sum of 0 proves that both are 0.
  EXPECT_EQ(pairsDone + pairsFailed, 0);
  EXPECT_FALSE(Outline("Bottle", "CorrectOutline") || Outline("Bottle", "IncorrectOutline"));
}

TEST_F(LineDrawing, AFingerThatBarelyMovesAddsNoPoints) {
  const engine::Vec2 dog = On("Board/Dog");
  // Seven frames cover the press and its five held frames. The finger is never lifted in this
  // test, so the line stays available for the later checks.
  script->Press(dog).Hold(5);
  engine.RunFrames(7);
  ASSERT_EQ(Lines().size(), 1u);
  const size_t points = Lines().front()->points().size();
  EXPECT_LE(points, 1u);
  // The whole drag is about 1.4 pixels long, spread over ten frames. The point count is compared
  // with the one taken before it, so the check holds whether the resting line has one point or
  // none.
  script->Drag({dog, dog + engine::Vec2(1, 1)}, 10);
  engine.RunFrames(12);
  EXPECT_EQ(Lines().front()->points().size(), points);
  EXPECT_EQ(Lines().front()->color(), controller->neutralColor);
}

TEST_F(LineDrawing, EveryJoiningOfTheLastPairRaisesSuccessAndTheLevelEndsOnce) {
  Draw({On("Board/Bottle"), On("Board/Baby")});
  Draw({On("Board/Dog"), On("Board/Bone")});
  // Two of the three pairs are joined by now, which must not raise success.
  EXPECT_EQ(successes, 0);
  Draw({On("Board/Rain"), On("Board/Umbrella")});
  EXPECT_EQ(pairsDone, 3);
  EXPECT_EQ(successes, 1);
  // This stroke comes before the level end has moved on, so success is raised a second time while
  // the first ending is still pending.
  Draw({On("Board/Umbrella"), On("Board/Rain")});
  EXPECT_EQ(pairsDone, 4) << "a joined pair can be drawn again";
  EXPECT_EQ(successes, 2);
  ASSERT_TRUE(RunUntilShown("WinEffect/Confetti", 1.0));
  ASSERT_TRUE(RunUntilScene("Emoji Sorting Scene", 4.0));
  // The extra second gives a second advance time to show itself. Had both successes moved the
  // level on, it would read 4 instead of 3.
  engine.RunSeconds(1.0);
  EXPECT_EQ(StaticData::GetLevel(), 3) << "advanced once";
}

// --- The older line-and-tap form ---

class LineAndTap : public EmojiLevel {
 protected:
  void SetUp() override {
    EmojiLevel::SetUp();
    Start("Emoji Sorting Scene", 3);
  }
  // The template is inactive: only drawn lines show.
  static size_t ShownLines() { return engine::FindObjectsOfType<kivo::LineController>().size(); }
};

TEST_F(LineAndTap, AMatchTurnsTheLineGreenAndSwitchesThePairOff) {
  Draw({On("Dog"), On("Bone")});
  EXPECT_EQ(gm().counter, 1);
  // Shown still finds both emojis, so a match leaves them visible and only turns off their
  // colliders.
  EXPECT_FALSE(Shown("Dog")->GetComponent<engine::Collider>()->enabled());
  EXPECT_FALSE(Shown("Bone")->GetComponent<engine::Collider>()->enabled());
  ASSERT_EQ(ShownLines(), 1u);
  const auto* line = engine::FindObjectOfType<kivo::LineController>();
  EXPECT_EQ(line->linerender->sharedMaterial(), line->green);
  EXPECT_FALSE(Shown("Canvas/HelpText")) << "the first press on an emoji takes the help away";
}

TEST_F(LineAndTap, ReleasingOnThePressedEmojiHidesTheLineAndCountsNothing) {
  const engine::Vec2 dog = On("Dog");
  // The finger travels 200 pixels away and back in one press, so a line does appear before the
  // release hides it.
  Draw({dog, dog + engine::Vec2(200, 0), dog});
  EXPECT_EQ(gm().counter, 0);
  EXPECT_EQ(ShownLines(), 0u);
  EXPECT_FALSE(gm().stopDrawing);
}

TEST_F(LineAndTap, AMismatchStopsTheDrawingAndSkipEndsLikeAWin) {
  Draw({On("Bottle"), On("Bone")});
  EXPECT_TRUE(gm().stopDrawing);
  ASSERT_TRUE(Shown("Canvas/Buttons"));
  // The wrong line may still be on screen, so the count is taken now and compared later instead of
  // being checked against a fixed number.
  const size_t lines = ShownLines();
  // Dog and bone would be a correct match. The counter staying at 0 therefore shows that the
  // stroke was ignored, not that it was judged wrong.
  Draw({On("Dog"), On("Bone")});
  EXPECT_EQ(ShownLines(), lines) << "no drawing until try again or skip";
  EXPECT_EQ(gm().counter, 0);

  Tap("Canvas/Buttons/ButtonSkip");
  EXPECT_FALSE(Shown("Canvas/Buttons"));
  // Each wait is measured from the end of the one before: confetti at 0.5 s after the skip, the
  // continue effect 1.5 s later, so at about 2.0 s.
  EXPECT_NEAR(SecondsUntilShown("WinEffect/Confetti"), 0.5, 0.05);
  EXPECT_NEAR(SecondsUntilShown("Canvas/ContinueEffect"), 1.5, 0.05);
  ASSERT_TRUE(RunUntilScene("Next", 1.6));
  EXPECT_EQ(StaticData::GetLevel(), 4);
}

TEST_F(LineAndTap, WithConfettiOffTheEndShowsTheContinueEffectAndAdvancesTwoSecondsAfterItStarts) {
  // The scene is already running, so this works only because the setting is read when the level
  // ends.
  settings->disableConfitee = true;
  // std::pair deduces const char* for each literal whatever its length, so the three elements
  // share the one type that the braced list needs.
  for (auto [a, b] : {std::pair{"Bottle", "Baby"}, std::pair{"Dog", "Bone"}, std::pair{"Rain", "Umbrella"}})
    Draw({On(a), On(b)});
  ASSERT_EQ(gm().counter, 3);
  EXPECT_TRUE(gm().stopDrawing);
  // The clock is read once the last stroke is done, and both times below are measured from it: the
  // effect at 0.5 s and the next scene at 2.0 s, which is 1.5 s after the effect.
  const double start = engine::Time::timeAsDouble();
  ASSERT_TRUE(RunUntilShown("Canvas/ContinueEffect", 1.0));
  EXPECT_NEAR(engine::Time::timeAsDouble() - start, 0.5, 0.05);
  EXPECT_FALSE(Shown("WinEffect/Confetti"));
  EXPECT_TRUE(Shown("WinEffect")) << "the level end shows without the confetti";
  ASSERT_TRUE(RunUntilScene("Next", 2.0));
  EXPECT_NEAR(engine::Time::timeAsDouble() - start, 2.0, 0.05);
}

}  // namespace
}  // namespace storytest
