/*
 * Plays three tap-driven levels with scripted taps and checks what the player would see, hear and
 * feel at each step. The fixtures reach into the live GameManager singleton, so gm() works only
 * once the scene is playing. Game time moves on inside the run and wait helpers, so an expected
 * duration counts from the end of the wait before it. The order of statements is therefore part of
 * each test: an extra wait in the middle shifts the figures that follow.
 */
#include <string>
#include <vector>

#include "levels/skill/GiftMiniGame/CameraFollow.h"
#include "levels/skill/GiftMiniGame/GameManager.h"
#include "levels/skill/GiftMiniGame/GiftBox.h"
#include "levels/skill/PackageOpening/GameManager.h"
#include "levels/skill/PiggyBank/GameManager.h"
#include "levels/tests/ColliderSceneFixture.h"

namespace storytest {
namespace {

using engine::HapticType;
using kivo::eClipName;

// --- Gifts ---

class GiftLevel : public ColliderSceneTest {
 protected:
  void SetUp() override { PlayAt(Around("GiftMiniGame"), 3); }
  GiftMiniGame::GameManager& gm() { return *GiftMiniGame::GameManager::instance; }
  GiftMiniGame::GiftBox& box() { return *gm().giftBox; }
  // The index is not range-checked and the entry must carry a Gift component, since both lookups
  // are dereferenced at once.
  GiftMiniGame::Gift& gift(int k) {
    return *box().listOfGifts[static_cast<size_t>(k)]->GetComponent<GiftMiniGame::Gift>();
  }
  // The three taps of one gift, each once its hint shows and the box has settled.
  void Unwrap() {
    // The hint on screen tells which tap is due. The 0.2 s pause outlasts the short time after
    // re-arming in which the box ignores taps; without it a tap could be lost and the next hint
    // would not come.
    for (const char* hint : {"Canvas/TapHelp", "Canvas/TapHelp2", "Canvas/TapHelp3"}) {
      ASSERT_TRUE(RunUntilShown(hint, 20.0)) << hint;
      engine.RunSeconds(0.2);
      TapScreen();
    }
    ASSERT_TRUE(RunUntilShown("Canvas/UIButtons1", 5.0));
  }
  float CameraToSpot(int k) {
    return engine::math::Distance(gm().animCam->transform().position(), gift(k).giftPoint->transform().position());
  }
};

// Three rounds in one run: keep, throw away, keep. The middle round has to bring the next gift by
// itself, and only the third choice leads to the finish and the next scene.
TEST_F(GiftLevel, EachGiftTakesRibbonCoverAndRevealAndIsKeptOrThrownAway) {
  ASSERT_NO_FATAL_FAILURE(Unwrap());
  EXPECT_EQ(gm().gift.get(), &gift(0));
  EXPECT_TRUE(Shown("RayEffect"));
  Tap("Canvas/UIButtons1/Keep");
  EXPECT_FALSE(Shown("Canvas/UIButtons1"));
  // The kept gift flies to its place and the camera follows, but keeps its distance.
  float nearest = 1e9f;
  // The closest approach happens during the flight and cannot be read off afterwards, so the
  // distance is sampled inside the wait while the camera's "In" flag is set.
  ASSERT_TRUE(RunUntil(
      [&] {
        if (gm().animCam->GetBool("In")) nearest = std::min(nearest, CameraToSpot(0));
        return gift(0).isPlaced;
      },
      10.0));
  EXPECT_LT(engine::math::Distance(gift(0).transform().position(), gift(0).giftPoint->transform().position()), 0.11f);
  EXPECT_GE(nearest, 4.5f);
  EXPECT_FALSE(Shown("Table/TableGift")) << "the box goes with the kept gift";
  EXPECT_TRUE(Shown("Sofa/SofaGift")) << "the next one waits on the sofa";

  ASSERT_NO_FATAL_FAILURE(Unwrap());
  EXPECT_EQ(gm().gift.get(), &gift(1));
  Tap("Canvas/UIButtons1/Trash");
  ASSERT_TRUE(RunUntilShown("Sofa/TrashPile", 3.0));
  ASSERT_TRUE(RunUntilShown("Canvas/TapHelp", 10.0)) << "the next gift is brought";
  EXPECT_FALSE(Shown("Sofa/Pile1")) << "the pile shrinks as the choices add up";
  EXPECT_TRUE(Shown("Sofa/Pile2"));
  EXPECT_FALSE(Shown("Sofa/Extra"));
  EXPECT_LT(engine::math::Distance(gift(1).transform().position(), engine::Vec3(-2.6f, 0.1f, 0.2f)), 1e-3f);

  ASSERT_NO_FATAL_FAILURE(Unwrap());
  Tap("Canvas/UIButtons1/Keep");
  // Accepts 3.0 to 6.0 s. Two of the four parts last a second each; the flight and the camera's
  // way back make up the rest.
  EXPECT_NEAR(SecondsUntilShown("FinishEffect", 15.0), 4.5, 1.5) << "the flight, a second, the camera back, a second";
  EXPECT_EQ(Played(eClipName::confitee), 1);
  EXPECT_NEAR(SecondsUntilShown("Canvas/ContinueButton"), 1.0, 0.05);
  ASSERT_TRUE(RunUntilScene("After", 1.4));
  EXPECT_EQ(StaticData::GetLevel(), 4);
}

TEST_F(GiftLevel, TapsRightAfterTheReArmOrDuringAStepAreIgnored) {
  ASSERT_TRUE(RunUntilShown("Canvas/TapHelp", 10.0));
  TapScreen();  // within 0.1 s of the box being re-armed
  EXPECT_FALSE(box().inProgress);
  EXPECT_TRUE(Shown("Canvas/TapHelp"));
  engine.RunSeconds(0.2);
  TapScreen();
  ASSERT_TRUE(box().inProgress);
  // Taken after the accepted tap, so that tap's own buzz is already counted and an ignored tap
  // must leave the number unchanged.
  const size_t buzzes = Haptic(HapticType::HeavyImpact);
  TapScreen();  // the ribbon is still flying
  EXPECT_EQ(Haptic(HapticType::HeavyImpact), buzzes);
  ASSERT_TRUE(RunUntilShown("Canvas/TapHelp2", 3.0));
}

TEST_F(GiftLevel, AnOpenBoxWithNoGiftLeftOnlyBuzzes) {
  ASSERT_TRUE(RunUntilShown("Canvas/TapHelp", 10.0));
  engine.RunSeconds(0.2);
  // An active gift counts as already handed out, so activating them all leaves the box nothing to
  // reveal. With the cover open and the ribbon gone, the next tap is the reveal tap.
  for (const auto& g : box().listOfGifts) g->SetActive(true);
  box().isCoverOpened = true;
  box().ribbon->SetActive(false);
  const size_t buzzes = Haptic(HapticType::HeavyImpact);
  TapScreen();
  EXPECT_EQ(Haptic(HapticType::HeavyImpact), buzzes + 1);
  EXPECT_FALSE(box().inProgress);
}

// --- The parcel ---

class ParcelLevel : public ColliderSceneTest {
 protected:
  // The second argument names the scene that follows, which the test waits for at the end. The
  // other two levels leave it out and get "After".
  void SetUp() override { PlayAt(Around("PackageOpening", "BabyLooksSad"), 3); }
  PackageOpening::GameManager& gm() { return *PackageOpening::GameManager::instance; }
};

TEST_F(ParcelLevel, EachTapOpensASideTheThirdGlowsAndTheLastHandsTheGiftOver) {
  ASSERT_EQ(gm().listSides.size(), 4u);
  for (int tap = 1; tap <= 4; ++tap) {
    TapScreen();
    EXPECT_EQ(gm().currentTap, tap);
    // Sides open in list order, one a tap: after tap 2, sides 0 and 1 are enabled while 2 and 3
    // are not.
    for (int k = 0; k < 4; ++k) EXPECT_EQ(gm().listSides[static_cast<size_t>(k)]->enabled(), k < tap) << tap;
    EXPECT_EQ(Shown("Parcel/Glow") != nullptr, tap >= 3) << tap;
    EXPECT_FALSE(Shown("Canvas/HandHelp"));
  }
  TapScreen();
  EXPECT_EQ(gm().currentTap, 4) << "taps past the last side do nothing";
  ASSERT_TRUE(RunUntil([&] { return StateOf("Grandma") == "TakeGift"; }, 1.2));
  EXPECT_NEAR(SecondsUntilShown("FinishEffect"), 3.0, 0.05);
  EXPECT_EQ(Played(eClipName::confitee), 1);
  EXPECT_NEAR(SecondsUntilShown("Canvas/ContinueButton"), 2.0, 0.05);
  // Long enough for a timed exit to show itself, so the scene change below can only come from the
  // button.
  engine.RunSeconds(5.0);
  EXPECT_EQ(Active(), "PackageOpening") << "no advance by timer";
  Tap("Canvas/ContinueButton");
  ASSERT_TRUE(RunUntilScene("BabyLooksSad", 1.0));
  EXPECT_EQ(StaticData::GetLevel(), 4);
}

// --- The piggy bank ---

class PiggyLevel : public ColliderSceneTest {
 protected:
  // This fixture has no SetUp that starts the scene, because the story-form test must alter the
  // scene document before it boots.
  PiggyBank::GameManager& gm() { return *PiggyBank::GameManager::instance; }
  int Hits() { return gm().animPiggyBank->GetInteger("Id"); }
};

TEST_F(PiggyLevel, ThreeSwingsBreakTheBankEachWaitingForTheLast) {
  PlayAt(Around("PiggyBank"), 3);
  ASSERT_TRUE(RunUntilShown("Hammer", 1.0));
  EXPECT_TRUE(Shown("Canvas/HelpText"));
  Tap("Hammer");
  EXPECT_FALSE(Shown("Canvas/HelpText"));
  // The first swing still holds inProgress, so this tap must add neither a hit nor a buzz. Both
  // counts below stay at 1.
  Tap("Hammer");  // mid-swing
  engine.RunSeconds(0.3);
  EXPECT_EQ(Hits(), 1);
  EXPECT_EQ(Haptic(HapticType::HeavyImpact), 1u);
  ASSERT_TRUE(RunUntil([&] { return !gm().inProgress; }, 1.0)) << "the swing's clip ends it";
  Tap("Hammer");
  // Being idle is not enough here, since it would also hold if the tap had been ignored; the hit
  // count proves that the swing took place.
  ASSERT_TRUE(RunUntil([&] { return !gm().inProgress && Hits() == 2; }, 1.5));
  // The shards stay hidden through the second hit. The third shows them all and makes them
  // non-kinematic, so physics can move them.
  EXPECT_FALSE(gm().rigid[0]->gameObject().activeSelf());
  Tap("Hammer");
  ASSERT_TRUE(RunUntil([&] { return gm().isFinished; }, 1.0));
  EXPECT_FALSE(gm().animPiggyBank->enabled());
  for (const auto& shard : gm().rigid) {
    EXPECT_TRUE(shard->gameObject().activeSelf());
    EXPECT_FALSE(shard->isKinematic());
  }
  EXPECT_TRUE(log.Contains("Finished"));
  EXPECT_NEAR(SecondsUntilShown("FinishEffect"), 1.0, 0.05);
  EXPECT_EQ(Played(eClipName::confitee), 1);
  // Clears the busy flag by hand, so that the refusal of the next tap has to come from the level
  // being finished.
  gm().inProgress = false;
  Tap("Hammer");
  engine.RunSeconds(0.3);
  EXPECT_EQ(Haptic(HapticType::HeavyImpact), 3u) << "the hammer no longer answers";
  // The button is due 2.5 s after the confetti. The 0.3 s run and the tap before it have used up
  // about 0.35 s, which leaves 2.15 s.
  EXPECT_NEAR(SecondsUntilShown("Canvas/ContinueButton"), 2.5 - 0.35, 0.05);
  ASSERT_TRUE(RunUntilScene("After", 1.4));
  EXPECT_EQ(StaticData::GetLevel(), 4);
}

TEST_F(PiggyLevel, ItsOwnConfettiSwitchKeepsTheConfettiAway) {
  PlayAt(Around("PiggyBank"), 3);
  ASSERT_TRUE(RunUntilShown("Hammer", 1.0));
  gm().disableConfitee = true;
  for (int hit = 0; hit < 3; ++hit) {
    Tap("Hammer");
    // The last swing is recognised by isFinished, so the loop does not depend on inProgress being
    // cleared once the bank is broken.
    ASSERT_TRUE(RunUntil([&] { return !gm().inProgress || gm().isFinished; }, 1.5));
  }
  ASSERT_TRUE(gm().isFinished);
  EXPECT_NEAR(SecondsUntilShown("Canvas/ContinueButton"), 2.0, 0.35);
  EXPECT_FALSE(Shown("FinishEffect"));
  EXPECT_EQ(Played(eClipName::confitee), 0);
}

TEST_F(PiggyLevel, TheStoryFormNeedsNoTap) {
  UseOrder(Around("PiggyBank"));
  // Works on a copy of the document, which takes effect only when registered again below, before
  // Boot reads it.
  engine::Json doc = *engine::AssetDatabase::Current().SceneDocument("PiggyBank");
  // The flag is looked up in the first component of the object named GameManager, so that
  // component has to stay first in the scene.
  for (auto& o : doc["objects"])
    if (o["name"] == "GameManager") o["components"][0]["fields"]["miniGame"] = false;
  engine::AssetDatabase::Current().RegisterSceneDocument("PiggyBank", doc);
  Saved(3, "PiggyBank");
  StaticData::isStarted = true;
  Boot("PiggyBank");
  EXPECT_NEAR(SecondsUntilShown("Canvas/TalkingBubble"), 0.0, 0.05);
  engine.RunSeconds(2.05);
  EXPECT_FALSE(Shown("Canvas/TalkingBubble"));
  EXPECT_FALSE(Shown("Hammer"));
  EXPECT_FLOAT_EQ(gm().animFemale->GetFloat("Speed"), 1.0f);
  // The walk ends by reaching walkPoint and not after a fixed time, so 5 s is only an upper limit.
  // Arrival means within 0.2 units, with the walking speed back at 0.
  ASSERT_TRUE(RunUntil([&] { return !gm().walkToDoor; }, 5.0));
  EXPECT_FLOAT_EQ(gm().animFemale->GetFloat("Speed"), 0.0f);
  EXPECT_LE(engine::math::Distance(gm().animFemale->transform().position(), gm().walkPoint->transform().position()),
            0.2f);
  ASSERT_TRUE(RunUntilScene("After", 8.0));
}

}  // namespace
}  // namespace storytest
