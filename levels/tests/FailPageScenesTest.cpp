#include <algorithm>
#include <glm/glm.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "kit/FatherController.h"
#include "levels/story/BabyFeeding/GameManager.h"
#include "levels/story/DrumScene/GameManager.h"
#include "levels/tests/StoryFixture.h"
#include "platform/services/SocialSdk.h"

namespace storytest {
namespace {

using kivo::eClipName;

// The drum scene sits in the order; the others are reached by name, one leading to the next, the last
// back onto the road.
const std::vector<std::string> kOrder = {"MirrorScene", "MirrorScene",       "Before",
                                         "DrumScene",   "StealSceneForDrum", "After"};
const std::vector<std::string> kByName = {"FirstScene",  "BoyFriend",   "MotherScene", "SofaScene",
                                          "SecondScene", "BabyFeeding", "ChangeDiaper"};
constexpr int kDrumLevel = 3;

class FailPageTest : public StoryTest {
 protected:
  FailPageTest() {
    UseOrder(kOrder);
    for (const auto& name : kByName) EXPECT_TRUE(engine::AssetDatabase::Current().RegisterScene(name)) << name;
    Saved(kDrumLevel, "Before");
  }

  // Boots the scene; `firstOfRun` leaves the run unstarted, so an overlay scene shows its overlay.
  void Enter(const std::string& scene, bool firstOfRun = false) {
    StaticData::isStarted = !firstOfRun;
    Boot(scene);
  }

  // Warnings and errors of the run, but for an optional overlay tap that found no overlay.
  void ExpectNoComplaints(bool overlayTapped) {
    for (const auto& e : log.Entries()) {
      if (e.level == engine::LogLevel::Info) continue;
      if (e.text.find("[INPUT]") != std::string::npos && !overlayTapped) continue;
      ADD_FAILURE() << e.text;
    }
  }

  // None of these scenes touches the saved progress.
  static void ExpectProgressUntouched() {
    EXPECT_EQ(StaticData::GetLevel(), kDrumLevel);
    EXPECT_EQ(StaticData::GetLastScene(), "Before");
  }

