#include <cmath>

#include "platform/physics/tests/PhysicsFixture.h"

using namespace physicstest;

namespace {

using Dynamics = PhysicsTest;

TEST_F(Dynamics, DroppedBallLandsOnTheBoxOnTheExpectedFrameAndRests) {
  auto& floor = Box("Floor", {0, 0, 0}, {10, 1, 10});  // top at y = 0.5
  auto& ball = Ball("Ball", {0, 5.5f, 0});             // bottom 4.5 above it
  Body(ball);
  auto& seen = ball.gameObject().AddComponent<Recorder>();
  floor.gameObject().AddComponent<Recorder>();

  // Free fall with the fixed step: after n steps the ball has dropped g dt^2 n (n + 1) / 2. It first
  // reaches the box at the end of step n; the step after, which starts touching, resolves the contact.
  const double g = 9.81, dt = 0.02, gap = 4.5;
  int n = 1;
  while (g * dt * dt * n * (n + 1) / 2 < gap) ++n;
  ASSERT_EQ(n, 48);
  int landingStep = n + 1;

  engine.RunFrames(landingStep - 1);
  EXPECT_EQ(seen.Count("OnCollisionEnter"), 0u);
  engine.RunFrames(1);
  const auto* enter = seen.First("OnCollisionEnter");
  ASSERT_NE(enter, nullptr);
  EXPECT_EQ(enter->frame, landingStep);
  EXPECT_EQ(enter->other, "Floor");

  engine.RunFrames(100);
  EXPECT_NEAR(ball.transform().position().y, 1.0f, 0.02f);
  EXPECT_NEAR(ball.attachedRigidbody()->velocity().y, 0.0f, 0.05f);
  EXPECT_EQ(seen.Count("OnCollisionExit"), 0u);
}

TEST_F(Dynamics, GravityIsAWorldSettingAndBodiesCanOptOut) {
  EXPECT_EQ(Physics::gravity(), Vec3(0, -9.81f, 0));
  Physics::SetGravity({0, -25.81f, 0});
  auto& falling = Body(Ball("Falling", {0, 10, 0}));
  auto& floating = Body(Ball("Floating", {5, 10, 0}));
  floating.SetUseGravity(false);
  auto& kinematic = Body(Ball("Kinematic", {10, 10, 0}));
  kinematic.SetIsKinematic(true);
  auto& pinned = Body(Ball("Pinned", {15, 10, 0}));
  pinned.SetConstraints(RigidbodyConstraints::FreezePositionY);
  engine.RunFrames(1);
  EXPECT_NEAR(falling.velocity().y, -25.81f * 0.02f, 1e-4f);
  EXPECT_NEAR(falling.transform().position().y, 10.0f - 25.81f * 0.02f * 0.02f, 1e-4f);
  for (Rigidbody* rb : {&floating, &kinematic, &pinned}) {
    SCOPED_TRACE(rb->name());
    EXPECT_FLOAT_EQ(rb->transform().position().y, 10.0f);
  }
}

TEST_F(Dynamics, ForceModesChangeVelocityByTheirRule) {
  struct Case {
    ForceMode mode;
    float expected;  // velocity after one step of a 2 kg body pushed with 10
  };
  for (auto c : {Case{ForceMode::Force, 10.0f / 2.0f * 0.02f}, Case{ForceMode::Impulse, 5.0f},
                 Case{ForceMode::VelocityChange, 10.0f}}) {
    Engine fresh;
    fresh.SetClock(std::make_unique<FixedStepClock>(0.02));
    auto& body = GameObject::Create("Crate").AddComponent<Rigidbody>();
    body.gameObject().AddComponent<BoxCollider>();
    body.SetMass(2.0f);
    body.SetUseGravity(false);
    body.AddForce({10, 0, 0}, c.mode);
    fresh.RunFrames(1);
    EXPECT_NEAR(body.velocity().x, c.expected, 1e-4f) << static_cast<int>(c.mode);
    fresh.RunFrames(1);
    EXPECT_NEAR(body.velocity().x, c.expected, 1e-4f) << "a push lasts one step";
  }
}

TEST_F(Dynamics, ExplosionPushesBodiesAwayLessWithDistance) {
  Physics::SetGravity({0, 0, 0});
  std::vector<Rigidbody*> bodies;
  for (float x : {2.0f, 4.0f, 8.0f, 12.0f}) bodies.push_back(&Body(Ball("Ball" + std::to_string(int(x)), {x, 0, 0})));
  auto& above = Body(Ball("Above", {0, 0, 2}));
  for (Rigidbody* rb : bodies) rb->AddExplosionForce(80, {0, 0, 0}, 10);
  above.AddExplosionForce(80, {0, 0, 0}, 10, 15);
  engine.RunFrames(1);
  // Force 80 over one 0.02 s step on 1 kg, falling off linearly to the radius.
  const float expected[] = {80 * 0.8f * 0.02f, 80 * 0.6f * 0.02f, 80 * 0.2f * 0.02f, 0.0f};
  for (size_t i = 0; i < bodies.size(); ++i) {
    SCOPED_TRACE(bodies[i]->name());
    EXPECT_NEAR(bodies[i]->velocity().x, expected[i], 1e-4f);
    EXPECT_NEAR(bodies[i]->velocity().y, 0.0f, 1e-5f);
  }
  // The upward modifier moves the centre of the push 15 below the explosion: mostly up, still away.
  Vec3 v = above.velocity();
  float speed = 80 * 0.8f * 0.02f;
  EXPECT_NEAR(v.y, speed * 15.0f / std::sqrt(229.0f), 1e-4f);
  EXPECT_NEAR(v.z, speed * 2.0f / std::sqrt(229.0f), 1e-4f);
}

TEST_F(Dynamics, KinematicToggleAndBodyRemovalChangeHowCollidersMove) {
  auto& crate = Box("Crate", {0, 5, 0}, {1, 1, 1});
  auto& body = Body(crate);
  body.SetIsKinematic(true);
  engine.RunFrames(5);
  EXPECT_FLOAT_EQ(crate.transform().position().y, 5.0f);
  body.SetIsKinematic(false);
  engine.RunFrames(5);
  EXPECT_LT(crate.transform().position().y, 5.0f);
  // Without its body the collider stays where it is, as static geometry.
  engine.DestroyImmediate(&body);
  float y = crate.transform().position().y;
  engine.RunFrames(5);
  EXPECT_FLOAT_EQ(crate.transform().position().y, y);
  EXPECT_EQ(crate.attachedRigidbody(), nullptr);
}

TEST_F(Dynamics, ColliderOnAChildMovesWithTheParentsBody) {
  auto& parent = Object("Passenger", {0, 3, 0});
  auto& body = parent.AddComponent<Rigidbody>();
  GameObject& child = GameObject::Create("Shape", &parent);
  child.transform().SetLocalPosition({0, 1, 0});
  auto& capsule = child.AddComponent<CapsuleCollider>();
  Box("Floor", {0, -0.5f, 0}, {10, 1, 10});
  EXPECT_EQ(capsule.attachedRigidbody(), &body);
  engine.RunFrames(150);
  // The capsule (2 high, centred 1 above the body) ends up standing on the floor.
  EXPECT_NEAR(parent.transform().position().y, 0.0f, 0.05f);
  EXPECT_NEAR(child.transform().position().y, 1.0f, 0.05f);
}

TEST_F(Dynamics, BadValuesAreRefusedWithTheObjectNamed) {
  auto& ball = Ball("Ball", {0, 0, 0});
  auto& body = Body(ball);
  LogCapture log;
  EXPECT_FALSE(body.SetMass(0));
  EXPECT_FALSE(body.SetVelocity({std::nanf(""), 0, 0}));
  body.AddForce({0, INFINITY, 0});
  EXPECT_EQ(log.Count("Rigidbody on 'Ball'"), 3u);
  ball.transform().SetPosition({std::nanf(""), 0, 0});
  engine.RunFrames(1);
  EXPECT_TRUE(log.Contains("Rigidbody on 'Ball' refused: its position is not a finite number"));
  ball.transform().SetPosition({0, 0, 0});
  engine.RunFrames(1);
  EXPECT_LT(ball.transform().position().y, 0.0f) << "back in the world once its pose is real";
  EXPECT_TRUE(math::IsFinite(body.velocity()));
  Physics::SetGravity({0, std::nanf(""), 0});
  EXPECT_EQ(Physics::gravity(), Vec3(0, -9.81f, 0));
}

}  // namespace

