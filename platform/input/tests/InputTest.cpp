/*
 * Plays scripted taps, drags, strokes, keys and waits through an engine and checks, frame by
 * frame, what game code would read from Input. The fixture makes its script the input source
 * before each test; the test then queues steps and runs frames, so the expectations count frames
 * as much as values. The later fixture builds on the first and adds a locator and a surface
 * mapper, which turn objects and surface points into round pixel positions for the anchored steps.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"

using namespace engine;

namespace {

// On the press frame `down` and `held` are both true; on the release frame only `up` is, because
// the button no longer counts as held.
struct Frame {
  bool down, held, up;
  Vec2 position;
};

class InputTest : public ::testing::Test {
 protected:
  void SetUp() override { InputSystem::Current().SetSource(script); }
  Frame Step() {
    engine.Frame();
    return {Input::GetMouseButtonDown(0), Input::GetMouseButton(0), Input::GetMouseButtonUp(0),
            Vec2(Input::mousePosition())};
  }
  Engine engine;
  std::shared_ptr<ScriptedInput> script = std::make_shared<ScriptedInput>();
};

TEST_F(InputTest, TapIsDownOnOneFrameAndUpOnTheNext) {
  // Four frames: idle, press, release and one beyond the script. The touch lasts through the
  // release frame as Ended and is gone on the fourth.
  script->Wait(1).Tap({100, 200});
  auto idle = Step();
  EXPECT_FALSE(idle.down || idle.held || idle.up);
  auto press = Step();
  EXPECT_TRUE(press.down && press.held && !press.up);
  EXPECT_EQ(press.position, Vec2(100, 200));
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  auto release = Step();
  EXPECT_TRUE(!release.down && !release.held && release.up);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  auto after = Step();
  EXPECT_FALSE(after.down || after.held || after.up);
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_TRUE(script->done());
}

TEST_F(InputTest, DragMovesAlongThePointsWithPerFrameDeltas) {
  InputSystem::Current().SetMouseAxisScale(0.5f);
  // The pointer is not pressed yet, so the drag spends an extra frame pressing at (0, 0) before
  // its 4 moving frames. The path is 40 + 40 = 80 px long, which gives 20 px a frame and puts the
  // second move on the corner.
  script->Drag({{0, 0}, {40, 0}, {40, 40}}, 4).Release();
  auto press = Step();
  EXPECT_TRUE(press.down);
  std::vector<Vec2> seen, deltas;
  for (int i = 0; i < 4; ++i) {
    auto f = Step();
    EXPECT_TRUE(f.held && !f.down);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    seen.push_back(f.position);
    deltas.push_back(Input::GetTouch(0).deltaPosition);
  }
  EXPECT_EQ(seen, (std::vector<Vec2>{{20, 0}, {40, 0}, {40, 20}, {40, 40}}));
  EXPECT_EQ(deltas, (std::vector<Vec2>{{20, 0}, {20, 0}, {0, 20}, {0, 20}}));
  // The last move is 20 px along y, and the axis scale of 0.5 makes that 10.
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), 10.0f);
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 0.0f);
  EXPECT_TRUE(Step().up);
}

TEST_F(InputTest, KeysAreDownOnTheirFirstFrameAndDriveHorizontal) {
  // The second key begins on the frame after the first one's last, so frame 3 sees RightArrow go
  // up while A is held, and Horizontal reads A alone: -1.
  script->Key(KeyCode::RightArrow, 2).Key(KeyCode::A);
  engine.Frame();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::RightArrow));
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 1.0f);
  engine.Frame();
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::RightArrow));
  EXPECT_TRUE(Input::GetKey(KeyCode::RightArrow));
  engine.Frame();
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::RightArrow));
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), -1.0f);
  EXPECT_EQ(KeyFromName("Space"), KeyCode::Space);
  EXPECT_EQ(KeyFromName("Nope"), KeyCode::None);
}

TEST_F(InputTest, ThePrimaryPointerIsKey323AndArrowsDriveVertical) {
  EXPECT_EQ(static_cast<int>(KeyCode::Mouse0), 323);
  EXPECT_EQ(KeyFromName("Mouse0"), KeyCode::Mouse0);
  script->Press({5, 5}).Hold(1).Release().Key(KeyCode::S).Key(KeyCode::UpArrow);
  engine.Frame();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Mouse0));
  EXPECT_FALSE(Input::GetKey(KeyCode::Mouse1));
  engine.Frame();
  EXPECT_TRUE(Input::GetKey(KeyCode::Mouse0));
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Mouse0));
  engine.Frame();
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Mouse0));
  engine.Frame();
  EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), -1.0f);
  engine.Frame();
  EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 1.0f);
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0.0f);
}

TEST_F(InputTest, TapOnUsesTheFirstLocatorThatAnswersAndSkipsWhatIsNotOnScreen) {
  // Lower numbers are asked first: test-near at 10 answers (7, 9) before test-far at 50 can give
  // (1, 1), although test-far was added earlier.
  ScriptedInput::AddLocator(
      "test-far", 50, [](const GameObject&, const std::optional<Vec3>&) { return std::optional<Vec2>(Vec2(1, 1)); });
  ScriptedInput::AddLocator("test-near", 10, [](const GameObject& o, const std::optional<Vec3>&) {
    return o.name() == "Offscreen" ? std::nullopt : std::optional<Vec2>(Vec2(7, 9));
  });
  auto& button = GameObject::Create("Play");
  auto& hidden = GameObject::Create("Hidden");
  hidden.SetActive(false);
  LogCapture log;
  // The locators would answer for Hidden too, so it is being inactive that gets its tap skipped,
  // with the warning checked below. The skipped step uses up no frame: Play is pressed on the
  // first one.
  script->TapOn(hidden).TapOn("Play");
  auto f = Step();
  EXPECT_TRUE(f.down);
  EXPECT_EQ(f.position, Vec2(7, 9));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "not on screen"));
  (void)button;
}

TEST_F(InputTest, WaitUntilIdlesUntilTheConditionHolds) {
  int frames = 0;
  script->WaitUntil([&] { return frames >= 3; }, 100).Tap({5, 5});
  // `frames` grows after each step, so the condition sees 0, 1 and 2 on the idle frames; on the
  // fourth it sees 3, and the tap begins on that same frame.
  for (; frames < 3; ++frames) EXPECT_FALSE(Step().down);
  EXPECT_TRUE(Step().down);
}

TEST_F(InputTest, ASecondsBoundWaitGivesUpAfterThatGameTimeWhateverTheFrameRate) {
  // Half a second is about 30 frames at the first step size and 500 at the second, so a limit
  // counted in frames could not pass both.
  for (double step : {1.0 / 60.0, 1.0 / 1000.0}) {
    engine.SetClock(std::make_unique<FixedStepClock>(step));
    script->WaitUntilSeconds([] { return false; }, 0.5).Tap({5, 5});
    const double begun = engine.time().unscaledTime;
    while (!Step().down) ASSERT_LT(engine.time().unscaledTime - begun, 1.0);
    EXPECT_NEAR(engine.time().unscaledTime - begun, 0.5, 2.5 * step) << step;
    // Plays the tap's release, so that the script is empty when the next step size queues its
    // wait.
    Step();
  }
}

class Clickable : public Component, public ColliderPointerHandler {
 public:
  void OnMouseDown() override { calls.push_back("down"); }
  void OnMouseDrag() override { calls.push_back("drag"); }
  void OnMouseUp() override { calls.push_back("up"); }
  void OnMouseUpAsButton() override { calls.push_back("button"); }
  std::vector<std::string> calls;
};

TEST_F(InputTest, ColliderPointerEventsGoToThePressedObject) {
  auto& box = GameObject::Create("Box");
  auto& clickable = box.AddComponent<Clickable>();
  // The physics layer supplies the picker; here the box covers x < 100.
  InputSystem::Current().SetColliderPicker([&](const Vec2& p) { return p.x < 100 ? &box : nullptr; });

  script->Press({50, 50}).Hold(1).Release();
  engine.RunFrames(3);
  EXPECT_EQ(clickable.calls, (std::vector<std::string>{"down", "drag", "up", "button"}));

  clickable.calls.clear();
  // Already pressed, the drag needs no press frame and reaches x = 300 in one. Nothing is picked
  // there, yet `drag` and `up` still go to the pressed box; `button` is missing because the
  // release is not over it.
  script->Press({50, 50}).Drag({{50, 50}, {300, 50}}, 1).Release();
  engine.RunFrames(3);
  EXPECT_EQ(clickable.calls, (std::vector<std::string>{"down", "drag", "up"}));
}

}  // namespace

namespace {

// Objects show at their local position as screen pixels; a "surface" is a 100 x 100 square from there.
class AnchoredTest : public InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    // Locators stay registered for the process: those of the tap test above answer nothing here.
    for (const char* name : {"test-far", "test-near"})
      ScriptedInput::AddLocator(name, 50,
                                [](const GameObject&, const std::optional<Vec3>&) { return std::optional<Vec2>(); });
    ScriptedInput::AddLocator("test-anchored", 5, [](const GameObject& o, const std::optional<Vec3>& local) {
      // An empty answer passes the question to the next locator. A test-far left from the tap test
      // would answer (1, 1) and make Offscreen count as shown.
      if (o.name() == "Offscreen") return std::optional<Vec2>();
      return std::optional<Vec2>(Vec2(o.transform().position() + (local ? *local : Vec3(0.0f))));
    });
    ScriptedInput::AddSurfaceMapper("test-square", 5, [](const GameObject& o, const Vec2& uv) {
      // Getting no answer for other objects is what stops the stroke over Plain, although Plain
      // itself shows.
      if (o.name() != "Paper") return std::optional<Vec3>();
      return std::optional<Vec3>(Vec3(uv * 100.0f, 0.0f));
    });
  }
  GameObject& At(const char* name, Vec2 p) {
    auto& o = GameObject::Create(name);
    o.transform().SetPosition(Vec3(p, 0.0f));
    return o;
  }
  // Frames until the script is done: where the pointer was on each, with "v"/"^" marking down and up.
  std::vector<std::string> Play() {
    std::vector<std::string> out;
    for (int i = 0; i < 200 && !script->done(); ++i) {
      Frame f = Step();
      // `down` is tested before `held` because both are true on a press frame. The casts drop
      // fractions of a pixel.
      out.push_back((f.down   ? "v"
                     : f.up   ? "^"
                     : f.held ? ""
                              : "-") +
                    std::to_string(int(f.position.x)) + "," + std::to_string(int(f.position.y)));
    }
    return out;
  }
};

TEST_F(AnchoredTest, DragsGoFromObjectToObjectThroughPointsAndPressesHoldOnObjects) {
  At("Can", {100, 100});
  At("Bin", {300, 100});
  script
      ->DragThrough(
          {ScriptedInput::Anchor::On("Can"), ScriptedInput::Anchor::At({200, 200}), ScriptedInput::Anchor::On("Bin")},
          4)
      .Release()
      .PressOn("Bin")
      .HoldFor(2.0f / 60.0f)
      .Release();
  auto frames = Play();
  // 4 frames cover the path's length (about 2 x 141 px): every step 70.7 px along it.
  EXPECT_EQ(frames, (std::vector<std::string>{"v100,100", "150,150", "200,200", "250,150", "300,100", "^300,100",
                                              "v300,100", "300,100", "300,100", "^300,100"}));
}

TEST_F(AnchoredTest, StrokesFollowTheirPathOverTheObjectInEachSpace) {
  At("Paper", {1000, 500});
  using Space = ScriptedInput::PathSpace;
  struct Case {
    Space space;
    std::vector<Vec3> path;
    std::vector<std::string> frames;
  };
  // Two frames give the press at the path's start, then its middle and its end; the release takes
  // a frame of its own. Surface (1, 0.5) is scaled by 100 to (100, 50) and lands at (1100, 550),
  // while Local and Pixels add their numbers to (1000, 500) unscaled.
  const Case cases[] = {
      {Space::Surface, {{0, 0, 0}, {1, 0.5f, 0}}, {"v1000,500", "1050,525", "1100,550", "^1100,550"}},
      {Space::Local, {{-10, 0, 0}, {10, 0, 0}}, {"v990,500", "1000,500", "1010,500", "^1010,500"}},
      {Space::Pixels, {{0, -40, 0}, {0, 40, 0}}, {"v1000,460", "1000,500", "1000,540", "^1000,540"}},
  };
  for (const auto& c : cases) {
    script->Stroke("Paper", c.path, c.space, 2);
    EXPECT_EQ(Play(), c.frames) << static_cast<int>(c.space);
  }
}

TEST_F(AnchoredTest, AStepOnAMissingObjectIsSkippedWithAnErrorLine) {
  At("Bin", {300, 100});
  At("Offscreen", {5, 5});
  At("Plain", {50, 50});
  LogCapture log;
  // One anchor that is not found drops the whole drag, though Bin exists. No step here gets to
  // press, so the final Release has nothing to let go.
  script->DragThrough({ScriptedInput::Anchor::On("Nowhere"), ScriptedInput::Anchor::On("Bin")}, 4)
      .PressOn("Offscreen")
      .Stroke("Missing", {{0, 0, 0}, {1, 1, 0}}, ScriptedInput::PathSpace::Surface, 5)
      .Stroke("Plain", {{0, 0, 0}, {1, 1, 0}}, ScriptedInput::PathSpace::Surface, 5)
      .Release();
  for (const auto& f : Play()) EXPECT_EQ(f.substr(0, 1), "-") << "nothing pressed";
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Scripted drag skipped: 'Nowhere' is not an active object"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Scripted press skipped: 'Offscreen' is not on screen"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Scripted stroke skipped: 'Missing' is not an active object"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Scripted stroke over 'Plain' stopped: its path is not on screen"));
}

}  // namespace