  static glm::vec3 PositionOf(const std::string& path) {
    engine::GameObject* o = engine::ScriptedInput::FindActive(path);
    return o ? o->transform().position() : glm::vec3(-1000.0f);
  }
};

// --- Each scene from its file under its own play-through ---

struct PlayCase {
  std::string scene;
  std::string next;
  bool overlay;                // the scene has the tap-to-play overlay
  bool confetti;               // the right answer celebrates before the continue button
  int exitLevel = kDrumLevel;  // the saved level as it leaves
};

void PrintTo(const PlayCase& c, std::ostream* os) {
  *os << c.scene;
}

class FailPagePlayThrough : public FailPageTest, public ::testing::WithParamInterface<PlayCase> {};

TEST_P(FailPagePlayThrough, PlaysFromItsFileToTheSceneItNames) {
  const PlayCase& c = GetParam();
  Enter(c.scene, /*firstOfRun=*/true);
  EXPECT_EQ(Shown("Canvas/TapToPlay") != nullptr, c.overlay);
  Autoplay(c.scene);

  // Checked as the scene it leads to is created: a story scene there stores itself on its first frame.
  ASSERT_TRUE(RunUntil([&] { return Active() != c.scene; }, 60.0)) << log.Joined();
  EXPECT_EQ(Active(), c.next);
  EXPECT_EQ(StaticData::GetLevel(), c.exitLevel);
  EXPECT_EQ(StaticData::GetLastScene(), c.exitLevel == kDrumLevel ? "Before" : c.next);
  EXPECT_EQ(Played(eClipName::confitee) > 0, c.confetti);
  EXPECT_EQ(Played(eClipName::failed), 0);
  ExpectNoComplaints(c.overlay);
}

INSTANTIATE_TEST_SUITE_P(Scenes, FailPagePlayThrough,
                         ::testing::Values(PlayCase{"FirstScene", "BoyFriend", true, true},
                                           PlayCase{"SecondScene", "BabyFeeding", false, true},
                                           PlayCase{"SofaScene", "SecondScene", true, true},
                                           PlayCase{"BoyFriend", "MotherScene", true, true},
                                           PlayCase{"MotherScene", "SofaScene", true, true},
                                           // In the order, the drum scene goes on along it to the purse.
                                           PlayCase{"DrumScene", "StealSceneForDrum", false, false, kDrumLevel + 1},
                                           PlayCase{"BabyFeeding", "ChangeDiaper", false, false}),
                         [](const ::testing::TestParamInfo<PlayCase>& p) { return p.param.scene; });

// --- The wrong answer, the fail page and the replay ---

struct FailCase {
  std::string scene;
  std::string wrongAnswer;  // the button of the first choice row that fails
  std::string continueButton;
  double continueAfter;  // seconds from the fail page to the continue button
  bool overlay;
};

void PrintTo(const FailCase& c, std::ostream* os) {
  *os << c.scene;
}

class FailPageRetry : public FailPageTest, public ::testing::WithParamInterface<FailCase> {};

// Played from the first scene of a run: the replay shows no overlay, since the first tap started the run.
TEST_P(FailPageRetry, TheWrongAnswerFailsAndContinueReplaysTheScene) {
  const FailCase& c = GetParam();
  Enter(c.scene, /*firstOfRun=*/true);
  if (c.overlay) Tap("Canvas/TapToPlay");
  const std::string row = c.wrongAnswer.substr(0, c.wrongAnswer.rfind('/'));
  ASSERT_TRUE(RunUntilShown(row, 20.0)) << log.Joined();
  engine.RunSeconds(0.3);
  Tap(c.wrongAnswer);
  EXPECT_FALSE(Shown(row));
  EXPECT_FALSE(Shown("Canvas/TalkingBubble")) << "the bubble goes with the row";

  ASSERT_TRUE(RunUntilShown("Canvas/FailedPage", 10.0));
  EXPECT_EQ(Played(eClipName::failed), 1);
  EXPECT_NEAR(SecondsUntilShown(c.continueButton), c.continueAfter, 0.05);
  EXPECT_EQ(Played(eClipName::confitee), 0);
  EXPECT_FALSE(Shown("FinishEffect"));

  Tap(c.continueButton);
  ASSERT_TRUE(RunUntilScene(c.scene, 1.0));
  EXPECT_FALSE(Shown("Canvas/FailedPage"));
  EXPECT_FALSE(Shown("Canvas/TapToPlay")) << "the replay starts at once";
  EXPECT_TRUE(RunUntilShown(row, 20.0)) << "the replay asks again";
  ExpectProgressUntouched();
  ExpectNoComplaints(false);
}

INSTANTIATE_TEST_SUITE_P(
    Scenes, FailPageRetry,
    ::testing::Values(FailCase{"FirstScene", "Canvas/UIButtons/Answer2", "Canvas/ContinuePage", 2.0, true},
                      FailCase{"SecondScene", "Canvas/UIButtons/Answer1", "Canvas/ContinueButtonPage", 2.0, false},
                      FailCase{"SofaScene", "Canvas/UIButtons/Answer2", "Canvas/ContinuePage", 2.5, true},
                      FailCase{"BoyFriend", "Canvas/UIButtons/Answer2", "Canvas/ContinuePage", 2.5, true},
                      FailCase{"MotherScene", "Canvas/UIButtons/Answer2", "Canvas/ContinuePage", 4.0, true},
                      FailCase{"DrumScene", "Canvas/UIButton1/Answer2", "Canvas/ContinueButton", 3.0, false},
                      FailCase{"BabyFeeding", "Canvas/UIButtons/Answer2", "Canvas/ContinueButton", 3.0, false}),
    [](const ::testing::TestParamInfo<FailCase>& p) { return p.param.scene; });

// --- Scene by scene ---

TEST_F(FailPageTest, QuittingDuringTheConfettiKeepsTheSavedProgress) {
  Enter("FirstScene");
  ASSERT_TRUE(RunUntilShown("Canvas/UIButtons"));
  Tap("Canvas/UIButtons/Answer1");
  ASSERT_TRUE(RunUntilShown("FinishEffect", 3.0));
  engine.Quit();
  ExpectProgressUntouched();
}

TEST_F(FailPageTest, TheDrumSceneCameraTurnsToTheMotherForTheSecondQuestion) {
  Enter("DrumScene");
  const glm::vec3 start = PositionOf("Main Camera");
  ASSERT_TRUE(RunUntilShown("Canvas/UIButton1"));
  EXPECT_TRUE(Shown("Canvas/TalkingBubble1"));
  Tap("Canvas/UIButton1/Answer3");  // "hmm": the question stays
  EXPECT_TRUE(Shown("Canvas/UIButton1"));
  EXPECT_TRUE(Shown("Canvas/TalkingBubble1"));

  Tap("Canvas/UIButton1/Answer1");
  EXPECT_FALSE(Shown("Canvas/UIButton1"));
  EXPECT_FALSE(Shown("Canvas/TalkingBubble1"));
  ASSERT_TRUE(RunUntilShown("Canvas/TalkingBubble2", 3.0));
  const glm::vec3 atMom = PositionOf("Main Camera");
  const glm::vec3 mom = PositionOf("Mom");
  EXPECT_LT(glm::distance(atMom, mom), glm::distance(start, mom) - 2.5f) << "the camera flew in and over to her";
  EXPECT_NEAR(SecondsUntilShown("Canvas/UIButton2"), 1.0, 0.05);

  // The intro's clip raising its event again does not bring the first question back.
  engine::ScriptedInput::FindActive("Main Camera")->SendMessage("LoadUI");
  engine.RunSeconds(1.5);
  EXPECT_FALSE(Shown("Canvas/TalkingBubble1"));
  EXPECT_FALSE(Shown("Canvas/UIButton1"));

  Tap("Canvas/UIButton2/Answer1");
  EXPECT_TRUE(Shown("Canvas/Fade"));
  ASSERT_TRUE(RunUntilScene("StealSceneForDrum", 1.5)) << "the fade's middle loads the purse";
  EXPECT_EQ(Played(eClipName::failed), 0);
  EXPECT_EQ(StaticData::GetLevel(), kDrumLevel + 1) << "on along the order";
}

TEST_F(FailPageTest, TheDrumSceneContinueButtonOnlyReplays) {
  Enter("DrumScene");
  ASSERT_TRUE(RunUntilShown("Canvas/UIButton1"));
  auto& gm = *DrumScene::GameManager::instance;
  gm.continueButton->SetActive(true);
  Tap("Canvas/ContinueButton");
  engine.RunFrames(3);
  EXPECT_EQ(Active(), "DrumScene");
  EXPECT_FALSE(engine.loadPending()) << "without the fail page it does nothing";
}

TEST_F(FailPageTest, TheBabyFeedingClipsCompleteItOnceAndTheFadeLeaves) {
  Enter("BabyFeeding");
  engine::GameObject* mom = engine::ScriptedInput::FindActive("Mom");
  ASSERT_TRUE(mom);
  // As a directly completed scene's clips would: twice, the second while the confetti shows.
  mom->SendMessage("CompleteGame");
  engine.RunFrames(2);
  EXPECT_TRUE(Shown("FinishEffect"));
  mom->SendMessage("CompleteGame");
  EXPECT_NEAR(SecondsUntilShown("Canvas/ContinueButton"), 3.0, 0.05);
  EXPECT_EQ(Played(eClipName::confitee), 1);
  EXPECT_EQ(Played(eClipName::failed), 0);

  mom->SendMessage("FadeToOne");
  EXPECT_TRUE(Shown("Canvas/FadeToOne"));
  ASSERT_TRUE(RunUntilScene("ChangeDiaper", 1.5)) << "the fade's end loads the next scene";
  ExpectProgressUntouched();
}

TEST_F(FailPageTest, TheBoyfriendWalksOutOfTheDoorOnTheWrongAnswer) {
  Enter("BoyFriend");
  ASSERT_TRUE(RunUntilShown("Canvas/UIButtons"));
  EXPECT_EQ(StateOf("Boy"), "Wonder") << "his surprise played";
  Tap("Canvas/UIButtons/Answer2");
  ASSERT_TRUE(RunUntilShown("Canvas/FailedPage", 5.0));
  auto* walker = engine::ScriptedInput::FindActive("Boy")->GetComponent<ThirdScene::FatherController>();
  EXPECT_TRUE(walker->moveTo);
  EXPECT_LT(glm::distance(PositionOf("Boy"), PositionOf("Path/Outside")), 0.6f) << "he is out by the fail page";
}

TEST_F(FailPageTest, TheGrandmotherSceneStartsTheSocialSdk) {
  services::SocialSdk::Reset();
  services::SocialSdk::Current()->SetSettings({"app-id", "token"});
  Enter("MotherScene");
  auto sdk = services::SocialSdk::Current();
  sdk->WaitIdle();
  EXPECT_TRUE(sdk->IsInitialized());
  const auto calls = sdk->Calls();
  EXPECT_NE(std::find(calls.begin(), calls.end(), "Init"), calls.end()) << "asked with no callback";
  ASSERT_TRUE(RunUntilShown("Canvas/UIButtons")) << "nothing waits for the SDK";
}

}  // namespace
}  // namespace storytest
