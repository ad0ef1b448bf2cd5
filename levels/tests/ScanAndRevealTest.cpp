/*
 * Plays the ultrasound and X-ray scenes through scripted input and checks what shows, how many
 * seconds apart, and what is saved. The ultrasound part stores a number, lets the scene announce
 * it, then looks at how the jigsaw reads that number after the advance. The X-ray part drags a
 * device onto a hidden collider and follows the chain from the touch to the exit.
 * SecondsUntilShown runs the engine on as it measures, so the expected times are gaps between
 * steps, and the order of the checks matters.
 */
#include <string>
#include <vector>

#include "levels/skill/UltraSound/GameManager.h"
#include "levels/skill/XRay/GameManager.h"
#include "levels/skill/XRay/Scanner.h"
#include "levels/tests/ColliderSceneFixture.h"
#include "levels/tests/SkillFixture.h"

namespace storytest {
namespace {

using kivo::eClipName;

// --- Ultrasound: the announcement follows the saved value, and leaving flips it ---

class UltraSoundLevel : public SkillTest {
 protected:
  // The level later in the run, followed by the jigsaw, whose baby reads the saved gender.
  void SetUp() override { UseOrder({"MirrorScene", "MirrorScene", "Before", "UltraSound", "PuzzlePieces"}); }
  // A hidden bubble gives a placeholder text, so the comparison fails with a readable message and
  // no null pointer is followed.
  std::string Announcement() {
    auto* text = Shown("Canvas/TalkingBubble1/Announcement");
    return text ? text->GetComponent<engine::Text>()->text() : "(not shown)";
  }
};

// The saved number goes up by one on leaving, and the jigsaw reads the new one. Stored 1 announces
// a girl, leaves 2 behind, and the baby wears the bow; stored 0 announces a boy, leaves 1, and
// there is no bow. Case 2 shows that a number left by an earlier visit reads like 0.
TEST_F(UltraSoundLevel, TheAnnouncementFollowsTheSavedValueAndTheNextSceneSeesTheFlip) {
  struct Case {
    int stored;
    std::string announced;
    bool girlLater;
  };
  for (const Case& c : {Case{0, "IT\u2019S A BOY!!!", false}, Case{1, "IT\u2019S A GIRL!!!", true},
                        Case{2, "IT\u2019S A BOY!!!", false}}) {
    SCOPED_TRACE(c.stored);
    PlayerPrefs::SetInt("UltraSound", c.stored);
    Play("UltraSound", 3);
    PlayThrough("UltraSound");
    ASSERT_TRUE(RunUntilShown("Canvas/UIButtons1", 10.0));
    EXPECT_EQ(Announcement(), c.announced);
    EXPECT_EQ(PlayerPrefs::GetInt("UltraSound", -1), c.stored) << "nothing flips while the level runs";
    ASSERT_TRUE(RunUntilScene("PuzzlePieces", 15.0)) << log.Joined();
    EXPECT_EQ(PlayerPrefs::GetInt("UltraSound", -1), c.stored + 1);
    // Levels are positions in the order counted from zero: UltraSound is 3 and PuzzlePieces is 4.
    EXPECT_EQ(StaticData::GetLevel(), 4);
    engine.Frame();
    EXPECT_EQ(Shown("Baby/Bow") != nullptr, c.girlLater);
  }
}

// Without confetti the saved number is not raised: 1 stays 1, and the jigsaw shows no bow for it,
// just as when 0 became 1 in the test above.
TEST_F(UltraSoundLevel, WithoutConfettiTheGenderIsKept) {
  settings->disableConfitee = true;
  PlayerPrefs::SetInt("UltraSound", 1);
  Play("UltraSound", 3);
  PlayThrough("UltraSound");
  ASSERT_TRUE(RunUntilShown("Canvas/TalkingBubble2", 15.0));
  EXPECT_FALSE(Shown("Canvas/UIButtons1")) << "one answer only";
  // The button comes 2.3 s after the reaction bubble, the moment at which the confetti would
  // otherwise start; with confetti it takes 1.4 s more, 3.7 s in all.
  EXPECT_NEAR(SecondsUntilShown("Canvas/ContinueButton"), 2.3, 0.05) << "no confetti wait";
  ASSERT_TRUE(RunUntilScene("PuzzlePieces", 1.5));
  EXPECT_EQ(PlayerPrefs::GetInt("UltraSound", -1), 1);
  engine.Frame();
  EXPECT_FALSE(Shown("Baby/Bow"));
}

TEST_F(UltraSoundLevel, TheReactionThenConfettiThenTheButtonThenTheAdvance) {
  Play("UltraSound", 3);
  ASSERT_TRUE(Shown("Canvas/TapToPlay")) << "the overlay shows on every entry";
  Tap("Canvas/TapToPlay");
  EXPECT_NEAR(SecondsUntilShown("Monitor/Fetus"), 0.1, 0.05);
  EXPECT_NEAR(SecondsUntilShown("Canvas/TalkingBubble1"), 3.0, 0.05);
  EXPECT_NEAR(SecondsUntilShown("Canvas/UIButtons1"), 1.5, 0.05);
  Tap("Canvas/UIButtons1/Answer2");
  // The second answer brings bubble 3 and not bubble 2, so a mix-up of the two reactions fails
  // here.
  EXPECT_NEAR(SecondsUntilShown("Canvas/TalkingBubble3"), 0.2, 0.06);
  EXPECT_FALSE(Shown("Canvas/TalkingBubble2"));
  EXPECT_NEAR(SecondsUntilShown("FinishEffect"), 2.3, 0.05);
  EXPECT_EQ(Played(eClipName::confitee), 1);
  EXPECT_NEAR(SecondsUntilShown("Canvas/ContinueButton"), 1.4, 0.05);
  EXPECT_TRUE(RunUntilScene("PuzzlePieces", 1.5));
}

// --- X-ray: drag the device over the mother until it finds what hides there ---

class XRayLevel : public ColliderSceneTest {
 protected:
  // "After" stands between XRay and DrivingHospital on purpose. An advance by level number would
  // land on "After" at 4, so reaching DrivingHospital shows that the exit goes by scene name.
  void SetUp() override { PlayAt({"MirrorScene", "MirrorScene", "Before", "XRay", "After", "DrivingHospital"}, 3); }
  XRay::GameManager& gm() { return *XRay::GameManager::instance; }
  engine::Vec3 DevicePosition() { return gm().xRay->transform().position(); }
  // Drags the device over 30 frames to `to`, which is either a scene path such as "Mother/Baby" or
  // a screen point such as [800, 400]. Two more frames follow the end of the script before the
  // caller looks. A failed assertion in here returns from the helper alone; the calling test goes
  // on.
  void DragDevice(const engine::Json& to) {
    std::string error;
    const engine::Json step = {{"drag", engine::Json::array({"XRayDevice", to})}, {"frames", 30}};
    ASSERT_TRUE(app::Autoplayer::AddSteps(*script, engine::Json::array({step}), error)) << error;
    ASSERT_TRUE(RunUntil([&] { return script->done(); }, 5.0));
    engine.RunFrames(2);
  }
};

TEST_F(XRayLevel, TheMotherWalksToTheScannerAndFacesTheLookPoint) {
  EXPECT_FALSE(Shown("Canvas/ScanningSetup"));
  ASSERT_TRUE(RunUntilShown("Canvas/ScanningSetup", 5.0));
  auto* mother = Shown("Mother");
  EXPECT_LE(engine::math::Distance(mother->transform().position(), engine::Vec3(0, 0, 1)), 0.5f);
  EXPECT_EQ(StateOf("Mother"), "Idle");
  // The forward vector has length one, so z below -0.99 means she faces along negative z to within
  // about eight degrees.
  EXPECT_LT(mother->transform().forward().z, -0.99f);
}

TEST_F(XRayLevel, DetectionShowsTheArrowThenConfettiThenTheButtonAndLeavesByName) {
  ASSERT_TRUE(RunUntilShown("Canvas/ScanningSetup", 5.0));
  DragDevice("Mother/Baby");
  ASSERT_TRUE(Shown("Mother/Baby/Arrow")) << log.Joined();
  EXPECT_TRUE(log.Contains("Collisiong Baby"));
  EXPECT_NEAR(SecondsUntilShown("FinishEffect"), 1.8, 0.25) << "two seconds from the touch, made during the drag";
  EXPECT_EQ(Played(eClipName::confitee), 1);
  // With its collider off the device cannot touch the baby again, which is why the test of a
  // second detection below goes through a separate scanner.
  EXPECT_FALSE(gm().xRay->gameObject().GetComponent<engine::Collider>()->enabled()) << "the device finds nothing more";
  EXPECT_NEAR(SecondsUntilShown("Canvas/ContinueButton"), 2.0, 0.05);
  EXPECT_FALSE(Shown("XRayDevice"));
  Tap("Canvas/ContinueButton");
  ASSERT_TRUE(RunUntilScene("DrivingHospital", 1.0));
}

// The exact comparison after three idle seconds shows that a released device neither springs back
// nor drifts, and the empty drag object that the release let go of it.
TEST_F(XRayLevel, ADroppedDeviceStaysAndAMissFindsNothing) {
  const engine::Vec3 start = DevicePosition();
  DragDevice(engine::Json::array({800, 400}));
  EXPECT_GT(engine::math::Distance(DevicePosition(), start), 0.3f);
  const engine::Vec3 dropped = DevicePosition();
  engine.RunSeconds(3.0);
  EXPECT_EQ(DevicePosition(), dropped);
  EXPECT_FALSE(Shown("Mother/Baby/Arrow"));
  EXPECT_FALSE(Shown("FinishEffect"));
  EXPECT_FALSE(DragManager::instance->dragObject);
}

TEST_F(XRayLevel, ASecondDetectionRunsTheChainAgain) {
  ASSERT_TRUE(RunUntilShown("Canvas/ScanningSetup", 5.0));
  DragDevice("Mother/Baby");
  ASSERT_TRUE(RunUntilShown("Canvas/ContinueButton", 5.0));
  // A clip event on a scanner reports one more find.
  auto& scanner = engine.CreateObject("Scanner").AddComponent<HiddenScanner>();
  // A new object starts active, so the indicator is hidden first; otherwise the check after the
  // message would pass without it.
  scanner.indicator = &engine.CreateObject("Indicator");
  scanner.indicator->SetActive(false);
  ASSERT_TRUE(scanner.gameObject().SendMessage("LoadIndicator"));
  EXPECT_TRUE(Shown("Indicator"));
  // The confetti follows a find by two seconds, so 2.1 s is just enough for its second clip.
  engine.RunSeconds(2.1);
  EXPECT_EQ(Played(eClipName::confitee), 2);
}

}  // namespace
}  // namespace storytest
