/*
 * Plays two levels decided by tapping, checking what each tap changes and how long the end takes
 * to arrive. The shop and clue tests tap through scripted input, while the picture quiz is built
 * in memory inside the running shop scene and called directly. Delays are measured with
 * SecondsUntilShown, which counts from the moment it is called, so consecutive checks form a chain
 * and their order matters. The full runs end by waiting for "After", the entry that follows the
 * tested scene in the order.
 */
#include <string>
#include <vector>

#include "levels/skill/FindingDifferences/GameManager.h"
#include "levels/skill/OnlineShopping/GameManager.h"
#include "levels/tests/ColliderSceneFixture.h"

namespace storytest {
namespace {

// --- Online shopping ---

class OnlineShop : public ColliderSceneTest {
 protected:
  // Around puts the shop at index 3, matching the level given. Tap asserts that its target is
  // active, so the phone page must be up before a test begins.
  void SetUp() override {
    PlayAt(Around("OnlineShopping"), 3);
    ASSERT_TRUE(RunUntilShown("Canvas/PhonePage", 5.0));
  }
  OnlineShopping::GameManager& gm() { return *OnlineShopping::GameManager::instance; }
  std::string Label(const std::string& button) { return Shown(button + "/Text")->GetComponent<engine::Text>()->text(); }
};

TEST_F(OnlineShop, AnOrderGreysItsPartnerAndNeitherTakesASecondTap) {
  EXPECT_EQ(StateOf("Mother"), "Texting");
  ASSERT_TRUE(Shown("Canvas/HelpText"));
  Tap("Canvas/PhonePage/Pair1/A");
  EXPECT_FALSE(Shown("Canvas/HelpText")) << "the help goes with the first order";
  EXPECT_EQ(Label("Canvas/PhonePage/Pair1/A"), "Ordered");
  auto* partner = Shown("Canvas/PhonePage/Pair1/B");
  EXPECT_EQ(partner->GetComponent<engine::Image>()->sprite(),
            partner->GetComponent<OnlineShopping::Item>()->grayButtonSprite);
  // Tap only needs the buttons to be active, and both still are after the order, so it is the
  // count staying at 1 that proves the refusal.
  Tap("Canvas/PhonePage/Pair1/B");
  Tap("Canvas/PhonePage/Pair1/A");
  EXPECT_EQ(gm().buyCount, 1);
  EXPECT_NE(Label("Canvas/PhonePage/Pair1/B"), "Ordered");
  // A partner greyed by another route still refuses the order.
  partner->GetComponent<OnlineShopping::Item>()->BuyItem();
  EXPECT_EQ(gm().buyCount, 1);
}

TEST_F(OnlineShop, TheThirdOrderTurnsThePageAndTheSixthWalksToTheDoorAndCelebrates) {
  for (int i = 1; i <= 3; ++i) Tap("Canvas/PhonePage/Pair" + std::to_string(i) + "/A");
  engine.Frame();
  EXPECT_EQ(StateOf("Canvas/PhonePage/Banner"), "In");
  for (int i = 4; i <= 6; ++i) Tap("Canvas/PhonePage/Pair" + std::to_string(i) + "/B");
  EXPECT_TRUE(gm().walkToDoor);
  // Tap has already run three frames (0.05 s) since the sixth order, which the 0.06 tolerance
  // covers. The next wait starts when the effect shows, putting the continue button about 2.96 s
  // after that order.
  EXPECT_NEAR(SecondsUntilShown("FinishEffect"), 1.46, 0.06);
  EXPECT_NEAR(SecondsUntilShown("Canvas/ContinueButton"), 1.5, 0.05);
  EXPECT_TRUE(RunUntilScene("After", 1.4));
}

// The picture quiz, built here: the shop's scene uses the order page.
class PictureQuiz : public OnlineShop {
 protected:
  // The closing frames let the quiz start with its fields filled in. With 0 questions the dot
  // loop's bound is -1, so no dots are made.
  TripManager& Make(int questions) {
    auto& page = engine.CreateObject("TripPage");
    auto& quiz = engine.CreateObject("Quiz").AddComponent<TripManager>();
    for (int i = 0; i < questions; ++i) quiz.tripData.push_back({"Where to, trip " + std::to_string(i), {}, {}});
    quiz.textHeader = &engine.CreateObject("Header", &page).AddComponent<engine::Text>();
    quiz.imgTrip1Tick = &engine.CreateObject("Tick1", &page).AddComponent<engine::Image>();
    quiz.imgTrip2Tick = &engine.CreateObject("Tick2", &page).AddComponent<engine::Image>();
    for (int i = 0; i < questions - 1; ++i)  // one dot short: the last answer has none
      quiz.progressDots.emplace_back(&engine.CreateObject("Dot", &page).AddComponent<engine::Image>());
    // Dots and the complete page start off, so finding one on later shows that the quiz turned it
    // on.
    for (auto& dot : quiz.progressDots) dot->SetEnabled(false);
    quiz.tripPage = &page;
    quiz.completePage = &engine.CreateObject("CompletePage");
    quiz.completePage->SetActive(false);
    engine.RunFrames(2);
    return quiz;
  }
};

TEST_F(PictureQuiz, EveryAnswerCountsATapDuringOneIsIgnoredAndTheEndIsTheShopsEnd) {
  TripManager& quiz = Make(2);
  EXPECT_EQ(quiz.textHeader->text(), "Where to, trip 0");
  quiz.OnTick(2);
  EXPECT_TRUE(quiz.imgTrip2Tick->enabled());
  quiz.OnTick(1);
  EXPECT_FALSE(quiz.imgTrip1Tick->enabled()) << "ignored while the answer shows";
  engine.RunSeconds(0.55);
  EXPECT_EQ(quiz.textHeader->text(), "Where to, trip 1");
  EXPECT_FALSE(quiz.imgTrip2Tick->enabled());
  EXPECT_TRUE(quiz.progressDots[0]->enabled());
  quiz.OnTick(1);
  engine.RunSeconds(0.55);
  // Two questions have one dot: answer 0 lights entry 0, answer 1 finds no entry, logs it and
  // still reaches the complete page.
  EXPECT_TRUE(log.Contains("TripManager progressDots: no entry 1"));
  EXPECT_TRUE(Shown("CompletePage"));
  EXPECT_NEAR(SecondsUntilShown("FinishEffect", 6.0), 4.0 + 1.46, 0.1);
}

TEST_F(PictureQuiz, NoQuestionsShowTheResultAtOnce) {
  Make(0);
  EXPECT_TRUE(Shown("CompletePage"));
  EXPECT_TRUE(log.Contains("Game Complete"));
}

// --- Find the clues ---

class ClueHunt : public ColliderSceneTest {
 protected:
  // Left to each test instead of a SetUp, so that settings can be changed before the scene loads.
  void Enter() { PlayAt(Around("FindTheClues"), 3); }
  ::GameManager& gm() { return *::GameManager::instance; }
  std::string Score() { return Shown("Canvas/Score/Text")->GetComponent<engine::Text>()->text(); }
  bool Marked(const std::string& spot) { return Shown(spot)->GetComponent<engine::SpriteRenderer>()->enabled(); }
};

TEST_F(ClueHunt, CluesCountOnceWrongSpotsBuzzAndTheThirdWins) {
  Enter();
  Tap("Canvas/TapToPlay");
  Tap("Canvas/FindButton");
  Tap("Picture/Clue1");
  Tap("Picture/Clue1");
  EXPECT_EQ(Score(), "1/3") << "a found clue's own collider is off";
  Tap("Picture/Spot1");
  EXPECT_TRUE(Marked("Picture/Spot1"));
  // A total of one also shows that the repeated tap on Clue1 raised no warning.
  EXPECT_EQ(Haptic(engine::HapticType::Warning), 1u);
  EXPECT_EQ(Score(), "1/3");
  Tap("Picture/Clue2");
  Tap("Picture/Clue3");
  EXPECT_EQ(Score(), "3/3");
  EXPECT_NEAR(SecondsUntilShown("FinishEffect"), 0.3, 0.06);
  EXPECT_NEAR(SecondsUntilShown("Canvas/ContinueButton"), 1.0, 0.05);
  EXPECT_FALSE(Shown("Canvas/SkipButton")) << "the pending skip button is called off";
  EXPECT_TRUE(RunUntilScene("After", 2.1));
}

TEST_F(ClueHunt, TheSkipButtonWaitsForTheHelpToGoAndWinsOnce) {
  Enter();
  Tap("Canvas/TapToPlay");
  Tap("Canvas/FindButton");
  gm().helpText->SetActive(true);
  engine.RunSeconds(9.0);
  EXPECT_FALSE(Shown("Canvas/SkipButton")) << "never while the help shows";
  gm().helpText->SetActive(false);
  // The step at 5 s passed with the help up; 9 s have run, so the step at 10 s is 1 s away.
  EXPECT_NEAR(SecondsUntilShown("Canvas/SkipButton", 6.0), 1.0, 0.05) << "the next 5 s step";
  Tap("Canvas/SkipButton");
  EXPECT_FALSE(Shown("Canvas/SkipButton"));
  Tap("Picture/Clue1");
  Tap("Picture/Clue2");
  Tap("Picture/Clue3");
  engine.RunSeconds(0.5);
  // Clips last 10000 s, so a second play would still be counted here.
  EXPECT_EQ(Played(kivo::eClipName::confitee), 1) << "the end sequence runs once";
}

TEST_F(ClueHunt, WithTheButtonTextsOffTheSearchStartsAtOnce) {
  settings->disableUIButtonText = true;
  Enter();
  engine.RunFrames(2);
  EXPECT_FALSE(Shown("Canvas/FindButton"));
  EXPECT_FALSE(Shown("Picture/TapToFind"));
  EXPECT_NEAR(SecondsUntilShown("Canvas/SkipButton", 6.0), 5.0, 0.05);
}

}  // namespace
}  // namespace storytest
