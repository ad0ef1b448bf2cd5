/*
 * Plays the ice cream level with scripted strokes and checks scooping, the ending and the toppings
 * that follow. A stroke over the tub grows a ball, the ball drops and is counted in the bowl, and
 * the third one fills the bar and starts both the toppings and the win. Tests concerned only with
 * what comes after set the count to two and report one drop, which reaches the same point without
 * scooping. Settings are changed before Start, because the scene is loaded there and not in SetUp.
 */
#include <string>
#include <vector>

#include "levels/skill/IceCream/FlavourContainer.h"
#include "levels/skill/IceCream/GameManager.h"
#include "levels/skill/IceCream/IceCreemBall.h"
#include "levels/skill/IceCream/MouseBehaviour.h"
#include "levels/tests/SkillFixture.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/services/haptics/Haptics.h"

namespace storytest {
namespace {

using IceCream::GameManager;

class IceCreamLevel : public SkillTest {
 protected:
  void SetUp() override {
    UseOrder({"MirrorScene", "MirrorScene", "IceCream", "Next"});
    // The recorded pulses are kept outside the scene, so those of an earlier test would otherwise
    // be counted in this one.
    engine::Haptics::Reset();
  }
  void Start() {
    Play("IceCream", 2);
    engine.Frame();
  }
  GameManager& gm() { return *GameManager::instance; }

