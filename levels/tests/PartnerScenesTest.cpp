#include <string>
#include <vector>

#include "levels/tests/StoryFixture.h"

namespace storytest {
namespace {

const std::vector<std::string> kOrder = {"MirrorScene", "MirrorScene", "BoyFriendOrHusband", "MomScene",
                                         "WhoDoITell",  "After",       "AfterNext",          "Later"};

class PartnerScenes : public StoryTest {
 protected:
  void SetUp() override { UseOrder(kOrder); }
  // Starts `scene` at its place in the order as a later scene of the run (no overlay).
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
};

// --- BoyFriendOrHusband ---

TEST_F(PartnerScenes, TheNewsEndsOnTheBonusRowWhileItsSwitchIsOn) {
  Enter("BoyFriendOrHusband");
  EXPECT_NEAR(SecondsUntilShown("Canvas/TalkingBubble1"), 0.5, 0.05);
  EXPECT_EQ(StateOf("Mother"), "News");
  EXPECT_NEAR(SecondsUntilShown("Canvas/UiButton1"), 1.5, 0.05);
  Tap("Canvas/UiButton1/Answer2");
  EXPECT_FALSE(Shown("Canvas/UiButton1"));
  EXPECT_FALSE(Shown("Canvas/TalkingBubble1"));
  EXPECT_EQ(StateOf("Partner"), "News");
  EXPECT_EQ(StateOf("Mother/Face"), "Happy");
  EXPECT_NEAR(SecondsUntilShown("FinishEffect"), 2.25, 0.06);
  EXPECT_EQ(StateOf("Partner"), "Hug");
  EXPECT_NEAR(SecondsUntilShown("Canvas/BonusLevelButtons"), 1.75, 0.05);

  engine.RunSeconds(10.0);
  EXPECT_EQ(Active(), "BoyFriendOrHusband") << "only the bonus row moves the game on";
  EXPECT_FALSE(Shown("Canvas/ContinueButton"));
  Tap("Canvas/BonusLevelButtons/NoThanks");
  ASSERT_TRUE(RunUntilScene("WhoDoITell", 2.0)) << "no thanks skips the bonus scene";
  EXPECT_EQ(StaticData::GetLevel(), 4);
}

TEST_F(PartnerScenes, TheBonusRowsAdLeadsToTheBonusScene) {
  engine::Application::SetPlatform(engine::RuntimePlatform::LinuxEditor);  // the editor grants rewards at once
  Enter("BoyFriendOrHusband");
  ASSERT_TRUE(RunUntilShown("Canvas/UiButton1"));
  Tap("Canvas/UiButton1/Answer1");
  ASSERT_TRUE(RunUntilShown("Canvas/BonusLevelButtons", 5.0));
  Tap("Canvas/BonusLevelButtons/ButtonTellMom");
  EXPECT_TRUE(Shown("Canvas/WhiteScreen"));
  ASSERT_TRUE(RunUntilScene("MomScene", 2.0));
  EXPECT_EQ(StaticData::GetLevel(), 3);
}

TEST_F(PartnerScenes, WithTheSwitchOffTheNewsMovesOnByItself) {
  StaticData::showTellMomTooButton = false;
  Enter("BoyFriendOrHusband");
  ASSERT_TRUE(RunUntilShown("Canvas/UiButton1"));
  Tap("Canvas/UiButton1/Answer1");
  EXPECT_NEAR(SecondsUntilShown("Canvas/ContinueButton"), 4.0, 0.06);
  EXPECT_FALSE(Shown("Canvas/BonusLevelButtons"));
  ASSERT_TRUE(RunUntilScene("MomScene", 1.6));
  EXPECT_EQ(StaticData::GetLevel(), 3);
}

}  // namespace
}  // namespace storytest
