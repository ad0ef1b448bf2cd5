/*
 * Checks tweens by running an engine for a counted number of 1/60 s frames and comparing poses,
 * completion counts and log output. Each test builds its own Engine before creating objects, so no
 * tween carries over from one test to the next.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/tween/Tween.h"

using namespace engine;

namespace {

class Item : public Component {
 public:
  Item() {
    // The name registered here is the one the first test passes to OnComplete; the counter shows
    // how often it was called.
    Expose("TweenCompleted", [this](Component&, const MessageArg&) { ++completed; });
  }
  int completed = 0;
};

void ExpectNear(const Vec3& a, const Vec3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-3f);
  EXPECT_NEAR(a.y, b.y, 1e-3f);
  EXPECT_NEAR(a.z, b.z, 1e-3f);
}

TEST(Tween, MovesLocallyOverItsTimeAndCallsTheCompletionMethodByName) {
  Engine engine;  // 1/60 s frames
  auto& room = GameObject::Create("Room");
  // With the parent away from the origin, mixing up local and world space would shift the result
  // by 100.
  room.transform().SetPosition({100, 0, 0});
  auto& clone = GameObject::Create("Clone", &room);
  auto& item = GameObject::Create("Item").AddComponent<Item>();
  Tween::MoveTo(clone.transform(), {6, 0, 0}, 1.0f, TweenSpace::Local).OnComplete(item.gameObject(), "TweenCompleted");
  engine.RunFrames(30);
  ExpectNear(clone.transform().localPosition(), {3, 0, 0});
  EXPECT_EQ(item.completed, 0);
  engine.RunFrames(30);
  ExpectNear(clone.transform().localPosition(), {6, 0, 0});
  EXPECT_EQ(item.completed, 1);
  engine.RunFrames(5);
  EXPECT_EQ(item.completed, 1);
}

TEST(Tween, EasesDelaysRotatesInWorldSpaceAndCanBeKilled) {
  Engine engine;
  auto& box = GameObject::Create("Box");
  int done = 0;
  auto move =
      Tween::MoveTo(box.transform(), {0, 10, 0}, 1.0f).SetEase(Ease::InQuad).SetDelay(0.5f).OnComplete([&] { ++done; });
  engine.RunFrames(30);
  // 30 frames use up the 0.5 s delay, so the tween has only just started and progress is still
  // about 0.
  ExpectNear(box.transform().position(), {0, 0, 0});
  engine.RunFrames(30);  // halfway through, eased in: a quarter of the way
  ExpectNear(box.transform().position(), {0, 2.5f, 0});
  move.Kill();
  engine.RunFrames(60);
  ExpectNear(box.transform().position(), {0, 2.5f, 0});
  EXPECT_EQ(done, 0);
  EXPECT_FALSE(move.IsActive());

  auto turn = Tween::RotateTo(box.transform(), {0, 90, 0}, 2.0f);
  engine.RunFrames(60);
  EXPECT_NEAR(box.transform().eulerAngles().y, 45.0f, 0.01f);
  // Attached halfway through the turn, then fired by the kill itself: no frame runs before the
  // count is checked.
  turn.OnComplete([&] { ++done; });
  EXPECT_EQ(Tween::Kill(box.transform(), true), 1);  // jumps to the end and completes
  EXPECT_NEAR(box.transform().eulerAngles().y, 90.0f, 0.01f);
  EXPECT_EQ(done, 1);
}

TEST(Tween, ATweenOfADestroyedObjectEndsQuietlyAndAMissingReceiverIsReported) {
  Engine engine;
  auto& a = GameObject::Create("A");
  auto& b = GameObject::Create("B");
  int done = 0;
  Tween::MoveTo(a.transform(), {1, 0, 0}, 0.1f).OnComplete([&] { ++done; });
  Tween::MoveTo(b.transform(), {1, 0, 0}, 0.1f).OnComplete(b, "Nobody");
  // Destroyed before the first frame, so its callback must stay silent although 10 frames outlast
  // the 0.1 s duration.
  Destroy(&a);
  LogCapture log;
  engine.RunFrames(10);
  EXPECT_EQ(done, 0);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "[TWEEN] Completion 'Nobody' has no receiver on 'B'"));
}

}  // namespace