namespace {

// Frames until the body's velocity reads exactly zero (it sleeps); -1 when it never does within `limit`.
int FramesUntilAsleep(Engine& engine, const Rigidbody& body, int limit) {
  for (int i = 0; i < limit; ++i) {
    engine.RunFrames(1);
    if (body.velocity() == Vec3(0.0f) && body.angularVelocity() == Vec3(0.0f)) return i + 1;
  }
  return -1;
}

}  // namespace

// A body at rest sleeps (still and exactly so) and keeps touching what it lies on; whatever changes its
// situation wakes it: a push, a move, a solid collider moved against it, or what it lies on going away.
TEST_F(Dynamics, ARestingBodySleepsUntilSomethingChangesAroundIt) {
  auto& floor = Box("Floor", {0, -0.5f, 0}, {10, 1, 10});
  auto& crate = Box("Crate", {0, 0.6f, 0}, {1, 1, 1});
  auto& body = Body(crate);
  auto& seen = crate.gameObject().AddComponent<Recorder>();
  ASSERT_GT(FramesUntilAsleep(engine, body, 400), 0);
  const Vec3 rest = crate.transform().position();
  const size_t stays = seen.Count("OnCollisionStay");
  engine.RunFrames(10);
  EXPECT_EQ(crate.transform().position(), rest);
  EXPECT_EQ(seen.Count("OnCollisionStay"), stays + 10) << "a sleeping body still touches the floor";

  body.AddForce({0, 300, 0});
  engine.RunFrames(1);
  EXPECT_GT(crate.transform().position().y, rest.y) << "a push wakes it";
  ASSERT_GT(FramesUntilAsleep(engine, body, 400), 0);

  crate.transform().SetPosition({0, 2, 0});
  engine.RunFrames(5);
  EXPECT_LT(crate.transform().position().y, 2.0f) << "moved up, it falls again";
  ASSERT_GT(FramesUntilAsleep(engine, body, 400), 0);

  auto& pusher = Box("Pusher", {3, 0.5f, 0}, {1, 1, 1});
  ASSERT_GT(FramesUntilAsleep(engine, body, 400), 0);
  const float x = crate.transform().position().x;
  pusher.transform().SetPosition({x + 0.8f, 0.5f, 0});  // into the crate's side
  engine.RunFrames(5);
  EXPECT_LT(crate.transform().position().x, x) << "a solid collider moved against it pushes it";
  ASSERT_GT(FramesUntilAsleep(engine, body, 400), 0);

  // The floor's box rebuilt elsewhere, then the floor gone.
  const float y = crate.transform().position().y;
  floor.SetCenter({0, 0, 30});
  engine.RunFrames(5);
  EXPECT_LT(crate.transform().position().y, y - 0.05f) << "its support moved away, it falls";
  floor.SetCenter({0, 0, 0});
  crate.transform().SetPosition({0, 0.6f, 0});
  ASSERT_GT(FramesUntilAsleep(engine, body, 400), 0);
  floor.SetEnabled(false);
  engine.RunFrames(5);
  EXPECT_LT(crate.transform().position().y, 0.5f) << "without the floor it falls";
}

