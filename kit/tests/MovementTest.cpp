/*
 * Builds small scenes, runs them frame by frame, with scripted touches where a pointer is needed,
 * and compares positions, angles and animator values with figures worked out by hand. Objects are
 * wired first, and the expectations come after Play() or engine frames have let the components
 * run. The joystick tests share one path: canvas, background with knob, queued pointer steps,
 * Play(), then the values read back. The other tests place objects in the world and step the
 * engine directly, with expected movement written in sixtieths of a second.
 */
#include <memory>
#include <string>
#include <vector>

#include "flow/StaticData.h"
#include "kit/DogBehaviour.h"
#include "kit/FatherController.h"
#include "kit/FollowSmoothly.h"
#include "kit/VirtualJoystick.h"
#include "kit/tests/KitFixture.h"
#include "platform/anim/AnimatorController.h"
#include "platform/render/MeshFilter.h"
#include "platform/ui/Canvas.h"

namespace {

using namespace engine;

class Movement : public kittest::KitScene {
 protected:
  // A root canvas fitted to the 1080 x 1920 screen: an element anchored at its centre sits at
  // (540, 960) + its anchored position.
  GameObject& MakeCanvas() {
    auto& o = GameObject::Create("Canvas");
    o.AddComponent<RectTransform>();
    o.AddComponent<Canvas>();
    return o;
  }
  template <typename T = Image>
  T& Element(std::string_view name, GameObject& parent, Vec2 position, Vec2 size) {
    auto& o = GameObject::Create(name, &parent);
    auto& rt = o.AddComponent<RectTransform>();
    rt.SetSizeDelta(size);
    rt.SetAnchoredPosition(position);
    return o.AddComponent<T>();
  }
  // A 300-pixel joystick background at `position` with its knob.
  kivo::VirtualJoystick& Joystick(GameObject& parent, Vec2 position) {
    auto& background = Element("Joystick", parent, position, {300, 300});
    auto& knob = Element("Knob", background.gameObject(), {0, 0}, {100, 100});
    // The knob lies over the middle of the background, so with raycasts on it would take the press
    // that the joystick on the background has to receive.
    knob.SetRaycastTarget(false);
    auto& joystick = background.gameObject().AddComponent<kivo::VirtualJoystick>();
    joystick._imgBackground = &background;
    joystick._imgJoystick = &knob;
    return joystick;
  }
  // An animator whose controller has the walkers' "Speed".
  Animator& Walker(GameObject& o) {
    auto controller = std::make_shared<AnimatorController>();
    controller->parameters.push_back({"Speed", AnimatorController::ParameterType::Float});
    AnimatorController::Layer layer;
    layer.defaultState = "Idle";
    layer.states.push_back({});
    layer.states.back().name = "Idle";
    controller->layers.push_back(layer);
    // Resolve() runs once the parameter, the layer and its state are all in, and before the
    // animator is given the controller; anything added later would miss this call.
    controller->Resolve();
    auto& animator = o.AddComponent<Animator>();
    animator.SetRuntimeAnimatorController(controller);
    return animator;
  }
};

// One scripted drag over the joystick, checked after each leg.
TEST_F(Movement, TheJoystickValuesFollowTheFingerAndResetOnRelease) {
  auto& joystick = Joystick(MakeCanvas(), {0, -400});
  // The canvas centre is (540, 960), so an anchored position of (0, -400) puts the background's
  // centre at y = 960 - 400 = 560.
  const Vec2 centre{540, 560};
  struct Leg {
    Vec2 to;  // from the background's centre
    float horizontal, vertical;
    bool run;
    Vec2 knob;
  };
  // The values are the finger's offset divided by 150, half the background's width, cut to length
  // 1, and the knob sits at 150 times the values. For (99, 200) the length is about 223.2, which
  // gives roughly 0.444 and 0.896. The last two rows pin the edge of running: 99 to the side still
  // runs, while 100, exactly 300 / 3, does not.
  const Leg legs[] = {
      {{75, 0}, 0.5f, 0.0f, false, {75, 0}},
      {{600, 0}, 1.0f, 0.0f, false, {150, 0}},  // far outside: length 1
      {{300, -300}, 0.7071f, -0.7071f, false, {106.07f, -106.07f}},
      {{0, 200}, 0.0f, 1.0f, true, {0, 150}},  // straight above, higher than half the width
      {{99, 200}, 0.4437f, 0.8962f, true, {66.56f, 134.45f}},
      {{100, 200}, 0.4472f, 0.8944f, false, {67.08f, 134.16f}},  // a third of the width to the side
  };
  script->Press(centre).Hold(1);
  Play();
  Vec2 at = centre;
  for (const Leg& leg : legs) {
    // A leg starts where the one before ended, under the press made ahead of the loop, so the legs
    // form one unbroken drag and the values must depend on the current point alone, not on the
    // path to it.
    script->Drag({at, centre + leg.to}, 3);
    Play();
    at = centre + leg.to;
    EXPECT_NEAR(joystick.HorizontalValue(), leg.horizontal, 1e-3f) << leg.to.x << "," << leg.to.y;
    EXPECT_NEAR(joystick.VerticalValue(), leg.vertical, 1e-3f) << leg.to.x << "," << leg.to.y;
    EXPECT_EQ(joystick.IsRun(), leg.run) << leg.to.x << "," << leg.to.y;
    Vec3 knob = joystick._imgJoystick->transform().localPosition();
    EXPECT_NEAR(knob.x, leg.knob.x, 0.05f);
    EXPECT_NEAR(knob.y, leg.knob.y, 0.05f);
  }
  script->Release();
  Play();
  EXPECT_EQ(joystick.HorizontalValue(), 0.0f);
  EXPECT_EQ(joystick.VerticalValue(), 0.0f);
  EXPECT_FALSE(joystick.IsRun());
  EXPECT_EQ(joystick._imgJoystick->transform().localPosition(), Vec3(0.0f));
}

TEST_F(Movement, TheFloatingJoystickJumpsUnderTheFingerAndSteersFromThere) {
  auto& canvas = MakeCanvas();
  auto& area = Element("Area", canvas, {0, 0}, {1080, 1920});
  auto& moveable = area.gameObject().AddComponent<kivo::MoveableJoystic>();
  auto& joystick = Joystick(area.gameObject(), {0, 0});
  auto& rect = static_cast<RectTransform&>(joystick.transform());
  // With both anchors in the area's lower left corner, and the area as large as the screen, the
  // anchored position reads directly as a screen point and can be compared with the press.
  rect.SetAnchorMin({0, 0});
  rect.SetAnchorMax({0, 0});
  moveable.joystic = &joystick;
  script->Press({300, 400}).Hold(1);
  Play();
  EXPECT_EQ(rect.anchoredPosition(), Vec2(300, 400));
  // The stick's centre is now under the finger, so the offset is zero and the press alone does not
  // steer.
  EXPECT_EQ(joystick.HorizontalValue(), 0.0f);
  // Moving 75 pixels down from the new centre is 75 / 150 of the full throw, hence -0.5.
  script->Drag({{300, 400}, {300, 325}}, 3);
  Play();
  EXPECT_NEAR(joystick.VerticalValue(), -0.5f, 1e-3f);
  // The finger is still down here, so the callback itself has to clear the value; no release has
  // happened that could do it.
  moveable.OnPageOpenDelegate();
  EXPECT_EQ(joystick.VerticalValue(), 0.0f);
}

TEST_F(Movement, ARestrictedFollowerKeepsToItsBandAndTiltsWhileLow) {
  auto& target = Object("Hand", {3, -10, 0});
  auto& follower = Object("Sponge", {1, 0, 0}).AddComponent<kivo::FollowSmoothly>();
  follower.target = &target.transform();
  follower.speedToMove = 3;
  follower.restricArea = follower.inBoudary = follower.fixedX = true;
  follower.yValue = -6;
  follower.yValueUp = 2;
  // Keeping the lowest y over all frames catches a dip below -6 that springs back later and that a
  // check at the end would miss.
  float lowest = 0;
  for (int i = 0; i < 300; ++i) {
    engine.Frame();
    lowest = std::min(lowest, follower.transform().position().y);
    EXPECT_EQ(follower.transform().position().x, 1.0f);
  }
  EXPECT_GE(lowest, -6.0f);
  // The target began at (3, -10, 0). Its x is set to the follower's fixed 1 and its y is raised to
  // the lower limit, so the component writes to the target as well as reading it.
  EXPECT_EQ(target.transform().position(), Vec3(1, -6, 0)) << "the target is held in the band too";
  EXPECT_NEAR(follower.transform().localEulerAngles().z, 35.0f, 0.5f);

  // With the target above the band, the follower has to rest at the upper limit 2 instead of 9 and
  // lose its tilt.
  target.transform().SetPosition({1, 9, 0});
  engine.RunFrames(300);
  EXPECT_NEAR(follower.transform().position().y, 2.0f, 1e-5f);
  EXPECT_NEAR(follower.transform().localEulerAngles().z, 0.0f, 0.5f);
}

TEST_F(Movement, TheWaypointWalkerWalksItsListAndStandsAtTheEnd) {
  auto& father = Object("Father", {0, 0, 0});
  auto& animator = Walker(father);
  auto& walker = father.AddComponent<ThirdScene::FatherController>();
  engine.Frame();
  walker.moveTo = true;
  // An unlikely starting value shows that the 0 expected below was written by the walker and is
  // not just the parameter's default.
  animator.SetFloat("Speed", 7);
  engine.Frame();
  EXPECT_EQ(animator.GetFloat("Speed"), 0.0f) << "an empty list only stands";

  walker.objs = {&Object("Door", {0, 0, 5}), &Object("Sofa", {5, 0, 5})};
  engine.Frame();
  EXPECT_EQ(animator.GetFloat("Speed"), 1.0f);
  // currentCount reaches 2, the length of the list, once both points are done; the 600 frames
  // bound the wait if the walker gets stuck.
  EXPECT_TRUE(engine.RunUntil([&] { return walker.currentCount == 2; }, 600));
  // The bound is 0.5 + 0.083 = 0.583 units, so the walker may count the last point as reached
  // while still short of it.
  EXPECT_LT(math::Distance(father.transform().position(), {5, 0, 5}), 0.5f + 5.0f / 60.0f);
  engine.Frame();
  EXPECT_EQ(animator.GetFloat("Speed"), 0.0f);
  // The flag stays set, so the standing still comes from the finished list and not from moveTo
  // being cleared.
  EXPECT_TRUE(walker.moveTo);
}

TEST_F(Movement, ThePuppyShowsOnlyOnceEarnedAndWearsTheSkinOfTheVisit) {
  struct Case {
    bool earned;
    int visits;
    bool shown;
    const char* skin;
  };
  // The unearned puppy is hidden but must still get its skin. The two earned cases differ only in
  // the visit count: 0 selects the first material, 2 the second.
  for (const Case c : {Case{false, 0, false, "Puppy1"}, Case{true, 0, true, "Puppy1"}, Case{true, 2, true, "Puppy2"}}) {
    PlayerPrefs::DeleteAll();
    if (c.earned) kivo::StaticData::SetIsPuppyRewarded("true", 1);
    kivo::StaticData::SetPuppySceneLoadCount(c.visits);
    auto& dog = Object("Dog", {0, 0, 0});
    auto& body = Object("Body", {0, 0, 0}, &dog).AddComponent<MeshRenderer>();
    auto& puppy = dog.AddComponent<kivo::DogBehaviour>();
    puppy.isRewardedPuppy = puppy.isForReward = true;
    puppy.rend = &body;
    puppy.dog1 = std::make_shared<Material>();
    puppy.dog1->SetName("Puppy1");
    puppy.dog2 = std::make_shared<Material>();
    puppy.dog2->SetName("Puppy2");
    engine.Frame();
    EXPECT_EQ(dog.activeSelf(), c.shown);
    EXPECT_EQ(body.sharedMaterial()->name(), c.skin);
    // The cases share one scene, so the finished dog is switched off to keep it from running
    // during the next case's frame.
    dog.SetActive(false);
  }
}

TEST_F(Movement, ANewWalkToStartsThePuppysWalkFromRest) {
  auto& dog = Object("Dog", {0, 0, 0});
  auto& animator = Walker(dog);
  auto& puppy = dog.AddComponent<kivo::DogBehaviour>();
  puppy.walk = true;
  puppy.WalkTo(&Object("Door", {0, 0, 10}).transform());
  engine.RunFrames(30);
  EXPECT_EQ(animator.GetFloat("Speed"), 1.0f);
  // The speed grows by 0.05 / 60 a frame, so 30 frames bring it to 0.025.
  EXPECT_NEAR(puppy.forwardSpeed, 30 * 0.05f / 60.0f, 1e-5f);
  float before = dog.transform().position().z;
  puppy.WalkTo(&Object("Sofa", {0, 0, -10}).transform());
  EXPECT_EQ(puppy.forwardSpeed, 0.0f);
  engine.Frame();
  // The speed acts as the fraction of the remaining distance covered in one frame. After the reset
  // that is 0.05 / 60, about 0.00083; carried over from the first walk it would be about 0.026, a
  // step 31 times as long.
  EXPECT_NEAR(dog.transform().position().z, before + (-10 - before) * (0.05f / 60.0f), 1e-4f);
  EXPECT_TRUE(engine.RunUntil([&] { return animator.GetFloat("Speed") == 0.0f; }, 2000));
  EXPECT_LT(math::Distance(dog.transform().position(), {0, 0, -10}), 0.2f);
}

TEST_F(Movement, LookHelpersFaceTheirPoints) {
  auto& baby = Object("Baby", {0, 0, 5});
  auto& looker = Object("Mom", {0, 0, 0}).AddComponent<kivo::LookMeUp>();
  looker.lookTo = &baby.transform();
  auto& rig = Object("Rig", {0, 0, 0});
  // The eye hangs under the rig, so it is carried along when the rig moves to the spot at (0, 3,
  // 0).
  auto& eye = Object("Eye", {0, 0, 0}, &rig).AddComponent<kivo::LookAtFather>();
  eye.toFatherPoint = &Object("Father", {5, 0, 0}).transform();
  eye.toFatherPos = &Object("Spot", {0, 3, 0}).transform();
  eye.parentObj = &rig.transform();
  auto& walker = Object("Walker", {0, 0, 0}).AddComponent<kivo::Character>();
  walker.forwardSpeed = 2;
  engine.RunFrames(60);
  EXPECT_NEAR(glm::distance(looker.transform().forward(), Vec3(0, 0, 1)), 0.0f, 1e-4f);
  // Up is expected along world x, not y, which sets this helper apart from a plain look rotation.
  EXPECT_NEAR(glm::distance(looker.transform().up(), Vec3(1, 0, 0)), 0.0f, 1e-4f);
  EXPECT_NEAR(glm::distance(rig.transform().position(), Vec3(0, 3, 0)), 0.0f, 1e-3f);
  // The direction is measured from where the eye has ended up: from (0, 3, 0) it is (5, -3, 0)
  // normalised, about (0.857, -0.514, 0).
  Vec3 toFather = glm::normalize(Vec3(5, 0, 0) - eye.transform().position());
  EXPECT_NEAR(glm::distance(eye.transform().forward(), toFather), 0.0f, 1e-3f);
  // Sixty frames make one second, so a speed of 2 covers 2 units along z.
  EXPECT_NEAR(walker.transform().position().z, 2.0f, 1e-3f);
}

}  // namespace
