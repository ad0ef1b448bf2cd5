/*
 * Plays three short story scenes in a simulated engine, answering their questions and checking the
 * poses, walks and delays that lead to the next scene. Enter stores a level and boots its scene;
 * the tests then give answers and step time forward until something appears or a condition holds.
 * Those waits use up engine time, so a measured delay counts from the end of the previous wait,
 * and reordering the checks changes the expected numbers. Manager pointers are taken after a scene
 * is entered and are not used once the next one has loaded.
 */
#include <string>
#include <vector>

#include "levels/story/HugTheBaby/GameManager.h"
#include "levels/story/PrepareMilkScene/GameManager.h"
#include "levels/tests/StoryFixture.h"
#include "platform/engine/Math.h"

namespace storytest {
namespace {

const std::vector<std::string> kOrder = {"MirrorScene", "MirrorScene",      "CrampsScene", "After",    "HugTheBaby",
                                         "Next",        "PrepareMilkScene", "Last",        "AfterLast"};

class CareScenes : public StoryTest {
 protected:
  void SetUp() override { UseOrder(kOrder); }
  // Stores the scene's index in kOrder as the level, so a finished scene must report the index
  // after it: CrampsScene is 2 and ends at 3. The search starts at 1, so MirrorScene would resolve
  // to its second entry. Because the level is stored again on every call, a test can loop over
  // several cases and start each from the same point.
  void Enter(const std::string& scene) {
    for (size_t i = 1; i < kOrder.size(); ++i) {
      if (kOrder[i] == scene) {
        Saved(static_cast<int>(i), scene);
        break;
      }
    }
    StaticData::isStarted = true;
    Boot(scene);
  }
};

// --- CrampsScene ---

// Notes whether its object was still shown when its scene went.
struct ActiveAtDestroy : engine::Component {
  // `out` is written without a null check, so it must be set before the object goes, and its
  // target must still be alive then.
  void OnDestroy() override { *out = gameObject().activeSelf(); }
  bool* out = nullptr;
};

struct CrampsCase {
  const char* name;
  bool secondQuestion;
};

TEST_F(CareScenes, CrampsEndWithTheWalkAfterOneOrTwoQuestions) {
  for (const CrampsCase c : {CrampsCase{"first answer", false}, CrampsCase{"second answer", true}}) {
    SCOPED_TRACE(c.name);
    Enter("CrampsScene");
    engine.RunFrames(2);
    EXPECT_EQ(StateOf("Partner"), "Surprise");
    EXPECT_EQ(StateOf("Mother/Face"), "Surprise");
    EXPECT_NEAR(SecondsUntilShown("Canvas/TalkingBubble1"), 1.5, 0.06);
    EXPECT_NEAR(SecondsUntilShown("Canvas/UIButtons1"), 1.0, 0.05);
    // The first answer leads straight to the walk; the second adds another bubble and row before
    // the same ending, so the checks after the branch apply to both.
    Tap(c.secondQuestion ? "Canvas/UIButtons1/Answer2" : "Canvas/UIButtons1/Answer1");
    EXPECT_FALSE(Shown("Canvas/TalkingBubble1"));
    if (c.secondQuestion) {
      EXPECT_EQ(StateOf("Mother"), "Pain");
      EXPECT_EQ(StateOf("Mother/Face"), "Sad");
      EXPECT_NEAR(SecondsUntilShown("Canvas/TalkingBubble2"), 1.5, 0.05);
      EXPECT_NEAR(SecondsUntilShown("Canvas/UIButtons2"), 1.0, 0.05);
      Tap("Canvas/UIButtons2/Answer2");
      EXPECT_FALSE(Shown("Canvas/TalkingBubble2"));
    }
    EXPECT_EQ(StateOf("Mother"), "Walking");
    EXPECT_EQ(StateOf("Partner"), "Walking");
    EXPECT_NEAR(SecondsUntilShown("FinishEffect"), 0.5, 0.05);
    EXPECT_NEAR(SecondsUntilShown("Canvas/ContinueButton"), 1.0, 0.05);
    // Starts as true, so the later check passes only if OnDestroy really ran and found the effect
    // hidden.
    bool shownAtUnload = true;
    Shown("FinishEffect")->AddComponent<ActiveAtDestroy>().out = &shownAtUnload;
    ASSERT_TRUE(RunUntilScene("After", 1.1));
    EXPECT_FALSE(shownAtUnload) << "the confetti hides just before the next scene";
    EXPECT_EQ(StaticData::GetLevel(), 3);
  }
}

// --- HugTheBaby ---

float NurseDistanceTo(const std::string& point) {
  // Both objects must be found, since the results are dereferenced directly.
  return engine::math::Distance(engine::ScriptedInput::FindActive("Nurse")->transform().position(),
                                engine::ScriptedInput::FindActive(point)->transform().position());
}

TEST_F(CareScenes, TheRowShowsASecondAfterTheNurseHasArrived) {
  Enter("HugTheBaby");
  engine.RunFrames(2);
  EXPECT_FLOAT_EQ(AnimatorAt("Nurse")->GetFloat("Speed"), 1.0f);
  engine.RunSeconds(0.2);
  EXPECT_EQ(StateOf("Main Camera"), "Nurse");
  auto* manager = HugTheBaby::GameManager::instance.get();
  ASSERT_TRUE(RunUntil([&] { return !manager->walkDoctor; }, 10.0));
  EXPECT_LE(NurseDistanceTo("NursePoints/In"), 0.2f);
  EXPECT_FLOAT_EQ(AnimatorAt("Nurse")->GetFloat("Speed"), 0.0f);
  EXPECT_NEAR(Shown("Nurse")->transform().forward().y, 0.0f, 1e-4f) << "she turns at her own height";
  EXPECT_NEAR(SecondsUntilShown("Canvas/UIButtons1"), 1.0, 0.05);
}

TEST_F(CareScenes, TheTowelAnswerSendsTheNurseOutAndBackBeforeTheHug) {
  Enter("HugTheBaby");
  ASSERT_TRUE(RunUntilShown("Canvas/UIButtons1"));
  Tap("Canvas/UIButtons1/Answer2");
  EXPECT_EQ(StateOf("Mother"), "Ew");
  auto* manager = HugTheBaby::GameManager::instance.get();
  engine.RunSeconds(1.05);
  // Must be seen true before waiting for false; otherwise the wait below could end at once, before
  // she had set out.
  EXPECT_TRUE(manager->walkDoctor);
  EXPECT_EQ(manager->walkPoint.get(), Shown("NursePoints/Out"));
  ASSERT_TRUE(RunUntil([&] { return !manager->walkDoctor; }, 10.0));
  EXPECT_FALSE(Shown("Nurse/Towel"));
  EXPECT_NEAR(SecondsUntilShown("Nurse/Towel"), 1.0, 0.05);
  EXPECT_EQ(manager->walkPoint.get(), Shown("NursePoints/Hug"));
  ASSERT_TRUE(RunUntil([&] { return !manager->walkDoctor; }, 10.0));
  engine.RunSeconds(1.55);
  EXPECT_EQ(StateOf("Main Camera"), "Hug");
  EXPECT_NEAR(SecondsUntilShown("FinishEffect"), 1.2, 0.06);
  EXPECT_EQ(StateOf("Mother"), "Hug");
  EXPECT_NEAR(SecondsUntilShown("Canvas/ContinueButton"), 0.5, 0.05);
  ASSERT_TRUE(RunUntilScene("Next", 1.3));
  EXPECT_EQ(StaticData::GetLevel(), 5);
}

TEST_F(CareScenes, TheHugEndsTheVisitOnlyOnce) {
  Enter("HugTheBaby");
  ASSERT_TRUE(RunUntilShown("Canvas/UIButtons1"));
  auto* manager = HugTheBaby::GameManager::instance.get();
  // Calls the handler directly, so the second answer arrives half a second later whether or not
  // the row is still on screen.
  manager->ButtonUIButtons1(1);
  engine.RunSeconds(0.5);
  manager->ButtonUIButtons1(1);
  ASSERT_TRUE(RunUntilScene("Next", 4.0));
  // Leaves time for a second ending to show itself: another advance would move on to
  // PrepareMilkScene and level 6.
  engine.RunSeconds(2.0);
  EXPECT_EQ(Active(), "Next");
  EXPECT_EQ(StaticData::GetLevel(), 5);
}

// --- PrepareMilkScene ---

TEST_F(CareScenes, LettingThePartnerAnswerFirstDelaysTheWalkByOneAndAHalfSeconds) {
  for (const bool partner : {false, true}) {
    SCOPED_TRACE(partner ? "the partner speaks" : "she goes");
    Enter("PrepareMilkScene");
    ASSERT_TRUE(RunUntilShown("Canvas/UIButton1"));
    EXPECT_TRUE(Shown("Canvas/TalkingBubble")) << "the bubble and the row show together";
    EXPECT_TRUE(AnimatorAt("Main Camera")->GetBool("In2"));
    Tap(partner ? "Canvas/UIButton1/Answer2" : "Canvas/UIButton1/Answer1");
    EXPECT_FALSE(Shown("Canvas/TalkingBubble"));
    EXPECT_EQ(Shown("Canvas/TalkingBubble2") != nullptr, partner);
    auto* manager = PrepareMilkScene::GameManager::instance.get();
    // Taken after the tap, so it times the answer to the walk: about 0 seconds when she goes
    // herself, 1.5 when the partner speaks first.
    const double start = engine::Time::timeAsDouble();
    ASSERT_TRUE(RunUntil([&] { return manager->runNow; }, 3.0));
    EXPECT_NEAR(engine::Time::timeAsDouble() - start, partner ? 1.5 : 0.0, 0.06);
    EXPECT_FALSE(Shown("Canvas/TalkingBubble2"));
    EXPECT_EQ(StateOf("Mother/Face"), "Happy");
    EXPECT_NEAR(SecondsUntilShown("FinishEffect"), 1.5, 0.06);
    EXPECT_GE(manager->pointCount, 1) << "she is on her way";
    EXPECT_NEAR(SecondsUntilShown("Canvas/ContinueButton"), 1.5, 0.05);
    EXPECT_TRUE(AnimatorAt("Main Camera")->GetBool("In2")) << "the camera stays close";
    ASSERT_TRUE(RunUntilScene("Last", 1.1));
    EXPECT_EQ(StaticData::GetLevel(), 7);
  }
}

}  // namespace
}  // namespace storytest