// A body that rolls off the world sleeps once it is far below everything else instead of falling for
// ever; the same wakes as for a resting body bring it back.
TEST_F(Dynamics, ABodyFallenFarBelowTheWorldSleepsThere) {
  auto& floor = Box("Floor", {0, -0.5f, 0}, {10, 1, 10});  // the world's lowest point: y = -1
  auto& ball = Ball("Ball", {20, 0, 0});
  auto& body = Body(ball);
  engine.RunFrames(150);  // 3 s: 44 m down, still falling
  EXPECT_LT(body.velocity().y, -25.0f);
  const int more = FramesUntilAsleep(engine, body, 100);
  ASSERT_GT(more, 0) << "still falling at " << ball.transform().position().y;
  const float depth = ball.transform().position().y;
  EXPECT_LT(depth, -51.0f);
  EXPECT_GT(depth, -60.0f);
  engine.RunFrames(50);
  EXPECT_EQ(ball.transform().position().y, depth);

  ball.transform().SetPosition({0, 2, 0});  // put back over the floor, it falls onto it
  engine.RunFrames(100);
  EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.05f);

  // With nothing in the world but bodies, there is nothing to fall past.
  engine.DestroyImmediate(&ball.gameObject());
  engine.DestroyImmediate(&floor.gameObject());
  auto& alone = Body(Ball("Alone", {0, 0, 0}));
  engine.RunFrames(300);
  EXPECT_LT(alone.velocity().y, -50.0f);
}

