/*
 * Checks which trigger and collision messages touching colliders receive, and what those messages
 * carry. The tests place colliders through the fixture and run frames, and where a pair has to end
 * or begin they move, disable or destroy something and run more, because messages arrive only
 * while frames run. A Recorder notes what reaches its own object, so both sides of a pair can be
 * compared. Changes() lists enters and exits without the stays, which are counted separately.
 */
#include "platform/physics/tests/PhysicsFixture.h"

using namespace physicstest;

namespace {

using Contacts = PhysicsTest;

// Neither object has a Rigidbody, so the pair has to be found from transform changes alone.
TEST_F(Contacts, TeleportedStaticColliderEntersAndLeavesATrigger) {
  auto& zone = Box("Zone", {0, 0, 0}, {2, 2, 2});
  zone.SetIsTrigger(true);
  auto& zoneSeen = zone.gameObject().AddComponent<Recorder>();
  auto& crate = Box("Crate", {10, 0, 0}, {1, 1, 1});
  auto& crateSeen = crate.gameObject().AddComponent<Recorder>();
  engine.RunFrames(2);
  EXPECT_TRUE(zoneSeen.notes.empty());

  crate.transform().SetPosition({0.5f, 0, 0});
  engine.RunFrames(1);
  EXPECT_EQ(zoneSeen.Changes(), (std::vector<std::string>{"OnTriggerEnter Crate"}));
  EXPECT_EQ(crateSeen.Changes(), (std::vector<std::string>{"OnTriggerEnter Zone"}));
  // Three more frames bring exactly three stays, so the frame of the enter sends no stay of its
  // own.
  engine.RunFrames(3);
  EXPECT_EQ(zoneSeen.Count("OnTriggerStay"), 3u);

  crate.transform().SetPosition({10, 0, 0});
  // The second frame would show a repeated exit.
  engine.RunFrames(2);
  EXPECT_EQ(zoneSeen.Changes(), (std::vector<std::string>{"OnTriggerEnter Crate", "OnTriggerExit Crate"}));
  EXPECT_EQ(crateSeen.Changes(), (std::vector<std::string>{"OnTriggerEnter Zone", "OnTriggerExit Zone"}));
}

// Either side may start or end a pair: the kinematic paddle moves in, then the trigger moves away
// from it.
TEST_F(Contacts, TeleportedKinematicBodyAndMovingTriggerBothCount) {
  auto& zone = Ball("Zone", {0, 0, 0}, 1.0f);
  zone.SetIsTrigger(true);
  auto& seen = zone.gameObject().AddComponent<Recorder>();
  auto& paddle = Box("Paddle", {0, 5, 0}, {1, 1, 1});
  Body(paddle).SetIsKinematic(true);
  engine.RunFrames(1);
  paddle.transform().SetPosition({0, 0.5f, 0});
  engine.RunFrames(1);
  zone.transform().SetPosition({0, -20, 0});  // the trigger itself moves away
  engine.RunFrames(1);
  EXPECT_EQ(seen.Changes(), (std::vector<std::string>{"OnTriggerEnter Paddle", "OnTriggerExit Paddle"}));
}

// An exit is sent for moving apart, not for being disabled. Enabling again starts a new pair, so
// the list ends with two enters and no exit between them.
TEST_F(Contacts, DisablingAColliderInsideEndsThePairWithoutAnExit) {
  auto& zone = Box("Zone", {0, 0, 0}, {2, 2, 2});
  zone.SetIsTrigger(true);
  auto& seen = zone.gameObject().AddComponent<Recorder>();
  auto& piece = Box("Piece", {0, 0, 0}, {0.5f, 0.5f, 0.5f});
  engine.RunFrames(1);
  piece.SetEnabled(false);
  engine.RunFrames(2);
  EXPECT_EQ(seen.Changes(), (std::vector<std::string>{"OnTriggerEnter Piece"}));
  piece.SetEnabled(true);
  engine.RunFrames(1);
  EXPECT_EQ(seen.Changes(), (std::vector<std::string>{"OnTriggerEnter Piece", "OnTriggerEnter Piece"}));
}

TEST_F(Contacts, CollisionCarriesContactsNormalsAndImpactVelocity) {
  auto& floor = Box("Floor", {0, 0, 0}, {10, 1, 10});
  auto& floorSeen = floor.gameObject().AddComponent<Recorder>();
  auto& ball = Ball("Ball", {0, 1.6f, 0});
  // The velocity waits as a pending request and takes effect in the first step.
  Body(ball).SetVelocity({0, -5, 0});
  auto& ballSeen = ball.gameObject().AddComponent<Recorder>();
  // Stops at the first enter, or after 50 frames, so a missing contact fails the assert below
  // instead of hanging.
  engine.RunUntil([&] { return ballSeen.Count("OnCollisionEnter") > 0; }, 50);
  const auto* enter = ballSeen.First("OnCollisionEnter");
  ASSERT_NE(enter, nullptr);
  EXPECT_GE(enter->contacts, 1);
  // The normal points from the other collider toward the receiver.
  EXPECT_NEAR(enter->normal.y, 1.0f, 1e-3f);
  const auto* floorEnter = floorSeen.First("OnCollisionEnter");
  ASSERT_NE(floorEnter, nullptr);
  EXPECT_NEAR(floorEnter->normal.y, -1.0f, 1e-3f);
  // Velocity of the other relative to the receiver, from before the contact was resolved.
  EXPECT_GT(enter->relativeVelocity.y, 5.0f);
  // The floor stands still and the ball falls at more than 5, so the ball sees the floor coming up
  // at more than +5 and the floor sees the same speed with the sign turned.
  EXPECT_NEAR(floorEnter->relativeVelocity.y, -enter->relativeVelocity.y, 1e-5f);

  engine.RunFrames(10);
  EXPECT_GT(ballSeen.Count("OnCollisionStay"), 5u);
  ball.transform().SetPosition({0, 5, 0});
  engine.RunFrames(1);
  EXPECT_EQ(ballSeen.Changes(), (std::vector<std::string>{"OnCollisionEnter Floor", "OnCollisionExit Floor"}));
  // Once the two are apart, the exit has no contact points to report.
  EXPECT_EQ(ballSeen.notes.back().contacts, 0);
}

// The collider is on the child and the Rigidbody on the parent. Moving only the parent carries the
// child into the bus, and both objects must hear of it once.
TEST_F(Contacts, MessagesReachTheBodysObjectForAChildCollider) {
  auto& parent = Object("Passenger", {0, 0, 0});
  parent.AddComponent<Rigidbody>().SetIsKinematic(true);
  auto& parentSeen = parent.AddComponent<Recorder>();
  GameObject& child = GameObject::Create("Legs", &parent);
  child.AddComponent<BoxCollider>();
  auto& childSeen = child.AddComponent<Recorder>();
  auto& bus = Box("Bus", {0, 0, 10}, {2, 2, 2});
  bus.SetIsTrigger(true);
  engine.RunFrames(1);
  parent.transform().SetPosition({0, 0, 9.5f});
  engine.RunFrames(1);
  EXPECT_EQ(childSeen.Changes(), (std::vector<std::string>{"OnTriggerEnter Bus"}));
  EXPECT_EQ(parentSeen.Changes(), (std::vector<std::string>{"OnTriggerEnter Bus"}));
}

// B is static and K kinematic, and both overlap A. Since none of the three is dynamic, no
// collision message may come.
TEST_F(Contacts, StaticSolidsDoNotCollideWithEachOther) {
  auto& a = Box("A", {0, 0, 0}, {1, 1, 1});
  auto& seen = a.gameObject().AddComponent<Recorder>();
  Box("B", {0.5f, 0, 0}, {1, 1, 1});
  auto& kinematic = Box("K", {0, 0.5f, 0}, {1, 1, 1});
  Body(kinematic).SetIsKinematic(true);
  engine.RunFrames(3);
  EXPECT_TRUE(seen.notes.empty());
}

// All three crumbs lie in the mouth from the start, so the handler destroys objects while messages
// of the same step may still be due. The crumbs carry Recorders, which makes them receivers as
// well.
TEST_F(Contacts, ACallbackMayDestroyWhatItTouches) {
  struct Eater final : Component {
    Eater() { Expose("OnTriggerEnter", &Eater::Eat); }
    void Eat(Collider* other) { engine::DestroyImmediate(&other->gameObject()); }
  };
  auto& mouth = Box("Mouth", {0, 0, 0}, {2, 2, 2});
  mouth.SetIsTrigger(true);
  mouth.gameObject().AddComponent<Eater>();
  for (int i = 0; i < 3; ++i)
    Box("Crumb" + std::to_string(i), {0.1f * static_cast<float>(i), 0, 0}, {0.2f, 0.2f, 0.2f})
        .gameObject()
        .AddComponent<Recorder>();
  engine.RunFrames(3);
  EXPECT_EQ(engine.Find("Crumb0"), nullptr);
  EXPECT_EQ(engine.Find("Crumb2"), nullptr);
}

// Pairs past the ones the world prepares come from the heap and go back there: each still enters and
// leaves once. Half the crates go while they touch, half are moved out.
TEST_F(Contacts, MorePairsThanTheWorldPreparesAllEnterAndLeave) {
  constexpr int kCrates = 300;
  auto& zone = Box("Zone", {0, 0, 0}, {40, 2, 40});
  zone.SetIsTrigger(true);
  auto& seen = zone.gameObject().AddComponent<Recorder>();
  std::vector<BoxCollider*> crates;
  // Lays out 15 rows of 20, two units apart: x runs from -19 to 19 and z from -15 to 13, all
  // inside the zone. Crate 21 stands at (-17, 0, -13).
  for (int i = 0; i < kCrates; ++i)
    crates.push_back(&Box("Crate" + std::to_string(i),
                          {static_cast<float>(i % 20) * 2 - 19, 0, static_cast<float>(i / 20) * 2 - 15},
                          {0.5f, 0.5f, 0.5f}));
  engine.RunFrames(2);
  EXPECT_EQ(seen.Count("OnTriggerEnter"), static_cast<size_t>(kCrates));

  // The even crates are destroyed while touching and must send no exit.
  for (int i = 0; i < kCrates; i += 2) engine::DestroyImmediate(&crates[static_cast<size_t>(i)]->gameObject());
  engine.RunFrames(2);
  // The 150 odd crates are moved out, and they alone account for the exits counted below.
  for (int i = 1; i < kCrates; i += 2) crates[static_cast<size_t>(i)]->transform().SetPosition({0, 50, 0});
  engine.RunFrames(2);
  EXPECT_EQ(seen.Count("OnTriggerEnter"), static_cast<size_t>(kCrates));
  EXPECT_EQ(seen.Count("OnTriggerExit"), static_cast<size_t>(kCrates / 2));
}

}  // namespace
