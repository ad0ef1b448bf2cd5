/*
 * Pins down the conventions of transforms and the math helpers with hand-computed values: the
 * order of scale, rotation and translation, the sign of angles, and which functions clamp their
 * input. Rotations are mostly checked through the direction vectors they produce, within a small
 * tolerance.
 */
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "platform/engine/Engine.h"
#include "platform/engine/Math.h"

using namespace engine;

namespace {

void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(TransformMath, WorldPoseThroughParentsAndBack) {
  Engine engine;
  auto& parent = engine.CreateObject("P");
  parent.transform().SetLocalPosition({1, 2, 3});
  parent.transform().SetLocalEulerAngles({0, 90, 0});
  parent.transform().SetLocalScale({2, 2, 2});
  auto& child = engine.CreateObject("C", &parent);
  child.transform().SetLocalPosition({0, 0, 1});
  ExpectNear(child.transform().position(), {3, 2, 3});  // +Z turned 90° about Y becomes +X, scaled by 2
  ExpectNear(parent.transform().InverseTransformPoint(child.transform().position()), {0, 0, 1});
  ExpectNear(child.transform().forward(), {1, 0, 0});

  // With true the world pose survives detaching, so the local position becomes (3, 2, 3).
  // Attaching again with false keeps those local numbers instead, and the world pose changes.
  child.transform().SetParent(nullptr, true);
  ExpectNear(child.transform().position(), {3, 2, 3});
  child.transform().SetParent(&parent.transform(), false);
  ExpectNear(child.transform().localPosition(), {3, 2, 3});
}

TEST(TransformMath, LookAtFacesTheTargetWithTheUpVector) {
  Engine engine;
  auto& o = engine.CreateObject("O");
  o.transform().SetPosition({0, 0, 0});
  o.transform().LookAt(Vec3{0, 0, -5});
  ExpectNear(o.transform().forward(), {0, 0, -1});
  ExpectNear(o.transform().up(), {0, 1, 0});
}

TEST(TransformMath, EulerAnglesReadBackIn0To360) {
  const std::vector<std::pair<Vec3, Vec3>> cases = {
      {{0, 0, 0}, {0, 0, 0}},       {{0, -90, 0}, {0, 270, 0}},  {{10, 20, 30}, {10, 20, 30}},
      {{-10, 0, 0}, {350, 0, 0}},   {{0, 0, -45}, {0, 0, 315}},  {{30, 400, 0}, {30, 40, 0}},
  };
  // The looser tolerance allows for the error of going through a quaternion and back.
  for (const auto& [in, out] : cases) ExpectNear(math::EulerAngles(math::Euler(in)), out, 1e-2f);
}

TEST(TransformMath, SignedAngleSmoothDampMoveTowardsAndLerps) {
  // The cross product of +X and +Z points along -Y, against the given axis, so the angle is
  // negative.
  EXPECT_NEAR(math::SignedAngle({1, 0, 0}, {0, 0, 1}, {0, 1, 0}), -90.0f, 1e-3f);
  EXPECT_NEAR(math::SignedAngle({1, 0, 0}, {0, 0, -1}, {0, 1, 0}), 90.0f, 1e-3f);
  EXPECT_EQ(math::Sign(0.0f), 1.0f);
  EXPECT_EQ(math::Lerp(0.0f, 10.0f, 2.0f), 10.0f);
  EXPECT_EQ(math::Lerp(0.0f, 10.0f, -1.0f), 0.0f);
  EXPECT_EQ(math::MoveTowards(0.0f, 1.0f, 0.25f), 0.25f);
  // The target is 5 away and the step is 10, so the result stops on the target.
  ExpectNear(math::MoveTowards(Vec3{0, 0, 0}, Vec3{0, 3, 4}, 10.0f), {0, 3, 4});

  // Smooth damp approaches without overshoot, respects the maximum speed, keeps its velocity.
  float v = 0.0f, x = 0.0f;
  float prev = 0.0f;
  for (int i = 0; i < 300; ++i) {
    // At 5 units per second, 10 units take at least 2 s; 300 steps are 5 s, which leaves time to
    // settle.
    x = math::SmoothDamp(x, 10.0f, v, 0.3f, 5.0f, 1.0f / 60.0f);
    EXPECT_LE(x - prev, 5.0f / 60.0f + 1e-4f);
    EXPECT_LE(x, 10.0f);
    prev = x;
  }
  EXPECT_NEAR(x, 10.0f, 1e-2f);
}

TEST(TransformMath, LookRotationAndSlerpClamp) {
  Quat q = math::LookRotation({1, 0, 0}, {0, 1, 0});
  ExpectNear(q * kForward, {1, 0, 0});
  Quat a = math::Euler({0, 0, 0}), b = math::Euler({0, 90, 0});
  // Rotated vectors are compared because q and -q are the same rotation with different components.
  ExpectNear(math::Slerp(a, b, 5.0f) * kForward, b * kForward);
  ExpectNear(math::Slerp(a, b, 0.5f) * kForward, math::Euler({0, 45, 0}) * kForward);
}

}  // namespace