// A trigger over a sleeping body, while another body keeps the world stepping, goes on seeing it and
// sees at once when either of them moves.
TEST_F(Dynamics, ATriggerOverASleepingBodySeesItStayAndSeesItGo) {
  Box("Floor", {0, -0.5f, 0}, {10, 1, 10});
  auto& drifter = Body(Ball("Drifter", {0, 5, 0}));  // never slows down enough to sleep
  drifter.SetUseGravity(false);
  drifter.SetVelocity({0, 0, 1});
  auto& zone = Box("Zone", {0, 1, 0}, {2, 1, 2});  // clear of the floor, over the crate's top half
  zone.SetIsTrigger(true);
  auto& seen = zone.gameObject().AddComponent<Recorder>();
  auto& crate = Box("Crate", {0, 0.6f, 0}, {1, 1, 1});
  auto& body = Body(crate);
  ASSERT_GT(FramesUntilAsleep(engine, body, 400), 0);
  engine.RunFrames(10);
  const size_t stays = seen.Count("OnTriggerStay");
  engine.RunFrames(10);
  EXPECT_EQ(seen.Count("OnTriggerStay"), stays + 10);
  EXPECT_EQ(seen.Changes(), (std::vector<std::string>{"OnTriggerEnter Crate"}));

  zone.transform().SetPosition({4, 1, 0});  // off the crate
  engine.RunFrames(1);
  EXPECT_EQ(seen.Changes().back(), "OnTriggerExit Crate");
  EXPECT_EQ(seen.notes.back().frame, Time::frameCount());
  engine.RunFrames(10);
  zone.transform().SetPosition({0, 1, 0});  // back over it
  engine.RunFrames(1);
  EXPECT_EQ(seen.Changes().back(), "OnTriggerEnter Crate");
  EXPECT_EQ(seen.notes.back().frame, Time::frameCount());

  engine.RunFrames(10);
  crate.transform().SetPosition({-4, 0.6f, 0});  // the body moved out from under it
  engine.RunFrames(1);
  EXPECT_EQ(seen.Changes().back(), "OnTriggerExit Crate");
  EXPECT_EQ(seen.notes.back().frame, Time::frameCount());
  EXPECT_GT(drifter.velocity().z, 0.5f);
}

// While nothing moves the steps' contacts repeat each step, and the first change is seen on its own step.
TEST_F(Dynamics, StaysRepeatWhileNothingMovesAndAChangeCountsAtOnce) {
  auto& zone = Box("Zone", {0, 0, 0}, {2, 2, 2});
  zone.SetIsTrigger(true);
  auto& seen = zone.gameObject().AddComponent<Recorder>();
  auto& crate = Box("Crate", {0.5f, 0, 0}, {1, 1, 1});
  engine.RunFrames(50);
  EXPECT_EQ(seen.Count("OnTriggerStay"), 49u);
  crate.transform().SetPosition({10, 0, 0});
  engine.RunFrames(1);
  EXPECT_EQ(seen.Changes(), (std::vector<std::string>{"OnTriggerEnter Crate", "OnTriggerExit Crate"}));
  EXPECT_EQ(seen.notes.back().frame, Time::frameCount());
  engine.RunFrames(20);
  crate.transform().SetPosition({0.5f, 0, 0});
  engine.RunFrames(1);
  EXPECT_EQ(seen.notes.back().message, "OnTriggerEnter");
  EXPECT_EQ(seen.notes.back().frame, Time::frameCount());
}
