/*
 * Boots guest scenes from a saved place in a made-up story order and checks, on the engine's
 * simulated clock, what appears and when. Each test goes through Enter, which stores the level and
 * scene before booting, because the scene that follows is found from that stored place. The waits
 * are chained: each one starts where the previous one stopped, so the order of the checks is part
 * of what is measured. The table-driven test covers the scenes that ask a question, and the second
 * covers the one that runs by itself.
 */
#include <string>
#include <vector>

#include "kit/DogBehaviour.h"
#include "levels/story/ButtonsAndGoAwayScene/GameManager.h"
#include "levels/story/IamBored/GameManager.h"
#include "levels/tests/StoryFixture.h"
#include "platform/engine/Math.h"

namespace storytest {
namespace {

const std::vector<std::string> kOrder = {"MirrorScene", "MirrorScene",  "IamBored", "After", "ButtonsAndGoAwayScene",
                                         "Next",        "SortTheShelf", "Last",     "End"};

class GuestScenes : public StoryTest {
 protected:
  void SetUp() override { UseOrder(kOrder); }
  // The search starts at index 1 because index 0 repeats MirrorScene. SortTheShelf is found at 6,
  // so moving on from it must leave level 7. A name that is not in the order would still boot, but
  // with nothing saved for it.
  void Enter(const std::string& scene) {
    for (size_t i = 1; i < kOrder.size(); ++i) {
      if (kOrder[i] == scene) {
        Saved(static_cast<int>(i), scene);
        break;
      }
    }
    StaticData::isStarted = true;
    Boot(scene);
  }
  // Both objects must be showing, since the results of Shown are used without a null check.
  static float Distance(const std::string& a, const std::string& b) {
    return engine::math::Distance(Shown(a)->transform().position(), Shown(b)->transform().position());
  }
};

struct DoorCase {
  std::string scene;
  bool sad;
  bool door;
  bool puppy;  // the puppy was earned, so it shows and follows
  std::string next;
};

// Needs a booted scene, and must run before its first checked frames so that the flags are in
// place when they are read. In the IamBored cases there is no such manager, so the flags in the
// table only describe what that scene does by itself.
void Configure(const DoorCase& c) {
  if (auto* m = ButtonsAndGoAwayScene::GameManager::instance.get()) {
    m->showSadFace = c.sad;
    m->goToDoor = c.door;
  }
}

TEST_F(GuestScenes, TheGuestSequenceRingsWalksToTheDoorWithThePuppyAndOpensIt) {
  const std::vector<DoorCase> cases = {
      {"IamBored", true, true, true, "After"},
      {"IamBored", true, true, false, "After"},
      {"ButtonsAndGoAwayScene", false, true, true, "Next"},
      {"ButtonsAndGoAwayScene", true, false, true, "Next"},
      {"ButtonsAndGoAwayScene", false, false, false, "Next"},
  };
  for (const DoorCase& c : cases) {
    SCOPED_TRACE(c.scene + (c.sad ? " sad" : "") + (c.door ? " door" : "") + (c.puppy ? " puppy" : ""));
    StaticData::SetIsPuppyRewarded(c.puppy ? "true" : "false", 1);
    Enter(c.scene);
    Configure(c);
    engine.RunFrames(2);
    EXPECT_EQ(Shown("Puppy") != nullptr, c.puppy) << "the puppy shows only once earned";
    EXPECT_EQ(StateOf("Mother/Face"), c.sad ? "Sad" : "Neutral");
    // A sad start delays the bubble by 1.5 s. The buttons follow 1.5 s after the bubble, so they
    // come 3.0 s in when sad and 1.5 s in otherwise.
    EXPECT_NEAR(SecondsUntilShown("Canvas/TalkingBubble1"), c.sad ? 1.5 : 0.0, 0.05);
    EXPECT_NEAR(SecondsUntilShown("Canvas/UIButtons1"), 1.5, 0.05);
    Tap("Canvas/UIButtons1/Answer2");
    EXPECT_FALSE(Shown("Canvas/UIButtons1"));
    EXPECT_FALSE(Shown("Canvas/TalkingBubble1"));
    EXPECT_EQ(StateOf("Mother"), "Happy");
    if (c.door) {
      engine.RunSeconds(2.3);
      EXPECT_TRUE(AnimatorAt("Main Camera")->GetBool("In"));
      EXPECT_FLOAT_EQ(AnimatorAt("Mother")->GetFloat("Speed"), 1.0f);
      engine.RunSeconds(0.35);
      if (c.puppy) {
        EXPECT_TRUE(AnimatorAt("Puppy")->GetBool("Follow"));
      }
      ASSERT_TRUE(RunUntil([&] { return StateOf("Mother") == "OpenDoor"; }, 5.0));
      EXPECT_LE(Distance("Mother", "LivingRoom/DoorStep"), 0.2f);
      EXPECT_FALSE(AnimatorAt("LivingRoom/Door")->GetBool("In"));
      engine.RunSeconds(0.3);
      EXPECT_TRUE(AnimatorAt("LivingRoom/Door")->GetBool("In"));
      // The 0.3 s run above may already have used about 0.05 s of the 1.5 s wait, hence the
      // subtraction.
      EXPECT_NEAR(SecondsUntilShown("FinishEffect"), 1.5 - 0.05, 0.06);
      if (c.puppy) {
        EXPECT_LE(Distance("Puppy", "LivingRoom/DogStep"), 0.2f) << "the puppy followed her";
      }
    } else {
      EXPECT_NEAR(SecondsUntilShown("FinishEffect"), 1.5, 0.06);
      EXPECT_FLOAT_EQ(AnimatorAt("Mother")->GetFloat("Speed"), 0.0f) << "no walk without the door";
    }
    EXPECT_NEAR(SecondsUntilShown("Canvas/ContinueButton"), 1.0, 0.05);
    ASSERT_TRUE(RunUntilScene(c.next, 1.3));
  }
}

TEST_F(GuestScenes, SortTheShelfNeverAsksAndMovesOnWithoutWaitingForTheWalk) {
  for (const bool confetti : {true, false}) {
    SCOPED_TRACE(confetti ? "confetti" : "no confetti");
    settings->disableConfitee = !confetti;
    StaticData::SetIsPuppyRewarded("true", 1);
    Enter("SortTheShelf");
    Shown("LivingRoom/DoorStep")->transform().SetPosition({-6, 0, 6});  // far enough to outlast the scene
    ASSERT_TRUE(RunUntilShown("Canvas/TalkingBubble1"));
    // Timing starts at the bubble, so the totals at the end leave out the time before it. The
    // dog's distance is taken here too, as the baseline for showing that it has moved closer.
    const double start = engine::Time::timeAsDouble();
    const float dogFrom = Distance("Puppy", "LivingRoom/DogStop");
    engine.RunSeconds(2.4);
    EXPECT_FALSE(Shown("Canvas/TalkingBubble1"));
    EXPECT_FALSE(Shown("Canvas/UIButtons1"));
    EXPECT_FLOAT_EQ(AnimatorAt("Mother")->GetFloat("Speed"), 1.0f);
    EXPECT_TRUE(Shown("Puppy")->GetComponent<kivo::DogBehaviour>()->walk);
    ASSERT_TRUE(RunUntilShown("Canvas/ContinueButton"));
    EXPECT_GT(Distance("Mother", "LivingRoom/DoorStep"), 0.2f) << "the scene does not wait for her";
    EXPECT_LT(Distance("Puppy", "LivingRoom/DogStop"), dogFrom) << "the puppy heads for its stop";
    ASSERT_TRUE(RunUntilScene("Last", 2.0));
    // The confetti accounts for exactly one second of difference, 4.7 s against 3.7 s.
    EXPECT_NEAR(engine::Time::timeAsDouble() - start, confetti ? 4.7 : 3.7, 0.06);
    EXPECT_EQ(StaticData::GetLevel(), 7);
  }
}

}  // namespace
}  // namespace storytest
