/*
 * Checks the camera's conversions between screen and world, the choice of the main camera, binding
 * from JSON, and the play state of particle systems. Each test builds its own Engine first, and
 * the objects it creates live in that engine. Expected pixels assume a 1080 x 1920 screen, whose
 * centre is (540, 960) and whose origin is the bottom-left corner. The projection cases run
 * through one parameterized test, the rest as separate scenarios.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/JsonFields.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/input/ScriptedInput.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"

using namespace engine;

namespace {

void ExpectNear(const Vec3& a, const Vec3& b, float tolerance = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

struct RayCase {
  const char* title;
  bool orthographic;
  Vec3 eulerAngles;
  Vec3 screen;  // x, y in pixels on the 1080 x 1920 screen; z the depth
};

// GoogleTest finds this by argument type and prints the title for a failed case instead of the
// struct's raw bytes.
void PrintTo(const RayCase& c, std::ostream* os) {
  *os << c.title;
}

class CameraRayTest : public ::testing::TestWithParam<RayCase> {};

TEST_P(CameraRayTest, ScreenPointsGoToTheWorldAndBackAndRaysPassThroughThem) {
  const auto& c = GetParam();
  Engine engine;
  auto& o = GameObject::Create("Camera");
  o.transform().SetPosition({1, 2, -10});
  o.transform().SetEulerAngles(c.eulerAngles);
  auto& camera = o.AddComponent<Camera>();
  camera.SetOrthographic(c.orthographic);

  Vec3 world = camera.ScreenToWorldPoint(c.screen);
  // A round trip alone would also pass if both directions shared the same mistake, so the depth is
  // checked separately against the camera's own axes.
  ExpectNear(camera.WorldToScreenPoint(world), c.screen, 2e-3f);
  // The point lies at its depth along the view axis.
  EXPECT_NEAR(glm::dot(world - o.transform().position(), o.transform().forward()), c.screen.z, 1e-3f);

  Ray ray = camera.ScreenPointToRay(Vec2(c.screen));
  Vec3 nearPoint = camera.WorldToScreenPoint(ray.origin);
  // The ray starts on the near plane, not at the camera's position.
  EXPECT_NEAR(nearPoint.z, camera.nearClipPlane(), 1e-4f);
  // A second point, 50 units along, must fall on the same pixel, which tests the direction as well
  // as the origin.
  Vec3 far = camera.WorldToScreenPoint(ray.GetPoint(50.0f));
  EXPECT_NEAR(far.x, c.screen.x, 2e-2f);
  EXPECT_NEAR(far.y, c.screen.y, 2e-2f);
}

// The cases cover the centre, corners and off-centre points, turned and rolled cameras, and both
// projections.
const RayCase kRayCases[] = {
    {"CentreAhead", false, {0, 0, 0}, {540, 960, 10}},
    {"BottomLeftCorner", false, {0, 0, 0}, {0, 0, 3}},
    {"TopRightCornerTurned", false, {20, 35, 0}, {1080, 1920, 7.5f}},
    {"OffCentreRolled", false, {-10, 200, 30}, {100, 1500, 0.5f}},
    {"OrthographicCorner", true, {0, 0, 0}, {0, 1920, 4}},
    {"OrthographicTurned", true, {90, 0, 0}, {800, 300, 12}},
};
INSTANTIATE_TEST_SUITE_P(Points, CameraRayTest, ::testing::ValuesIn(kRayCases));

TEST(Camera, ProjectsByFieldOfViewOrOrthographicSize) {
  Engine engine;
  auto& camera = GameObject::Create("Camera").AddComponent<Camera>();
  camera.SetFieldOfView(90.0f);  // at depth 1 the top edge is 1 unit up
  ExpectNear(camera.ScreenToWorldPoint({540, 1920, 1}), {0, 1, 1});
  // At depth 2 the half height is 2, and the width follows the aspect ratio: 2 * 1080 / 1920 =
  // 1.125 at the right edge.
  ExpectNear(camera.ScreenToWorldPoint({1080, 960, 2}), {2 * 1080.0f / 1920.0f, 0, 2});
  camera.SetOrthographic(true);
  camera.SetOrthographicSize(4.0f);
  // Size 4 is half the visible height, so the half width is 2.25. Depth 5 moves only z and does
  // not widen the view.
  ExpectNear(camera.ScreenToWorldPoint({0, 0, 5}), {-4 * 1080.0f / 1920.0f, -4, 5});
  Ray ray = camera.ScreenPointToRay(Vec2(0, 0));
  // Orthographic rays run parallel to the view axis, even from a corner.
  ExpectNear(ray.direction, {0, 0, 1});
}

TEST(Camera, TheMainCameraIsTheFirstEnabledOneTaggedSoAndFindsObjectsForScripts) {
  Engine engine;
  RegisterCameraTypes();
  EXPECT_EQ(Camera::main(), nullptr);
  // Created first and enabled but untagged, so it must not be chosen as the main camera.
  auto& side = GameObject::Create("Side").AddComponent<Camera>();
  auto& first = GameObject::Create("Main").AddComponent<Camera>();
  first.gameObject().SetTag("MainCamera");
  auto& second = GameObject::Create("Other").AddComponent<Camera>();
  second.gameObject().SetTag("MainCamera");
  EXPECT_EQ(Camera::main(), &first);
  first.SetEnabled(false);
  EXPECT_EQ(Camera::main(), &second);
  // The disabled camera has dropped out; the untagged one and the second tagged one remain.
  EXPECT_EQ(Camera::allCameras().size(), 2u);
  (void)side;

  // A scripted tap on a scene object lands where the main camera shows it.
  auto& target = GameObject::Create("Drum");
  // The main camera is now the second tagged one, unmoved and looking along +z, so a point
  // straight ahead lands at the screen's centre.
  target.transform().SetPosition({0, 0, 10});
  auto point = ScriptedInput::Locate(target);
  ASSERT_TRUE(point.has_value());
  EXPECT_NEAR(point->x, 540.0f, 1e-3f);
  EXPECT_NEAR(point->y, 960.0f, 1e-3f);
  target.transform().SetPosition({0, 0, -10});  // behind the camera
  EXPECT_FALSE(ScriptedInput::Locate(target).has_value());
}

TEST(Camera, FieldsBindByTheirSceneNames) {
  Engine engine;
  RegisterCameraTypes();
  auto made = TypeRegistry::CreateComponent("Camera");
  auto* camera = dynamic_cast<Camera*>(made.get());
  // ASSERT ends the test here, before a null pointer would be used below.
  ASSERT_NE(camera, nullptr);
  Json fields = Json::parse(R"({"fieldOfView": 40, "nearClipPlane": 0.1, "farClipPlane": 50, "orthographic": true,
                                "orthographicSize": 7, "depth": 2})");
  JsonFieldReader reader(fields, nullptr);
  camera->Bind(reader);
  EXPECT_TRUE(reader.ok());
  EXPECT_FLOAT_EQ(camera->fieldOfView(), 40.0f);
  EXPECT_FLOAT_EQ(camera->nearClipPlane(), 0.1f);
  EXPECT_FLOAT_EQ(camera->farClipPlane(), 50.0f);
  EXPECT_TRUE(camera->orthographic());
  EXPECT_FLOAT_EQ(camera->orthographicSize(), 7.0f);

  auto particles = TypeRegistry::CreateComponent("ParticleSystem");
  // A new ParticleSystem loops and plays on awake, as the next test relies on, so false for those
  // two shows that the fields were really read.
  Json pfields = Json::parse(R"({"playOnAwake": false, "loop": false, "duration": 1.5})");
  JsonFieldReader preader(pfields, nullptr);
  particles->Bind(preader);
  auto* p = dynamic_cast<ParticleSystem*>(particles.get());
  ASSERT_NE(p, nullptr);
  EXPECT_FALSE(p->playOnAwake());
  EXPECT_FALSE(p->loop());
  EXPECT_FLOAT_EQ(p->duration(), 1.5f);
}

TEST(ParticleSystem, PlaysAsStateWithItsChildrenAndStopsAfterItsDurationOrWhenSwitchedOff) {
  Engine engine;  // 1/60 s frames
  auto& confetti = GameObject::Create("Confetti");
  // Switched off before the component is added, so that loop and duration are set before it can
  // play on awake.
  confetti.SetActive(false);
  auto& burst = confetti.AddComponent<ParticleSystem>();
  burst.SetLoop(false);
  burst.SetDuration(0.5f);
  auto& sparks = GameObject::Create("Sparks", &confetti).AddComponent<ParticleSystem>();
  // With this off, only a Play passed down from the parent can start the child.
  sparks.SetPlayOnAwake(false);

  burst.Play();
  EXPECT_FALSE(burst.isPlaying());  // its object is off
  confetti.SetActive(true);         // plays on awake
  EXPECT_TRUE(burst.isPlaying());
  // Waking the parent did not start the child, unlike the explicit Play that follows.
  EXPECT_FALSE(sparks.isPlaying());
  burst.Play();
  EXPECT_TRUE(sparks.isPlaying());
  // 31 frames at 1/60 s make about 0.517 s, just past the 0.5 s duration.
  engine.RunFrames(31);
  EXPECT_FALSE(burst.isPlaying());
  EXPECT_TRUE(sparks.isPlaying());  // loops
  // False keeps the stop from reaching the children.
  burst.Stop(false);
  EXPECT_TRUE(sparks.isPlaying());
  // Switching off the parent object also ends the child's looping playback.
  confetti.SetActive(false);
  EXPECT_FALSE(sparks.isPlaying());
}

}  // namespace
