#include <string>
#include <vector>

#include "levels/tests/StoryFixture.h"

namespace storytest {
namespace {

const std::vector<std::string> kOrder = {"MirrorScene", "MirrorScene", "MomScene", "After", "AfterNext", "Later"};

class FamilyScenes : public StoryTest {
 protected:
  void SetUp() override { UseOrder(kOrder); }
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

// --- MomScene ---

TEST_F(FamilyScenes, TheTalkWithMomEndsOnTheWeeklyPageWhichMovesOn) {
  Enter("MomScene");
  ASSERT_TRUE(RunUntilShown("Canvas/TalkingBubble1"));
  EXPECT_EQ(StateOf("Mom"), "Talking");
  ASSERT_TRUE(RunUntilShown("Canvas/UIButtons1"));
  Tap("Canvas/UIButtons1/Answer2");
  EXPECT_FALSE(Shown("Canvas/TalkingBubble1"));
  EXPECT_EQ(StateOf("Mom"), "Happy");
  EXPECT_NEAR(SecondsUntilShown("Canvas/TalkingBubble2"), 0.15, 0.05);
  EXPECT_NEAR(SecondsUntilShown("FinishEffect"), 1.5, 0.05);
  EXPECT_NEAR(SecondsUntilShown("Canvas/WeeklyPage"), 2.5, 0.05);
  EXPECT_TRUE(Shown("Canvas/ContinueButton"));

  engine.RunSeconds(10.0);
  EXPECT_EQ(Active(), "MomScene") << "the controller never advances itself";
  const int coins = StaticData::GetCoins();
  Tap("Canvas/WeeklyPage/NoThanks");
  ASSERT_TRUE(RunUntilScene("After", 1.0));
  EXPECT_EQ(StaticData::GetLevel(), 3);
  EXPECT_EQ(StaticData::GetCoins(), coins + 250);
}

TEST_F(FamilyScenes, WithConfettiOffTheWeeklyPageFollowsTheAnswerBubble) {
  settings->disableConfitee = true;
  Enter("MomScene");
  ASSERT_TRUE(RunUntilShown("Canvas/UIButtons1"));
  Tap("Canvas/UIButtons1/Answer1");
  ASSERT_TRUE(RunUntilShown("Canvas/TalkingBubble2"));
  EXPECT_NEAR(SecondsUntilShown("Canvas/WeeklyPage"), 1.5, 0.05);
  EXPECT_FALSE(Shown("FinishEffect"));
}

}  // namespace
}  // namespace storytest
