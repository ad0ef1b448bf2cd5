/*
 * Checks a story scene driven by animation events, along with the camera follower and a second
 * answer-driven cut that use the same scene. The long test follows the whole story as a chain of
 * waits, where each duration starts at the moment the previous wait ended. The follower and cut
 * tests build their own objects in code and run once per row of a parameter table. Level numbers
 * are indices into kOrder: the scene is entry 2, so finishing it must save 3 and load "Next".
 */
#include <map>
#include <string>
#include <vector>

#include "levels/story/CPIVideo/AnimationEvents.h"
#include "levels/story/CPIVideo/GameManager.h"
#include "levels/tests/StoryFixture.h"
#include "platform/engine/Math.h"
#include "platform/render/SkinnedMeshRenderer.h"

namespace storytest {
namespace {

const std::vector<std::string> kOrder = {"MirrorScene", "MirrorScene", "CPIVideo", "Next", "Later"};

class VideoScene : public StoryTest {
 protected:
  void SetUp() override { UseOrder(kOrder); }
  // The first scene of a run waits for the tap to play; with isStarted already true the scene
  // begins by itself. Both values must be set before Boot, since the scene starts from them.
  void Enter(bool firstOfRun) {
    Saved(2, "CPIVideo");
    StaticData::isStarted = !firstOfRun;
    Boot("CPIVideo");
  }
  // The object must be active at the time of the call, because a hidden one yields null and is
  // dereferenced here.
  static engine::Vec3 At(const std::string& path) { return Shown(path)->transform().position(); }
  // Leaves height out, so a camera rig or marker at another height can still count as being at the
  // same spot.
  static float Flat(const engine::Vec3& a, const engine::Vec3& b) {
    return engine::math::Distance(engine::Vec3(a.x, 0, a.z), engine::Vec3(b.x, 0, b.z));
  }
  // Runs until the animator at `path` is in `state`; the seconds it took (negative past `limit`).
  double SecondsUntilState(const std::string& path, const std::string& state, double limit = 15.0) {
    double start = engine::Time::timeAsDouble();
    // The negative result lies outside every window the callers expect, so a timeout fails their
    // comparison without a separate assertion.
    if (!RunUntil([&] { return StateOf(path) == state; }, limit)) return -1.0;
    return engine::Time::timeAsDouble() - start;
  }
};

// The clips tell the story: the phone message, the walk with the camera following, the angry face and
// the first row; the answer sends the camera to the door, the boyfriend's lines, the hug and the end.
TEST_F(VideoScene, TheClipEventsPlayTheStoryInOrder) {
  Enter(true);
  engine.RunSeconds(1.0);
  EXPECT_FALSE(AnimatorAt("Female")->enabled()) << "the clips wait for the tap";
  EXPECT_FALSE(Shown("Canvas/PhoneUI"));
  Tap("Canvas/TapToPlay");
  EXPECT_EQ(StaticData::GetLastScene(), "CPIVideo");
  // The tap should release all four animators together. Her animator is waited for, and the others
  // must be on by that same moment.
  ASSERT_TRUE(RunUntil([&] { return AnimatorAt("Female")->enabled(); }, 0.2));
  for (const char* a : {"Cat", "Evn", "CameraRig/Main Camera"}) EXPECT_TRUE(AnimatorAt(a)->enabled()) << a;

  // From here the waits add up: the phone shows after 0.5 s, leaves 6.5 s later, and the walk
  // starts 1.0 s after that, 8 s in all.
  EXPECT_NEAR(SecondsUntilShown("Canvas/PhoneUI"), 0.5, 0.05) << "LoadPhoneUI";
  EXPECT_NEAR(SecondsUntilState("Canvas/PhoneUI", "Out"), 6.5, 0.05) << "DisablePhone";
  EXPECT_NEAR(SecondsUntilState("Female", "Walk"), 1.0, 0.05) << "StartNow";
  for (const char* a : {"Cat", "Evn", "CameraRig/Main Camera"}) EXPECT_EQ(StateOf(a), "Walk") << a;
  engine.RunSeconds(1.5);
  EXPECT_GT(At("Female").z, 1.0f);
  EXPECT_LT(Flat(At("CameraRig"), At("Female")), 0.15f) << "the camera follows her closely";

  ASSERT_TRUE(RunUntilShown("Canvas/TalkingBubble", 2.0)) << "OnAngryStart";
  auto* face = Shown("Female/Face")->GetComponent<engine::SkinnedMeshRenderer>();
  // One more frame lets the face take on the angry look before its weights are read.
  engine.Frame();
  EXPECT_EQ(face->GetBlendShapeWeight(1), 100.0f);
  EXPECT_EQ(face->GetBlendShapeWeight(3), 0.0f);
  EXPECT_NEAR(SecondsUntilShown("Canvas/UIButtons"), 1.5, 0.05);

  // The walk's clip left her where a player sees her; the rig stands behind her.
  const engine::Vec3 walked = At("Female");
  EXPECT_NEAR(walked.z, 3.0f, 0.1f);
  Tap("Canvas/UIButtons/Answer1");
  EXPECT_FALSE(Shown("Canvas/UIButtons"));
  EXPECT_EQ(StateOf("Female"), "Decide");
  // Counted from the answer: the cat reacts at 0.3 s, the camera at about 1.0 s (0.3 + 0.3 + 0.4),
  // and the cut to the boyfriend follows at about 2.0 s.
  EXPECT_NEAR(SecondsUntilState("Cat", "Decide"), 0.3, 0.05) << "Step1";
  engine.RunSeconds(0.3);
  // A sample from the middle of the move. The later distance must be smaller, which shows that the
  // rig glides and does not jump.
  const float rigStep = Flat(At("CameraRig"), At("DoorView"));
  EXPECT_GT(rigStep, 0.3f) << "gently toward the door view";
  EXPECT_NEAR(SecondsUntilState("CameraRig/Main Camera", "Decide"), 0.4, 0.05) << "LoadCamDecide";
  EXPECT_LT(Flat(At("CameraRig"), At("DoorView")), rigStep);
  EXPECT_NEAR(SecondsUntilState("CameraRig/Main Camera", "BoyFriend"), 1.0, 0.05);
  EXPECT_TRUE(RunUntil([&] { return StateOf("Female") == "Walking"; }, 0.1)) << "to the door";

  ASSERT_TRUE(RunUntilShown("Canvas/TalkingBubble2", 3.0));
  // She stops once within kWalkReach of the point and not exactly on it; the extra 0.01 allows for
  // rounding.
  EXPECT_LT(Flat(At("Female"), At("WalkPoint")), kivo::story::kWalkReach + 0.01f);
  EXPECT_NEAR(SecondsUntilShown("Canvas/TalkingBubble3"), 2.5, 0.05);
  EXPECT_FALSE(Shown("Canvas/TalkingBubble2"));
  EXPECT_NEAR(SecondsUntilShown("Canvas/TalkingBubble4"), 2.5, 0.05);
  EXPECT_EQ(StateOf("Female/Face"), "Surprise");
  EXPECT_EQ(StateOf("Female"), "Surprised");
  EXPECT_NEAR(SecondsUntilShown("Canvas/TalkingBubble5"), 2.5, 0.05);
  EXPECT_TRUE(Shown("Canvas/TalkingBubble6"));
  // His appearance marks the hug, so both bodies, her face and the vanished phone are all checked
  // at this one moment.
  EXPECT_NEAR(SecondsUntilShown("Male"), 1.5, 0.05);
  EXPECT_FALSE(Shown("Female/Phone"));
  EXPECT_EQ(StateOf("Male"), "Hug");
  EXPECT_EQ(StateOf("Female"), "Hug");
  EXPECT_EQ(StateOf("Female/Face"), "Happy");

  EXPECT_NEAR(SecondsUntilShown("FinishEffect"), 1.7, 0.05);
  EXPECT_LT(Flat(At("Female"), At("HugPosPoint")), 0.1f) << "she steps into the hug";
  EXPECT_NEAR(SecondsUntilShown("Canvas/ContinueButton"), 1.0, 0.05);
  ASSERT_TRUE(RunUntilScene("Next", 1.3));
  EXPECT_EQ(StaticData::GetLevel(), 3);
}

TEST_F(VideoScene, WithConfettiOffTheContinueButtonFollowsTheEndDelay) {
  settings->disableConfitee = true;
  Enter(false);
  engine.Frame();
  // Calls the ending directly and skips the story. With confetti the button came a second after
  // the effect; here it must follow the given delay of 0.5 s alone.
  CPIVideo::GameManager::instance->EndSequenceNow(0.5f);
  EXPECT_NEAR(SecondsUntilShown("Canvas/ContinueButton"), 0.5, 0.05);
  EXPECT_FALSE(Shown("FinishEffect"));
}

// --- The camera follower ---

struct FollowCase {
  const char* name;
  bool moveOn;     // MoveToNext was called
  bool nextPoint;  // the second target is set
  float factor;    // the blend per second it follows with
};

// Inherits the scene fixture for its engine but never enters the scene; the follower runs on bare
// objects.
class Follower : public VideoScene, public ::testing::WithParamInterface<FollowCase> {};

TEST_P(Follower, MovesOnTheGroundTowardItsTarget) {
  const FollowCase& c = GetParam();
  auto& first = engine.CreateObject("First");
  first.transform().SetPosition({2, 5, 4});
  auto& second = engine.CreateObject("Second");
  second.transform().SetPosition({-2, 5, -4});
  auto& rig = engine.CreateObject("Rig");
  rig.transform().SetPosition({0, 1, 0});
  // The targets are assigned after the component is added and before the first frame, so that
  // frame is the first one to move the rig.
  auto& follow = rig.AddComponent<CPIVideo::MoveToCn>();
  follow.toObj = &first;
  if (c.nextPoint) follow.nextPoint = &second;
  if (c.moveOn) follow.MoveToNext();
  engine.Frame();
  // The second target counts only if it is set and MoveToNext was called. A call without a second
  // target leaves the rig following the first.
  const engine::Vec3 target = c.moveOn && c.nextPoint ? second.transform().position() : first.transform().position();
  // One frame lasts 1/60 s, so factor 12 covers 0.2 of the way: from x 0 toward 2 the rig reaches
  // 0.4. Factor 2 covers 1/30, about -0.067 toward -2.
  const float t = c.factor / 60.0f;
  EXPECT_NEAR(rig.transform().position().x, target.x * t, 1e-4);
  EXPECT_NEAR(rig.transform().position().z, target.z * t, 1e-4);
  // Both targets stand at height 5, so a follower that copied height would leave 1.0.
  EXPECT_FLOAT_EQ(rig.transform().position().y, 1.0f) << "its own height";
}

INSTANTIATE_TEST_SUITE_P(Targets, Follower,
                         ::testing::Values(FollowCase{"First", false, true, 12.0f},
                                           FollowCase{"MovedOn", true, true, 2.0f},
                                           FollowCase{"NoNextPoint", true, false, 12.0f}),
                         [](const ::testing::TestParamInfo<FollowCase>& p) { return std::string(p.param.name); });

// --- The pregnancy-test cut, on the same controller ---

struct TestCutCase {
  const char* name;
  int first;
  int second;          // 0: no second row
  const char* result;  // the kit result shown; empty for none
  double toContinue;   // seconds from the last answer to the continue button
};

class TestCut : public VideoScene, public ::testing::WithParamInterface<TestCutCase> {
 protected:
  // Wires the component by hand without running a frame, so all its references are in place when
  // it first updates. Only the plain kit starts active, and forceIt starts true so the test can
  // see it being cleared.
  CPIVideo::AnimationEventPT& MakeCut() {
    auto& cut = engine.CreateObject("TestCut");
    auto& pt = cut.AddComponent<CPIVideo::AnimationEventPT>();
    for (const char* name : {"Kit", "KitFreak", "KitHappy"}) {
      auto& kit = engine.CreateObject(name);
      kits[name] = &kit.AddComponent<engine::Animator>();
      if (std::string(name) != "Kit") kit.SetActive(false);
    }
    pt.animPKit = FindKit("Kit");
    pt.animPKit2 = FindKit("KitFreak");
    pt.animPKit3 = FindKit("KitHappy");
    auto& force = engine.CreateObject("Force").AddComponent<kivo::ForceBlendShape>();
    force.forceIt = true;
    pt.forceBlendShape = &force;
    return pt;
  }
  // The name must be one that MakeCut registered; any other adds an empty entry and returns null.
  engine::Animator* FindKit(const std::string& name) { return kits[name]; }
  std::map<std::string, engine::Animator*> kits;
};

TEST_P(TestCut, AnswersShowTheResultAndEndTheScene) {
  const TestCutCase& c = GetParam();
  Enter(false);
  auto& pt = MakeCut();
  EXPECT_NEAR(SecondsUntilShown("Canvas/TalkingBubble"), 1.0, 0.05) << "AnimStart";
  EXPECT_NEAR(SecondsUntilShown("Canvas/UIButtons"), 1.5, 0.05);
  // Calls the button's handler directly with the answer's number, so the choice does not depend on
  // button positions.
  pt.ButtonUIButtonsPTest(c.first);
  EXPECT_FALSE(Shown("Canvas/UIButtons"));
  EXPECT_FALSE(Shown("Canvas/TalkingBubble"));
  if (c.second != 0) {
    // The face is released about a second after the first answer, and the second bubble follows at
    // 3.0 s (1.05 + 1.95).
    engine.RunSeconds(1.05);
    EXPECT_FALSE(pt.forceBlendShape->forceIt);
    EXPECT_NEAR(SecondsUntilShown("Canvas/TalkingBubble2"), 1.95, 0.05);
    EXPECT_NEAR(SecondsUntilShown("Canvas/UIButtons2"), 1.5, 0.05);
    pt.ButtonUIButtonsPTest2(c.second);
    EXPECT_FALSE(Shown("Canvas/UIButtons2"));
  }
  // The plain kit stays only when no result is due; otherwise exactly the named result kit
  // replaces it.
  EXPECT_EQ(FindKit("Kit")->gameObject().activeSelf(), c.result[0] == '\0');
  for (const char* kit : {"KitFreak", "KitHappy"})
    EXPECT_EQ(FindKit(kit)->gameObject().activeSelf(), std::string(kit) == c.result) << kit;
  EXPECT_NEAR(SecondsUntilShown("Canvas/ContinueButton"), c.toContinue, 0.06);
  // Matters only for the case without a second row. With one, the condition is false and the check
  // passes whatever the bubble does.
  EXPECT_FALSE(Shown("Canvas/TalkingBubble2") && c.second == 0) << "no second row";
  ASSERT_TRUE(RunUntilScene("Next", 1.3));
}

// A first answer of 2 ends the scene at once with no result. A first answer of 1 opens the second
// row, where 1 leads to the happy kit and 2 to the other.
INSTANTIATE_TEST_SUITE_P(Answers, TestCut,
                         ::testing::Values(TestCutCase{"NotNow", 2, 0, "", 1.5},
                                           TestCutCase{"Happy", 1, 1, "KitHappy", 3.0},
                                           TestCutCase{"Freak", 1, 2, "KitFreak", 3.0}),
                         [](const ::testing::TestParamInfo<TestCutCase>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace storytest
