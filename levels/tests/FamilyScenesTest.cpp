#include <string>
#include <vector>

#include "levels/story/MotherInLaw/GameManager.h"
#include "levels/tests/StoryFixture.h"
#include "platform/services/haptics/Haptics.h"

namespace storytest {
namespace {

const std::vector<std::string> kOrder = {"MirrorScene", "MirrorScene", "MomScene", "After",
                                         "MotherInLaw", "Next",        "Later"};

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

// --- MotherInLaw ---

TEST_F(FamilyScenes, IgnoringTheBirthdayEndsWithoutThePhone) {
  Enter("MotherInLaw");
  ASSERT_TRUE(RunUntilShown("Canvas/TalkingBubble"));
  EXPECT_EQ(StateOf("Partner"), "Talking");
  EXPECT_NEAR(SecondsUntilShown("Canvas/TalkingBubble2"), 2.5, 0.05);
  EXPECT_FALSE(Shown("Canvas/TalkingBubble"));
  EXPECT_NEAR(SecondsUntilShown("Canvas/UiButtons"), 2.0, 0.05);
  Tap("Canvas/UiButtons/Answer2");
  EXPECT_FALSE(Shown("Canvas/TalkingBubble2"));
  EXPECT_EQ(StateOf("Partner"), "Sad");
  double start = engine::Time::timeAsDouble();
  ASSERT_TRUE(RunUntilScene("Next", 5.0));
  EXPECT_NEAR(engine::Time::timeAsDouble() - start, 4.0, 0.1);
  EXPECT_EQ(StaticData::GetLevel(), 5);
}

TEST_F(FamilyScenes, AChatThreadPlaysItsFirstMessageThenTheRestTogether) {
  engine::Haptics::Reset();
  Enter("MotherInLaw");
  ASSERT_TRUE(RunUntilShown("Canvas/UiButtons"));
  Tap("Canvas/UiButtons/Answer1");
  EXPECT_EQ(StateOf("Mother"), "Texting");
  EXPECT_NEAR(SecondsUntilShown("Canvas/PhonePage"), 3.0, 0.05);
  EXPECT_NEAR(SecondsUntilShown("Canvas/PhonePage/UiButtons2"), 1.0, 0.05);
  EXPECT_TRUE(Shown("Canvas/PhonePage/HelpText"));
  Tap("Canvas/PhonePage/UiButtons2/Answer2");
  EXPECT_FALSE(Shown("Canvas/PhonePage/HelpText"));
  EXPECT_FALSE(Shown("Canvas/PhonePage/UiButtons2"));
  EXPECT_TRUE(Shown("Canvas/PhonePage/Chat2/Message1"));
  EXPECT_FALSE(Shown("Canvas/PhonePage/Chat1/Message1")) << "only the chosen thread";
  EXPECT_NEAR(SecondsUntilShown("Canvas/PhonePage/Chat2/Message3"), 2.5, 0.06);
  EXPECT_TRUE(Shown("Canvas/PhonePage/Chat2/Message2"));
  EXPECT_EQ(engine::Haptics::Local().Count(engine::HapticType::LightImpact), 3u);
  EXPECT_NEAR(SecondsUntilShown("FinishEffect"), 2.0, 0.06);
  EXPECT_NEAR(SecondsUntilShown("Canvas/ContinueButton"), 1.5, 0.05);
  ASSERT_TRUE(RunUntilScene("Next", 1.6));
  EXPECT_EQ(StaticData::GetLevel(), 5);
}

TEST_F(FamilyScenes, AnEmptyChatThreadGoesStraightToTheEnd) {
  Enter("MotherInLaw");
  MotherInLaw::GameManager::instance->chatGrp1.clear();
  ASSERT_TRUE(RunUntilShown("Canvas/UiButtons"));
  Tap("Canvas/UiButtons/Answer1");
  ASSERT_TRUE(RunUntilShown("Canvas/PhonePage/UiButtons2"));
  Tap("Canvas/PhonePage/UiButtons2/Answer1");
  EXPECT_NEAR(SecondsUntilShown("FinishEffect"), 2.0, 0.06);
}

}  // namespace
}  // namespace storytest
