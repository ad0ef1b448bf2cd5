/*
 * Three family scenes are played by tapping answers and timing what appears next. Enter saves a
 * scene's place in the shared order and boots it, so a test can check that leaving the scene
 * raises the level by one. Most tests chain SecondsUntilShown, where each wait starts at the end
 * of the previous one, so adding or moving a step shifts the times after it. The phone chat tests
 * also count haptic taps and switch the ad, confetti and week end conditions to reach the
 * different endings.
 */
#include <string>
#include <vector>

#include "levels/story/MotherInLaw/GameManager.h"
#include "levels/story/NieceNeedsAdvice/MiniGameChat.h"
#include "levels/tests/StoryFixture.h"
#include "platform/engine/Engine.h"
#include "platform/services/haptics/Haptics.h"

namespace storytest {
namespace {

// A scene's index is its level: MomScene is 2, MotherInLaw 4 and NieceNeedsAdvice 8. The levels 3,
// 5 and 9 expected below are the entries that follow them.
const std::vector<std::string> kOrder = {"MirrorScene",      "MirrorScene", "MomScene", "After",
                                         "MotherInLaw",      "Next",        "Later",    "Before",
                                         "NieceNeedsAdvice", "AfterNiece"};

class FamilyScenes : public StoryTest {
 protected:
  void SetUp() override { UseOrder(kOrder); }
  // The search starts at 1 and stops at the first match, so a name listed twice gets its lower
  // index, though never 0. A scene outside the order is booted with nothing saved for it.
  void Enter(const std::string& scene) {
    for (size_t i = 1; i < kOrder.size(); ++i) {
      if (kOrder[i] == scene) {
        Saved(static_cast<int>(i), scene);
        break;
      }
    }
    // Marking the run as started keeps a tap-to-play overlay from holding up the scene.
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
  // From the answer, the second bubble comes after 0.15 s, the finish effect 1.5 s later and the
  // weekly page 2.5 s after that, about 4.15 s in all.
  EXPECT_NEAR(SecondsUntilShown("Canvas/TalkingBubble2"), 0.15, 0.05);
  EXPECT_NEAR(SecondsUntilShown("FinishEffect"), 1.5, 0.05);
  EXPECT_NEAR(SecondsUntilShown("Canvas/WeeklyPage"), 2.5, 0.05);
  EXPECT_TRUE(Shown("Canvas/ContinueButton"));

  engine.RunSeconds(10.0);
  EXPECT_EQ(Active(), "MomScene") << "the controller never advances itself";
  // The coins are read just before the tap, so the check is on the gain alone: declining the
  // weekly offer still adds 250.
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
  // The 1.5 s is the wait that leads to the finish effect when confetti is on. With it off, the
  // weekly page takes that place and the further 2.5 s drop out.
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
  // Leaving the scene is not an object that can be shown, so the 4.0 s is measured with the engine
  // clock from just after the tap.
  double start = engine::Time::timeAsDouble();
  ASSERT_TRUE(RunUntilScene("Next", 5.0));
  EXPECT_NEAR(engine::Time::timeAsDouble() - start, 4.0, 0.1);
  EXPECT_EQ(StaticData::GetLevel(), 5);
}

TEST_F(FamilyScenes, AChatThreadPlaysItsFirstMessageThenTheRestTogether) {
  // The haptic count is shared state outside the scene. It is cleared here so that the 3 expected
  // below comes from this test alone.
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
  // The first message of the chosen thread shows with the tap itself, with no wait.
  EXPECT_TRUE(Shown("Canvas/PhonePage/Chat2/Message1"));
  EXPECT_FALSE(Shown("Canvas/PhonePage/Chat1/Message1")) << "only the chosen thread";
  // The third message is timed and the second is then found already showing, so the rest of the
  // thread is out 2.5 s after the first message.
  EXPECT_NEAR(SecondsUntilShown("Canvas/PhonePage/Chat2/Message3"), 2.5, 0.06);
  EXPECT_TRUE(Shown("Canvas/PhonePage/Chat2/Message2"));
  // There is one light impact for each of the three messages, even though the last ones arrive
  // together.
  EXPECT_EQ(engine::Haptics::Local().Count(engine::HapticType::LightImpact), 3u);
  EXPECT_NEAR(SecondsUntilShown("FinishEffect"), 2.0, 0.06);
  EXPECT_NEAR(SecondsUntilShown("Canvas/ContinueButton"), 1.5, 0.05);
  ASSERT_TRUE(RunUntilScene("Next", 1.6));
  EXPECT_EQ(StaticData::GetLevel(), 5);
}

TEST_F(FamilyScenes, AnEmptyChatThreadGoesStraightToTheEnd) {
  Enter("MotherInLaw");
  // The thread behind the first answer is emptied after the boot and before it is chosen. The
  // finish effect then comes 2.0 s after the tap, the same wait that follows the last message of a
  // full thread.
  MotherInLaw::GameManager::instance->chatGrp1.clear();
  ASSERT_TRUE(RunUntilShown("Canvas/UiButtons"));
  Tap("Canvas/UiButtons/Answer1");
  ASSERT_TRUE(RunUntilShown("Canvas/PhonePage/UiButtons2"));
  Tap("Canvas/PhonePage/UiButtons2/Answer1");
  EXPECT_NEAR(SecondsUntilShown("FinishEffect"), 2.0, 0.06);
}

// --- NieceNeedsAdvice and its phone chat ---

constexpr const char* kPhone = "Canvas/PhonePage";
std::string OnPhone(const std::string& path) {
  return std::string(kPhone) + "/" + path;
}

TEST_F(FamilyScenes, TheNiecesChatOpensMessageByMessageAndOffersBothAnswers) {
  Enter("NieceNeedsAdvice");
  ASSERT_TRUE(RunUntil([&] { return StateOf("Mother") == "Texting"; }, 0.1));
  // The waits add up: the page at 3.0 s, the first talk at 3.15 s, then two messages and the first
  // answer button 1.5 s apart, ending at 7.65 s. The busy button follows at 10.65 s.
  EXPECT_NEAR(SecondsUntilShown(kPhone), 3.0, 0.05);
  EXPECT_NEAR(SecondsUntilShown(OnPhone("FirstTalk")), 0.15, 0.05);
  EXPECT_TRUE(Shown(OnPhone("Profile")));
  EXPECT_NEAR(SecondsUntilShown(OnPhone("Other1")), 1.5, 0.05);
  EXPECT_NEAR(SecondsUntilShown(OnPhone("Other2")), 1.5, 0.05);
  EXPECT_NEAR(SecondsUntilShown(OnPhone("ButtonWhatsTheProblem")), 1.5, 0.05);
  EXPECT_NEAR(SecondsUntilShown(OnPhone("ButtonBusy")), 3.0, 0.05);
  // Both buttons are on screen by now, and twenty idle seconds show that no timer picks an answer.
  engine.RunSeconds(20.0);
  EXPECT_EQ(Active(), "NieceNeedsAdvice") << "the chat waits for an answer";
}

TEST_F(FamilyScenes, TheAdUnlocksTheProblemAndTheChosenClosingMessages) {
  // The platform has to be set before the button is tapped, because the tap asks for the ad. The
  // messages can then be checked right after the tap.
  engine::Application::SetPlatform(engine::RuntimePlatform::LinuxEditor);  // the editor grants rewards at once
  engine::Haptics::Reset();
  Enter("NieceNeedsAdvice");
  ASSERT_TRUE(RunUntilShown(OnPhone("ButtonWhatsTheProblem")));
  Tap(OnPhone("ButtonWhatsTheProblem"));
  EXPECT_FALSE(Shown(OnPhone("ButtonWhatsTheProblem")));
  EXPECT_FALSE(Shown(OnPhone("Typing")));
  EXPECT_TRUE(Shown(OnPhone("Problem/Message1")));
  // The busy button was due 3.0 s after the first button appeared. Five seconds are well past
  // that, so its absence means the pending step was stopped and not merely late.
  engine.RunSeconds(5.0);
  EXPECT_FALSE(Shown(OnPhone("ButtonBusy"))) << "the busy answer is called off";
  ASSERT_TRUE(RunUntilShown(OnPhone("SecondChat/UIButton1"), 2.0));
  EXPECT_TRUE(Shown(OnPhone("Problem/Message3")));
  EXPECT_TRUE(AnimatorAt(OnPhone("SecondChat"))->GetBool("In"));
  // The three problem messages account for the three impacts, so the count is read before an
  // answer adds closing messages.
  EXPECT_EQ(engine::Haptics::Local().Count(engine::HapticType::LightImpact), 3u);

  Tap(OnPhone("SecondChat/UIButton1/Answer2"));
  EXPECT_FALSE(Shown(OnPhone("SecondChat/UIButton1")));
  // The second answer leads to Ending2, and its first message comes one second after the tap.
  EXPECT_NEAR(SecondsUntilShown(OnPhone("SecondChat/Ending2/Message1")), 1.0, 0.05);
  ASSERT_TRUE(RunUntilShown("FinishEffect", 6.0));
  EXPECT_FALSE(Shown(OnPhone("SecondChat/Ending1/Message1"))) << "only the chosen closing";
  EXPECT_TRUE(Shown(OnPhone("SecondChat/Ending2/Message2")));
  EXPECT_NEAR(SecondsUntilShown("Canvas/ContinueButton"), 2.0, 0.05);
  ASSERT_TRUE(RunUntilScene("AfterNiece", 1.4));
  EXPECT_EQ(StaticData::GetLevel(), 9);
}

// Each case changes the two switches and names the object that marks its ending. The time in after
// runs from the tap on the busy button, not from the finish effect.
struct EndingCase {
  const char* name;
  bool confettiOff;
  bool weekEnd;
  const char* shown;  // what the ending shows
  double after;       // seconds after the busy answer
};

class ChatEnding : public FamilyScenes, public ::testing::WithParamInterface<EndingCase> {};

// "Busy" answers at once, with no ad: the ending follows directly.
TEST_P(ChatEnding, TheBusyAnswerGoesStraightToTheEnding) {
  const EndingCase& c = GetParam();
  settings->disableConfitee = c.confettiOff;
  Enter("NieceNeedsAdvice");
  ASSERT_TRUE(RunUntilShown(kPhone));
  // The flag is set on the chat once the phone page is up and before the busy answer, since it
  // decides how the ending goes.
  engine::FindObjectOfType<NieceNeedsAdvice::MiniGameChat>()->isWeekEnd = c.weekEnd;
  ASSERT_TRUE(RunUntilShown(OnPhone("ButtonBusy")));
  Tap(OnPhone("ButtonBusy"));
  EXPECT_FALSE(Shown(OnPhone("ButtonWhatsTheProblem")));
  EXPECT_FALSE(Shown(OnPhone("ButtonBusy")));
  // No time passes between the tap and this check, so the confetti has to start with the answer
  // itself.
  EXPECT_EQ(Shown("FinishEffect") != nullptr, !c.confettiOff);
  EXPECT_NEAR(SecondsUntilShown(c.shown), c.after, 0.06);
  EXPECT_FALSE(Shown(OnPhone("Problem/Message1")));
  // On a week end the scene must still be there five seconds later. Otherwise it leaves within 1.4
  // s of the continue button, and the level goes from 8 to 9.
  if (c.weekEnd) {
    engine.RunSeconds(5.0);
    EXPECT_EQ(Active(), "NieceNeedsAdvice") << "the weekly page moves on";
  } else {
    ASSERT_TRUE(RunUntilScene("AfterNiece", 1.4));
    EXPECT_EQ(StaticData::GetLevel(), 9);
  }
}

// The last argument builds the test names from the case names. GoogleTest accepts only letters,
// digits and underscores there, so a new case name must have no spaces.
INSTANTIATE_TEST_SUITE_P(Endings, ChatEnding,
                         ::testing::Values(EndingCase{"Continue", false, false, "Canvas/ContinueButton", 2.0},
                                           EndingCase{"ConfettiOff", true, false, "Canvas/ContinueButton", 1.0},
                                           EndingCase{"WeekEnd", false, true, "Canvas/WeeklyPage", 2.5}),
                         [](const ::testing::TestParamInfo<EndingCase>& p) { return std::string(p.param.name); });

// No platform is set here, so the tap brings up the popup instead of a reward. Closing it leaves
// the problem locked and the first button in place.
TEST_F(FamilyScenes, WithNoAdOnAPhoneThePopupShowsAndTheBusyAnswerRemains) {
  Enter("NieceNeedsAdvice");
  ASSERT_TRUE(RunUntilShown(OnPhone("ButtonWhatsTheProblem")));
  Tap(OnPhone("ButtonWhatsTheProblem"));
  ASSERT_TRUE(Shown("NoAdsAvailable"));
  Tap("NoAdsAvailable/Panel/ButtonClose");
  EXPECT_TRUE(Shown(OnPhone("ButtonWhatsTheProblem")));
  EXPECT_FALSE(Shown(OnPhone("Problem/Message1")));
  // The busy button is due 3.0 s after the first one, so 3.1 s is enough only if the failed ad did
  // not stop or restart that wait.
  ASSERT_TRUE(RunUntilShown(OnPhone("ButtonBusy"), 3.1));
  Tap(OnPhone("ButtonBusy"));
  // The continue button takes 2.0 s and the scene change up to 1.4 s more, about 3.4 s, which fits
  // in the 4.0 s limit.
  ASSERT_TRUE(RunUntilScene("AfterNiece", 4.0));
}

}  // namespace
}  // namespace storytest
