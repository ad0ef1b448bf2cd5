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
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), 10.0f);
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 0.0f);
  EXPECT_TRUE(Step().up);
}

TEST_F(InputTest, KeysAreDownOnTheirFirstFrameAndDriveHorizontal) {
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

TEST_F(InputTest, TapOnUsesTheFirstLocatorThatAnswersAndSkipsWhatIsNotOnScreen) {
  ScriptedInput::AddLocator("test-far", 50, [](const GameObject&) { return std::optional<Vec2>(Vec2(1, 1)); });
  ScriptedInput::AddLocator("test-near", 10, [](const GameObject& o) {
    return o.name() == "Offscreen" ? std::nullopt : std::optional<Vec2>(Vec2(7, 9));
  });
  auto& button = GameObject::Create("Play");
  auto& hidden = GameObject::Create("Hidden");
  hidden.SetActive(false);
  LogCapture log;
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
  for (; frames < 3; ++frames) EXPECT_FALSE(Step().down);
  EXPECT_TRUE(Step().down);
}

TEST_F(InputTest, ASecondsBoundWaitGivesUpAfterThatGameTimeWhateverTheFrameRate) {
  for (double step : {1.0 / 60.0, 1.0 / 1000.0}) {
    engine.SetClock(std::make_unique<FixedStepClock>(step));
    script->WaitUntilSeconds([] { return false; }, 0.5).Tap({5, 5});
    const double begun = engine.time().unscaledTime;
    while (!Step().down) ASSERT_LT(engine.time().unscaledTime - begun, 1.0);
    EXPECT_NEAR(engine.time().unscaledTime - begun, 0.5, 2.5 * step) << step;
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
  script->Press({50, 50}).Drag({{50, 50}, {300, 50}}, 1).Release();
  engine.RunFrames(3);
  EXPECT_EQ(clickable.calls, (std::vector<std::string>{"down", "drag", "up"}));
}

}  // namespace
