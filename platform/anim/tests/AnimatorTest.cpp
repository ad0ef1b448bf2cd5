/*
 * Plays small animation controllers frame by frame in a real engine and checks what comes out: the
 * methods clip events call, the current states, parameter values, log lines and poses. A
 * controller comes from inline JSON through Bind and Resolve or, in the asset test, from a file
 * named by a scene. Frames last 1/60 s, so the expected frame numbers and poses follow from the
 * times in the JSON. The second fixture builds on the first and adds a child object that curves
 * address by path.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/engine/Engine.h"
#include "platform/engine/JsonFields.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/render/SkinnedMeshRenderer.h"

using namespace engine;

namespace {

// What the clip events of an animated object reach: every call with the frame it came on.
class Receiver : public Component {
 public:
  // The exposed names are the strings that "method" in the clip JSON refers to. Handlers given as
  // member functions take a typed argument, which comes from the event's "int", "float" or
  // "string"; SadEnd has none and is noted with an empty one.
  Receiver() {
    Expose("SadEnd", [this](Component&, const MessageArg&) { Note("SadEnd", ""); });
    Expose("LoadFinishedWithDelay", &Receiver::Delay);
    Expose("Fade", &Receiver::Fade);
    Expose("Note", &Receiver::Say);
    // Leaves no entry in calls, so a test that counts calls sees only what came besides the
    // hiding.
    Expose("Hide", [this](Component&, const MessageArg&) { gameObject().SetActive(false); });
  }
  void Delay(int seconds) { Note("LoadFinishedWithDelay", std::to_string(seconds)); }
  // std::to_string writes six decimals, so 0.25 becomes "0.250000" and the first four characters
  // give "0.25".
  void Fade(float to) { Note("Fade", std::to_string(to).substr(0, 4)); }
  void Say(std::string text) { Note("Note", text); }
  // The frame is read at the moment of the call, which ties each entry to the frame that played
  // the event.
  void Note(const std::string& method, const std::string& arg) { calls.push_back({Time::frameCount(), method, arg}); }
  struct Call {
    int64_t frame;
    std::string method;
    std::string arg;
    // Lets a whole vector of calls be compared at once, so order, frame and argument all have to
    // match.
    bool operator==(const Call&) const = default;
  };
  std::vector<Call> calls;
};

// gtest finds this by the argument's namespace and uses it to print calls when a comparison fails.
void PrintTo(const Receiver::Call& c, std::ostream* os) {
  *os << "frame " << c.frame << " " << c.method << "(" << c.arg << ")";
}

// Bind reads the fields and Resolve then links names such as transition targets and parameters, so
// the order matters. The reader has no resolver, so this JSON can't refer to other assets or
// objects.
std::shared_ptr<AnimatorController> Controller(const char* json) {
  auto controller = std::make_shared<AnimatorController>();
  Json doc = Json::parse(json);
  JsonFieldReader reader(doc, nullptr);
  controller->Bind(reader);
  // The message is evaluated only when the check fails, so front() isn't called on the empty list
  // of a good read.
  EXPECT_TRUE(reader.ok()) << reader.errors().front();
  controller->Resolve();
  return controller;
}

class AnimatorTest : public ::testing::Test {
 protected:
  // Both components belong to the new object; the reference returned and the receiver pointer hold
  // only while it lives. A second call in one test would point receiver at the newer object.
  Animator& Animated(const char* controllerJson) {
    auto& o = GameObject::Create("Mother");
    receiver = &o.AddComponent<Receiver>();
    auto& animator = o.AddComponent<Animator>();
    animator.SetRuntimeAnimatorController(Controller(controllerJson));
    return animator;
  }
  // gtest builds the fixture anew for each test, so each test has its own engine and can expect
  // absolute frame numbers.
  Engine engine;  // 1/60 s frames
  Receiver* receiver = nullptr;
};

// Event times sit between frames (frame n ends at n/60 s), so each lands on one frame without doubt.
TEST_F(AnimatorTest, ClipEventsCallMethodsByNameWithTheirArgumentsOnTheRightFrame) {
  // The events are listed out of time order on purpose of the check: they must come sorted. 0.26 s
  // is 15.6 frames and lands on frame 16, 0.51 s is 30.6 and lands on 31, 0.76 s gives 46 and 0.91
  // s gives 55.
  auto& animator = Animated(R"({
    "parameters": [],
    "layers": [{"states": [
      {"name": "Talk", "length": 1.0, "events": [
        {"time": 0.51, "method": "SadEnd"}, {"time": 0.26, "method": "LoadFinishedWithDelay", "int": 3},
        {"time": 0.76, "method": "Fade", "float": 0.25}, {"time": 0.91, "method": "Note", "string": "bye"}]},
      {"name": "Unused", "length": 1.0}]}]})");
  // 70 frames are 1.17 s, past the end of the 1 s clip. It doesn't loop, so no event repeats, yet
  // the state stays Talk and its normalized time goes on beyond 1.
  engine.RunFrames(70);
  EXPECT_EQ(receiver->calls,
            (std::vector<Receiver::Call>{
                {16, "LoadFinishedWithDelay", "3"}, {31, "SadEnd", ""}, {46, "Fade", "0.25"}, {55, "Note", "bye"}}));
  EXPECT_EQ(animator.GetCurrentStateName(), "Talk");
  EXPECT_GT(animator.GetCurrentAnimatorStateInfo(0).normalizedTime, 1.0f);
}

TEST_F(AnimatorTest, LoopingClipsCallTheirEventsEveryLoopAndSpeedScalesTime) {
  // The event at 0.11 s of a 0.5 s loop comes due at 0.11 s and again at 0.61 s, which are 6.6 and
  // 36.6 frames.
  auto& animator = Animated(R"({"layers": [{"states": [
      {"name": "Walk", "length": 0.5, "loop": true, "events": [{"time": 0.11, "method": "SadEnd"}]}]}]})");
  engine.RunFrames(40);
  ASSERT_EQ(receiver->calls.size(), 2u);
  EXPECT_EQ(receiver->calls[0].frame, 7);   // 0.1167 s
  EXPECT_EQ(receiver->calls[1].frame, 37);  // 0.6167 s
  // Speed 0 holds the clip at 0.667 s, so a full second of frames calls nothing. At speed 2, 15
  // frames then carry it to 1.167 s, past the third event at 1.11 s and short of the fourth.
  animator.SetSpeed(0.0f);
  engine.RunFrames(60);
  EXPECT_EQ(receiver->calls.size(), 2u);
  animator.SetSpeed(2.0f);
  engine.RunFrames(15);  // 0.5 s of clip
  EXPECT_EQ(receiver->calls.size(), 3u);
}

// A to B, B to C and Still to Smile all wait for the same trigger and have no exit time. A trigger
// that outlived its first use would therefore show at once, as a second step in Body or a move in
// Face.
constexpr const char* kChain = R"({
  "parameters": [{"name": "Go", "type": "Trigger"}, {"name": "Wave", "type": "Bool"}],
  "layers": [
    {"name": "Body", "states": [
       {"name": "A", "length": 1, "loop": true, "transitions": [{"to": "B", "conditions": [{"parameter": "Go", "mode": "If"}]}]},
       {"name": "B", "length": 1, "loop": true, "transitions": [{"to": "C", "conditions": [{"parameter": "Go", "mode": "If"}]}]},
       {"name": "C", "length": 1, "loop": true}]},
    {"name": "Face", "states": [
       {"name": "Still", "length": 1, "loop": true, "transitions": [{"to": "Smile", "conditions": [{"parameter": "Go", "mode": "If"}]}]},
       {"name": "Smile", "length": 1, "loop": true}]}]})";

TEST_F(AnimatorTest, ATriggerIsConsumedByExactlyOneTransition) {
  auto& animator = Animated(kChain);
  // No default state is named, so the layers start in the first one listed: A and Still.
  engine.Frame();
  animator.SetTrigger("Go");
  engine.Frame();
  EXPECT_EQ(animator.GetCurrentStateName(0), "B");      // not on to C in the same frame
  EXPECT_EQ(animator.GetCurrentStateName(1), "Still");  // the other layer never saw it
  // Were the trigger still set, B would have gone on to C during these frames.
  engine.RunFrames(5);
  EXPECT_EQ(animator.GetCurrentStateName(0), "B");

  // A trigger no transition can use yet waits for one.
  animator.Play("Smile", 1);
  // C and Smile have no transitions, so with both layers parked there nothing can use the trigger.
  // It stays set over three frames until Play puts the first layer back in A.
  animator.Play("C");
  animator.SetTrigger("Go");
  engine.RunFrames(3);
  EXPECT_EQ(animator.GetCurrentStateName(0), "C");
  animator.Play("A");
  engine.Frame();
  EXPECT_EQ(animator.GetCurrentStateName(0), "B");

  // Set and reset before a frame runs, the trigger is gone when transitions are next looked at;
  // otherwise B would move to C.
  animator.SetTrigger("Go");
  animator.ResetTrigger("Go");
  engine.Frame();
  EXPECT_EQ(animator.GetCurrentStateName(0), "B");
}

TEST_F(AnimatorTest, ExitTimeTransitionsWaitForTheirTimeAndHandOnTheTimeLeft) {
  // Exit times are fractions of the clip: 1 on Intro means 0.505 s, 0.5 on Idle means 0.5 s.
  // Intro's transition has no condition and needs the time alone, while Idle's needs both the time
  // and the Bool.
  auto& animator = Animated(R"({
    "parameters": [{"name": "Wave", "type": "Bool"}, {"name": "Id", "type": "Int"}],
    "layers": [{"defaultState": "Intro", "states": [
      {"name": "Intro", "length": 0.505, "transitions": [{"to": "Idle", "hasExitTime": true, "exitTime": 1}]},
      {"name": "Idle", "length": 1, "loop": true, "events": [{"time": 0.005, "method": "SadEnd"}],
       "transitions": [{"to": "Wave", "hasExitTime": true, "exitTime": 0.5,
                        "conditions": [{"parameter": "Wave", "mode": "If"}]}]},
      {"name": "Wave", "length": 1, "loop": true},
      {"name": "Cry", "length": 1, "loop": true}],
     "anyState": [{"to": "Cry", "conditions": [{"parameter": "Id", "mode": "Greater", "threshold": 2}],
                   "canTransitionToSelf": false}]}]})");
  // 30 frames are 0.5 s, just short of Intro's 0.505 s.
  engine.RunFrames(30);
  EXPECT_EQ(animator.GetCurrentStateName(), "Intro");
  engine.Frame();  // 0.5167 s: Idle, 0.0117 s in, its event at 0.005 s already called
  EXPECT_EQ(animator.GetCurrentStateName(), "Idle");
  EXPECT_NEAR(animator.GetCurrentAnimatorStateInfo(0).normalizedTime, 31.0f / 60.0f - 0.505f, 1e-4f);
  ASSERT_EQ(receiver->calls.size(), 1u);
  EXPECT_EQ(receiver->calls[0].frame, 31);

  animator.SetBool("Wave", true);  // 0.0117 s into Idle: the transition comes at 0.5 s
  // After 29 more frames Idle stands at 0.495 s; the next one brings it to 0.5117 s, past its exit
  // time.
  engine.RunFrames(29);
  EXPECT_EQ(animator.GetCurrentStateName(), "Idle");
  engine.Frame();
  EXPECT_EQ(animator.GetCurrentStateName(), "Wave");

  // 3 is greater than the threshold of 2 and the transition has no exit time, so the next frame
  // takes it from whatever state is current. Id stays 3, so the condition keeps holding while Cry
  // plays.
  animator.SetInteger("Id", 3);
  engine.Frame();
  EXPECT_EQ(animator.GetCurrentStateName(), "Cry");
  engine.RunFrames(3);  // not again into itself
  EXPECT_LT(animator.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.1f);
}

TEST_F(AnimatorTest, UnknownParametersWarnAndChangeNothing) {
  auto& animator = Animated(kChain);
  LogCapture log;
  // Two calls with the same unknown name must give one warning, so a script that sets it every
  // frame doesn't flood the log.
  animator.SetTrigger("Happy");
  animator.SetTrigger("Happy");
  // Wave is a Bool: the float is refused with a warning, and the SetBool after it works as usual.
  animator.SetFloat("Wave", 1.0f);
  animator.SetBool("Wave", true);
  engine.Frame();
  EXPECT_EQ(log.Count("parameter 'Happy' does not exist"), 1u);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "SetFloat 'Wave' ignored: the parameter is a Bool"));
  EXPECT_TRUE(animator.GetBool("Wave"));
  EXPECT_EQ(animator.GetCurrentStateName(), "A");

  // With no controller the setters only warn, and the state name is empty.
  auto& bare = GameObject::Create("Bare").AddComponent<Animator>();
  bare.SetTrigger("Go");
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "SetTrigger 'Go' ignored: no controller"));
  EXPECT_EQ(bare.GetCurrentStateName(), "");
}

TEST_F(AnimatorTest, EnablingRestartsTheDefaultStateAndAnEventCanStopTheClip) {
  // Idle's event at 0.0 marks every start of that state. Out has two events at the same time,
  // which come in the order listed: Hide, then SadEnd.
  auto& animator = Animated(R"({"layers": [{"defaultState": "Idle", "states": [
      {"name": "Idle", "length": 1, "loop": true, "events": [{"time": 0.0, "method": "SadEnd"}]},
      {"name": "Out", "length": 1, "events": [{"time": 0.1, "method": "Hide"}, {"time": 0.1, "method": "SadEnd"}]}]}]})");
  engine.Frame();
  EXPECT_EQ(receiver->calls.size(), 1u);  // the start of the default state
  // Disabling and enabling drops the state just asked for, so Out isn't played. Idle starts again
  // and its event at 0.0 gives the second call.
  animator.Play("Out");
  animator.SetEnabled(false);
  animator.SetEnabled(true);
  engine.Frame();
  EXPECT_EQ(animator.GetCurrentStateName(), "Idle");
  EXPECT_EQ(receiver->calls.size(), 2u);

  animator.Play("Out");
  // Ten frames are 0.167 s, enough to pass 0.1 s, where Hide switches the object off.
  engine.RunFrames(10);
  EXPECT_FALSE(animator.gameObject().activeSelf());
  EXPECT_EQ(receiver->calls.size(), 2u);  // the event after the one that hid the object did not come
}

TEST_F(AnimatorTest, ControllersLoadAsAssetsAndAnimatorsFromSceneFiles) {
  // The scene names its component types as strings, so they have to be registered before it loads.
  RegisterAnimTypes();
  TypeRegistry::RegisterComponent<Receiver>("Receiver");
  auto& db = AssetDatabase::Current();
  // The macro must be a string literal, since it is joined to "/data" by standing next to it.
  db.SetRoot(KIVO_TEST_DATA_DIR "/data");
  // The scene itself stays in memory, while "anim/Mother" is read from resources/anim/Mother.json
  // under the root.
  db.RegisterSceneDocument("Home", Json::parse(R"({"objects": [{"name": "Mother", "components": [
      {"type": "Receiver"}, {"type": "Animator", "fields": {"controller": "anim/Mother", "speed": 1}}]}]})"));
  LogCapture log;
  ASSERT_TRUE(engine.LoadSceneNow("Home")) << log.Joined();
  auto* animator = engine.Find("Mother")->GetComponent<Animator>();
  // Points at the vector, not into it, so it stays good as calls are added.
  auto* calls = &engine.Find("Mother")->GetComponent<Receiver>()->calls;
  EXPECT_EQ(animator->layerCount(), 2);
  // These values weren't set by the test; they are the ones the loaded controller gives its
  // parameters.
  EXPECT_FLOAT_EQ(animator->GetFloat("Speed"), 0.5f);
  EXPECT_EQ(animator->GetInteger("Id"), 1);
  engine.Frame();
  animator->SetTrigger("Happy");
  engine.RunFrames(25);  // Happy's event at 0.41 s lands on the 25th frame after the trigger
  ASSERT_EQ(calls->size(), 1u);
  EXPECT_EQ((*calls)[0].arg, "clap");
  engine.RunFrames(30);
  EXPECT_EQ(animator->GetCurrentStateName(), "Idle");
  animator->SetInteger("Id", 3);
  engine.Frame();
  EXPECT_EQ(animator->GetCurrentStateName(), "Sad");
  EXPECT_EQ(animator->GetCurrentStateName(1), "Blank");
  EXPECT_FALSE(log.Contains(LogLevel::Error, "")) << log.Joined();

  // Reading the fields and checking the names are separate: unknown names come up in Resolve,
  // which reports all three faults before it returns false instead of stopping at the first.
  auto broken = std::make_shared<AnimatorController>();
  Json doc = Json::parse(R"({"layers": [{"defaultState": "Nope", "states": [
      {"name": "A", "transitions": [{"to": "Z", "conditions": [{"parameter": "Missing"}]}]}]}]})");
  JsonFieldReader reader(doc, nullptr);
  broken->Bind(reader);
  EXPECT_FALSE(broken->Resolve());
  EXPECT_TRUE(log.Contains(LogLevel::Error, "default state 'Nope' is not one of its states"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "transition to unknown state 'Z'"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "condition on unknown parameter 'Missing'"));
}

}  // namespace

namespace {

// Adds a posed child to the setup, to check what curves write to transforms, blend shapes,
// components and active flags.
class CurveTest : public AnimatorTest {
 protected:
  // The animated object "Mother" with a child "Door" that carries a blend-shape renderer and a receiver.
  Animator& Posed(const char* json) {
    RegisterAnimTypes();
    TypeRegistry::RegisterComponent<Receiver>("Receiver");
    auto& animator = Animated(json);
    // The child is made after the controller is set, so these tests rely on curve paths not being
    // settled at that moment.
    door = &GameObject::Create("Door", &animator.gameObject());
    auto mesh = std::make_shared<Mesh>("Tub");
    mesh->SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    // One offset for each of the three vertices; only the last one moves.
    mesh->AddBlendShape("Fill", {{0, 0, 0}, {0, 0, 0}, {0, 0, 1}});
    door->AddComponent<SkinnedMeshRenderer>().SetSharedMesh(mesh);
    doorReceiver = &door->AddComponent<Receiver>();
    return animator;
  }
  // The pose after `seconds` of play (from a fresh start of the default state).
  void RunTo(Animator& animator, float seconds) {
    animator.Play(animator.GetCurrentStateName());
    engine.Frame();  // the restart itself plays one frame
    // Rounding keeps a product just under a whole number from losing a frame. For 0.25 s this is
    // 15 frames: the one above and 14 here.
    engine.RunFrames(static_cast<int>(std::lround(seconds * 60.0f)) - 1);
  }
  GameObject* door = nullptr;
  Receiver* doorReceiver = nullptr;
};

TEST_F(CurveTest, TransformCurvesMoveLinearlyOrStepAndLoopingClipsWrap) {
  // The scale curve has no path and so acts on the animated object itself, which is why the test
  // reads that value from the animator's transform.
  auto& animator = Posed(R"({"layers": [{"states": [{"name": "In", "length": 1.0, "loop": true, "curves": [
      {"path": "Door", "property": "localPosition", "keys": [{"time": 0, "value": [0, 0, 0]},
                                                          {"time": 0.5, "value": [0, 3, 0], "stepped": true},
                                                          {"time": 1.0, "value": [0, 9, 0]}]},
      {"path": "Door", "property": "localEulerAngles", "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [0, 90, 0]}]},
      {"property": "localScale", "stepped": true, "keys": [{"time": 0, "value": [1, 1, 1]}, {"time": 0.5, "value": [2, 2, 2]}]}]}]}]})");
  struct Case {
    float seconds;
    float doorY, doorYaw, scale;
  };
  // The yaw goes from 0 to 90 over one second, so 0.75 s gives 67.5. The height is halfway from 0
  // to 3 at 0.25 s and holds 3 from 0.5 s on. 1.25 s wraps to 0.25 s and repeats the first row.
  const Case cases[] = {
      {0.25f, 1.5f, 22.5f, 1.0f},  // halfway to the second key
      {0.75f, 3.0f, 67.5f, 2.0f},  // the stepped key holds until the next
      {1.25f, 1.5f, 22.5f, 1.0f},  // the loop wraps
  };
  for (const auto& c : cases) {
    RunTo(animator, c.seconds);
    EXPECT_NEAR(door->transform().localPosition().y, c.doorY, 1e-3f) << c.seconds;
    EXPECT_NEAR(door->transform().localEulerAngles().y, c.doorYaw, 1e-2f) << c.seconds;
    EXPECT_NEAR(animator.transform().localScale().x, c.scale, 1e-6f) << c.seconds;
  }
  // A pose is written only where it changes: a clip that holds still leaves the transform alone.
  animator.SetSpeed(0.0f);
  engine.Frame();
  // Taken after one frame at speed 0, so that only writes made while the clip stands still would
  // change it.
  uint64_t version = door->transform().version();
  engine.RunFrames(5);
  EXPECT_EQ(door->transform().version(), version);
}

TEST_F(CurveTest, BlendShapesAndSwitchesFollowTheClipAndAClipThatEndsHoldsItsLastPose) {
  // Numbers blend between keys, so the weight is 50 at 0.5 s. The switches hold a key's value
  // until the next: the receiver goes off at 0.3 s and the object at 0.9 s.
  auto& animator = Posed(R"({"layers": [{"states": [{"name": "Pour", "length": 1.0, "curves": [
      {"path": "Door", "property": "blendShape", "shape": "Fill", "keys": [{"time": 0, "value": 0}, {"time": 1, "value": 100}]},
      {"path": "Door", "property": "enabled", "component": "Receiver", "keys": [{"time": 0, "value": true}, {"time": 0.3, "value": false}]},
      {"path": "Door", "property": "active", "keys": [{"time": 0, "value": true}, {"time": 0.9, "value": false}]}]}]}]})");
  auto* skinned = door->GetComponent<SkinnedMeshRenderer>();
  RunTo(animator, 0.5f);
  EXPECT_NEAR(skinned->GetBlendShapeWeight(0), 50.0f, 0.01f);
  EXPECT_FALSE(doorReceiver->enabled());
  EXPECT_TRUE(door->activeSelf());
  // This brings the clip to 1.5 s, half a second past its end.
  engine.RunFrames(60);
  EXPECT_FLOAT_EQ(skinned->GetBlendShapeWeight(0), 100.0f);
  EXPECT_FALSE(door->activeSelf());
  // The child is inactive at this point, so the restarted clip has to find and write to an
  // inactive object.
  RunTo(animator, 0.1f);
  EXPECT_TRUE(door->activeSelf()) << "the clip reaches its inactive children";
  EXPECT_TRUE(doorReceiver->enabled());
}

TEST_F(CurveTest, CurvesThatCannotPlayAreReportedAndTheRestPlays) {
  // Starts before the controller is built, so messages from building it are caught as well as
  // those from playing.
  LogCapture log;
  // Five curves fail, each for another reason, and the sixth is good. The numbers in the messages
  // count from 0 in the order listed.
  auto& animator = Posed(R"({"layers": [{"states": [{"name": "In", "length": 1.0, "curves": [
      {"path": "Door", "property": "localPosition", "keys": []},
      {"path": "Door", "property": "enabled", "keys": [{"time": 0, "value": false}]},
      {"path": "Window", "property": "localPosition", "keys": [{"time": 0, "value": [5, 5, 5]}]},
      {"path": "Door", "property": "blendShape", "shape": "Smile", "keys": [{"time": 0, "value": 50}]},
      {"path": "Door", "property": "enabled", "component": "Animator", "keys": [{"time": 0, "value": false}]},
      {"path": "Door", "property": "localScale", "keys": [{"time": 0, "value": [3, 3, 3]}]}]}]}]})");
  // Several frames, so that a missing target reported on each of them would show up in the count
  // below.
  engine.RunFrames(3);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "curve 0 ('Door') left out: it has no keys"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "curve 1 ('Door') left out: an \"enabled\" curve names its"));
  EXPECT_EQ(log.Count("curve on 'Window' finds no object"), 1u);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "finds no blend shape 'Smile'"));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "finds no Animator"));
  // A single key holds for the whole clip, and the failed curves before it don't stop it.
  EXPECT_EQ(door->transform().localScale(), Vec3(3.0f));
  (void)animator;
}

}  // namespace
