/*
 * Checks that pointer input reaches the collider under the pointer as mouse callbacks, in the
 * right order. A scripted input source plays presses, drags and taps frame by frame, a picker
 * turns the screen point into a ray, and the component on the hit object logs its callbacks.
 * Update is logged too, so it marks the end of each frame in the log. Both tests install a picker
 * and a script before running frames.
 */
#include <algorithm>

#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/physics/ColliderPicker.h"
#include "platform/physics/tests/PhysicsFixture.h"
#include "platform/render/Camera.h"

using namespace physicstest;

namespace {

class Tappable final : public Component, public ColliderPointerHandler {
 public:
  void OnMouseDown() override { Note("down"); }
  void OnMouseDrag() override { Note("drag"); }
  void OnMouseUp() override { Note("up"); }
  void OnMouseUpAsButton() override { Note("click"); }
  void OnMouseEnter() override { Note("enter"); }
  void OnMouseExit() override { Note("exit"); }
  void Update() override { calls.push_back(name() + " update"); }
  void Note(const std::string& what) { calls.push_back(name() + " " + what); }
  // Shared by every instance and kept between tests in one process, so each test clears it before
  // creating its objects.
  static inline std::vector<std::string> calls;
};

// Screen point (x, y) looks straight down +Z from (x / 100, y / 100, -10).
std::optional<Ray> StraightAhead(const Vec2& p) {
  // Dividing by 100 puts the bottle, 0.5 to 1.5 in x and y, under screen points 50 to 150. The
  // drag's end at (400, 400) becomes (4, 4), which is off the bottle but on the wall.
  return Ray({p.x / 100.0f, p.y / 100.0f, -10}, {0, 0, 1});
}

using Pointer = PhysicsTest;

TEST_F(Pointer, PickerFindsTheColliderUnderThePointerForTheInputEvents) {
  Tappable::calls.clear();
  Box("Bottle", {1, 1, 0}, {1, 1, 1}).gameObject().AddComponent<Tappable>();
  Box("Wall", {1, 1, 5}, {10, 10, 1});  // behind the bottle: never picked while the bottle is there
  InstallColliderPicker(StraightAhead);
  auto script = std::make_shared<ScriptedInput>();
  script->Press({100, 100}).Hold(1).Drag({{100, 100}, {400, 400}}, 2).Release().Tap({100, 100});
  InputSystem::Current().SetSource(script);
  // The script lasts seven frames: press, hold, two of drag, release, and two for the tap. The
  // eighth adds only an update.
  engine.RunFrames(8);
  std::vector<std::string> expected = {
      "Bottle enter", "Bottle down",   "Bottle update",                   // the press
      "Bottle drag",  "Bottle update",                                    // held
      "Bottle exit",  "Bottle drag",   "Bottle update",                   // dragged off: the exit comes before the drag
      "Bottle drag",  "Bottle update", "Bottle up",     "Bottle update",  // released elsewhere: no click
      "Bottle enter", "Bottle down",   "Bottle update",                   // a tap on it
      "Bottle up",    "Bottle click",  "Bottle update"};
  // Only the part up to the tap's release matters; later frames only update.
  ASSERT_GE(Tappable::calls.size(), expected.size());
  // The size check above has to come first, since resizing a shorter log would pad it with empty
  // strings.
  Tappable::calls.resize(expected.size());
  EXPECT_EQ(Tappable::calls, expected);
  EXPECT_EQ(PickCollider(Ray({1, 1, -10}, {0, 0, 1})), engine.Find("Bottle"));
  EXPECT_EQ(PickCollider(Ray({4, 4, -10}, {0, 0, 1})), engine.Find("Wall"));
}

TEST_F(Pointer, MainCameraPickerCastsThroughTheScreenPoint) {
  Tappable::calls.clear();
  InstallMainCameraPicker();
  Box("Pin", {0, 0, 0}, {1, 1, 1}).gameObject().AddComponent<Tappable>();
  auto script = std::make_shared<ScriptedInput>();
  Vec2 centre(InputSystem::Current().screenWidth() / 2.0f, InputSystem::Current().screenHeight() / 2.0f);
  // The first tap and the wait fill three frames, so the second tap starts just after the camera
  // is added below. One click in total shows that the first tap hit nothing.
  script->Tap(centre).Wait(1).Tap(centre);
  InputSystem::Current().SetSource(script);
  engine.RunFrames(3);
  EXPECT_EQ(std::count(Tappable::calls.begin(), Tappable::calls.end(), "Pin update"),
            static_cast<std::ptrdiff_t>(Tappable::calls.size()))
      << "no main camera, nothing under the pointer";
  GameObject& eye = Object("Eye", {0, 0, -10});
  eye.SetTag("MainCamera");
  eye.AddComponent<Camera>();
  engine.RunFrames(2);
  EXPECT_EQ(std::count(Tappable::calls.begin(), Tappable::calls.end(), "Pin click"), 1);
}

}  // namespace