  // A scoop as a player digs it: a stroke over the tub around `u`.
  void Scoop(float u, int frames = 20) {
    Steps(engine::Json::array({{{"stroke", "Tub"},
                                {"path", {{u - 0.1f, 0.35f}, {u + 0.1f, 0.65f}}},
                                {"space", "surface"},
                                {"frames", frames}}}));
  }
  void ScoopAndLand(float u) {
    // The count is taken before the stroke, so the wait ends on this ball's landing and not on an
    // earlier one.
    const int before = gm().icreamCount;
    Scoop(u);
    ASSERT_TRUE(RunUntil([&] { return gm().icreamCount == before + 1; }, 5.0)) << log.Joined();
  }
  static std::vector<IceCream::IceCreemBall*> Balls() { return engine::FindObjectsOfType<IceCream::IceCreemBall>(); }
};

TEST_F(IceCreamLevel, ABallCountsOnceAndBecomesPartOfTheBowlASecondAfterLanding) {
  Start();
  ScoopAndLand(0.3f);
  ASSERT_EQ(Balls().size(), 1u);
  IceCream::IceCreemBall& ball = *Balls().front();
  EXPECT_TRUE(ball.isDroped);
  EXPECT_NEAR(gm().bar->fillAmount(), 1.0f / 3.0f, 1e-5);
  // A bounce: it leaves the bowl's floor and lands on it again before it settles.
  ball.transform().SetPosition(ball.transform().position() + engine::Vec3(0.0f, 0.6f, 0.0f));
  engine.RunSeconds(0.5);
  EXPECT_EQ(gm().icreamCount, 1);
  // This makes 1.1 s since the lift, just past the one second a landed ball needs to settle. It
  // then moves with the bowl as its child and no longer reacts to physics.
  engine.RunSeconds(0.6);
  EXPECT_EQ(ball.transform().parent(), &gm().bowl->transform());
  EXPECT_TRUE(ball.gameObject().GetComponent<engine::Rigidbody>()->isKinematic());
  engine.RunSeconds(3.0);
  EXPECT_EQ(gm().icreamCount, 1) << "however often it touches the bowl";
}

TEST_F(IceCreamLevel, ASmallBallIsNotDroppedAndTheNextPressGrowsTheSameBall) {
  Start();
  // A tap digs too briefly for the ball to reach the size at which it drops, so it stays the
  // current ball and the count stays at zero.
  Steps(engine::Json::array({{{"tap", "Tub"}}}));
  engine.RunSeconds(2.0);
  auto* scooping = engine::FindObjectOfType<IceCream::MouseBehaviour>();
  ASSERT_TRUE(scooping->currentIceCreamBall);
  EXPECT_LT(scooping->currentIceCreamBall->transform().localScale().x, 0.5f);
  EXPECT_EQ(gm().icreamCount, 0);
  ScoopAndLand(0.6f);
  EXPECT_EQ(Balls().size(), 1u) << "no second ball while one is current";
}

TEST_F(IceCreamLevel, ABallThatLandsOutsideTheBowlIsUnusedAndNeverCounts) {
  Start();
  // Moving the drop point to the side makes a full-sized ball miss the bowl, which a stroke alone
  // could not bring about.
  gm().dropPoint->transform().SetPosition({-1.2f, 2.0f, -1.2f});
  Scoop(0.5f);
  ASSERT_TRUE(RunUntil([&] { return engine::ScriptedInput::FindActive("UnUsed") != nullptr; }, 5.0));
  engine.RunSeconds(2.0);
  EXPECT_EQ(gm().icreamCount, 0);
}

TEST_F(IceCreamLevel, TheLastScoopStartsTheToppingsAndTheWinThenTheWeeklyPage) {
  Start();
  // The strokes are spread across the tub, and each waits for its ball to be counted before the
  // next begins. Three balls fill the bar, a third each.
  for (float u : {0.25f, 0.5f, 0.75f}) ScoopAndLand(u);
  EXPECT_FLOAT_EQ(gm().bar->fillAmount(), 1.0f);
  EXPECT_TRUE(Shown("IceFlavourGrp"));
  EXPECT_TRUE(Shown("FinishEffect"));
  EXPECT_TRUE(gm().animCam->GetBool("In"));
  EXPECT_FALSE(engine::FindObjectOfType<IceCream::MouseBehaviour>()->enabled()) << "scooping is over";
  EXPECT_NEAR(SecondsUntilShown("Canvas/FlavourHelp1"), 1.0, 0.05);
  EXPECT_NEAR(SecondsUntilShown("Canvas/ContinueButton"), 1.0, 0.05);
  EXPECT_TRUE(Shown("Canvas/WeeklyPage"));
  engine.RunSeconds(10.0);
  EXPECT_EQ(Active(), "IceCream") << "the weekly page advances, not the level";
}

TEST_F(IceCreamLevel, ThePlayThroughScoopsThreeAndPoursToppingsWithTheCameraOverTheBowl) {
  Start();
  PlayThrough("IceCream");
  ASSERT_TRUE(RunUntilShown("Canvas/WeeklyPage/ButtonNoThanks", 30.0)) << log.Joined();
  EXPECT_EQ(gm().icreamCount, 3);
  EXPECT_GT(gm().f1->currentDroped, 0);
  // The points equal what the first bottle poured, so nothing else added to them.
  EXPECT_EQ(gm().flavourPoint, gm().f1->currentDroped);
  EXPECT_EQ(engine::Camera::main()->transform().position(), engine::Vec3(1.2f, 5.2f, -2.8f));
}

// Topping drops re-evaluate the bar: with the confetti off that must not end the level again.
TEST_F(IceCreamLevel, WithConfettiOffTheEndIsTakenOnce) {
  settings->disableConfitee = true;
  Start();
  gm().icreamCount = 2;
  gm().OnIcreamDrop();
  EXPECT_FALSE(Shown("FinishEffect"));
  EXPECT_NEAR(SecondsUntilShown("Canvas/ContinueButton"), 1.0, 0.05);
  // The button is hidden by hand so that a second ending would give itself away by showing it
  // again.
  Shown("Canvas/ContinueButton")->SetActive(false);
  gm().OnDropFlavour();
  gm().OnDropFlavour();
  engine.RunSeconds(2.0);
  EXPECT_FALSE(Shown("Canvas/ContinueButton"));
}

TEST_F(IceCreamLevel, WithTheDoneButtonSwitchedOffAFullBarShowsTheConfettiAndStays) {
  settings->disableDoneButton = true;
  Start();
  // With the week's end switched off the weekly page plays no part, so staying in the scene is
  // down to the disabled button alone. The flag belongs to the loaded manager and can be set only
  // after Start.
  gm().isWeekEnd = false;
  gm().icreamCount = 2;
  gm().OnIcreamDrop();
  EXPECT_TRUE(Shown("FinishEffect"));
  engine.RunSeconds(10.0);
  EXPECT_FALSE(Shown("Canvas/ContinueButton"));
  EXPECT_EQ(Active(), "IceCream");
}

TEST_F(IceCreamLevel, ScoopingGravityHoldsInTheLevelOnlyAndToppingsSoftenIt) {
  Start();
  EXPECT_FLOAT_EQ(engine::Physics::gravity().y, -25.81f);
  gm().icreamCount = 2;
  gm().OnIcreamDrop();
  ASSERT_TRUE(RunUntilShown("Canvas/FlavourHelp1"));
  auto& bottle = *gm().f1;
  Steps(engine::Json::array({{{"tap", "IceFlavourGrp/Bottle1"}}}));
  ASSERT_TRUE(RunUntil([&] { return bottle.startDragging; }, 3.0));
  EXPECT_FALSE(Shown("Canvas/FlavourHelp1"));
  engine.RunSeconds(0.5);
  EXPECT_EQ(bottle.currentDroped, 0) << "it pours only while the finger is held";

  // Sixty frames last about one second, time for roughly four rounds at one every 0.25 s. The
  // range leaves room for a round more or less at the start and end of the drag.
  Steps(engine::Json::array({{{"drag", {"Canvas/JoystickArea/Joystick", {700, 330}}}, {"frames", 60}}}));
  ASSERT_TRUE(RunUntilScriptDone());
  EXPECT_GE(bottle.currentDroped, 6);
  EXPECT_LE(bottle.currentDroped, 10) << "one piece a spout every 0.25 s";
  EXPECT_TRUE(bottle.reset) << "the release after the tap's sends it home";
  // The threshold lies between the scooping gravity of -25.81 and the softer -15.81, so the wait
  // ends at the change and the exact value is checked after it.
  ASSERT_TRUE(RunUntil([] { return engine::Physics::gravity().y > -20.0f; }, 3.0));
  EXPECT_FLOAT_EQ(engine::Physics::gravity().y, -15.81f);

  // Leaving the level must bring back the normal -9.81, or later scenes would inherit its heavier
  // pull.
  engine::SceneManager::LoadScene("Next");
  engine.Frame();
  EXPECT_FLOAT_EQ(engine::Physics::gravity().y, -9.81f);
}

TEST_F(IceCreamLevel, ABottleThatHasPouredItAllIgnoresTaps) {
  Start();
  gm().icreamCount = 2;
  gm().OnIcreamDrop();
  ASSERT_TRUE(RunUntilShown("Canvas/FlavourHelp1"));
  // The bottle is marked as empty directly, which avoids pouring it out. The tap must then neither
  // start it nor count as the first use that hides the help.
  gm().f1->currentDroped = gm().f1->totalToDrop;
  Steps(engine::Json::array({{{"tap", "IceFlavourGrp/Bottle1"}}}));
  engine.RunSeconds(1.0);
  EXPECT_FALSE(gm().f1->startMe);
  EXPECT_TRUE(Shown("Canvas/FlavourHelp1")) << "the tap did not take the help away";
}

// With no interval set the digging finger would buzz every frame.
TEST_F(IceCreamLevel, DiggingPulsesAtMostEveryTenthOfASecond) {
  Start();
  engine::FindObjectOfType<IceCream::MouseBehaviour>()->delayBetweenViberate = 0.0f;
  Scoop(0.5f, 60);
  ASSERT_TRUE(RunUntilScriptDone());
  const auto calls = engine::Haptics::Local().calls();
  ASSERT_GE(calls.size(), 2u);
  // One second of digging has room for eleven pulses a tenth apart, counting those at both ends.
  // At least two are required above so that there is a gap to measure.
  EXPECT_LE(calls.size(), 11u);
  for (size_t i = 1; i < calls.size(); ++i) EXPECT_GE(calls[i].time - calls[i - 1].time, 0.1 - 1e-4);
}

}  // namespace
}  // namespace storytest
