/*
 * Plays a memory game and a can-sorting game through simulated taps and drags, then checks the
 * outcome on the controllers, the labels and the objects on screen. A shared base puts the scene
 * in a level order, starts it at level 3 and lets one frame pass, because the tests reach the
 * controllers through static instances that must be set by then.
 */
#include <string>
#include <vector>

#include "levels/skill/PairHiddenImages/GameManager.h"
#include "levels/skill/SortingItems/GameManager.h"
#include "levels/tests/SkillFixture.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace storytest {
namespace {

class SortingAndPairs : public SkillTest {
 protected:
  void Open(const std::string& scene) {
    UseOrder(Around(scene));
    Play(scene, 3);
    engine.Frame();  // both controllers set their instance when the scene starts
  }
  // The anchors are the start and end of the drag, given as object paths or, for a bare point, as
  // a pair of numbers. A failed assertion ends only this helper, so callers wrap it in
  // ASSERT_NO_FATAL_FAILURE to stop as well.
  void Drag(const engine::Json& anchors) {
    Steps(engine::Json::array({{{"drag", anchors}, {"frames", 40}}, {{"wait", 0.6}}}));
    ASSERT_TRUE(RunUntilScriptDone(5.0));
  }
};

// --- Memory pairs ---

class Pairs : public SortingAndPairs {
 protected:
  void SetUp() override { Open("PairHiddenImages"); }
  PairHiddenImages::GameManager& gm() { return *PairHiddenImages::GameManager::instance; }
  static PairHiddenImages::FindPair& Card(int k) {
    return *engine::ScriptedInput::FindActive("Cards/Card" + std::to_string(k))
                ->GetComponent<PairHiddenImages::FindPair>();
  }
  void TapCard(int k) { Tap("Cards/Card" + std::to_string(k)); }
  // A matched card has its collider switched off, so this tells found pairs from cards still in
  // play, whichever way they face.
  static bool Pressable(int k) { return Card(k).gameObject().GetComponent<engine::Collider>()->enabled(); }
};

TEST_F(Pairs, TheSameCardTwiceIsNoPair) {
  TapCard(1);
  TapCard(1);
  EXPECT_EQ(gm().firstCard.get(), &Card(1));
  EXPECT_FALSE(gm().secondCard);
  // The counter holds the pairs still to find: 3 at the start, 2 after the first match.
  EXPECT_EQ(gm().collisonCount, 3);
  EXPECT_TRUE(Pressable(1));
  EXPECT_TRUE(Card(1).faceUp());
}

TEST_F(Pairs, AMismatchTurnsBackAfterASecondAndIgnoresPressesMeanwhile) {
  TapCard(1);  // star
  TapCard(2);  // heart
  EXPECT_TRUE(gm().stopCheckingCards);
  TapCard(3);  // moon, while the mismatch shows
  EXPECT_TRUE(Card(3).faceUp());
  EXPECT_EQ(gm().firstCard.get(), &Card(1));
  ASSERT_TRUE(RunUntil([&] { return !gm().stopCheckingCards; }, 1.1));
  EXPECT_FALSE(Card(1).faceUp());
  EXPECT_FALSE(Card(2).faceUp());
  EXPECT_TRUE(Card(3).faceUp()) << "it stays up, unchosen";
  EXPECT_FALSE(gm().firstCard);
  // Card 3 was turned up while presses were ignored, so it can still be chosen as the match for
  // card 5, which takes the counter from 3 to 2.
  TapCard(5);
  TapCard(3);
  EXPECT_EQ(gm().collisonCount, 2);
  EXPECT_FALSE(Pressable(3));
  EXPECT_FALSE(Pressable(5));
  EXPECT_TRUE(Card(3).faceUp() && Card(5).faceUp());
}

TEST_F(Pairs, TheStartButtonComesAfterThreeSecondsAndThreePairsComplete) {
  EXPECT_NEAR(SecondsUntilShown("Canvas/StartButton", 4.0), 3.0, 0.05);
  Tap("Canvas/StartButton");
  EXPECT_FALSE(Shown("Canvas/StartButton"));
  for (auto [a, b] : {std::pair{1, 6}, {2, 4}}) {
    TapCard(a);
    TapCard(b);
  }
  // One pair is still open here; the half second gives a panel that comes too early the time to
  // show.
  engine.RunSeconds(0.5);
  EXPECT_FALSE(Shown("Canvas/LevelComplete"));
  TapCard(3);
  TapCard(5);
  EXPECT_TRUE(Shown("Canvas/LevelComplete"));
}

// --- Can sorting ---

class Cans : public SortingAndPairs {
 protected:
  void SetUp() override { Open("SortingItems"); }
  SortingItems::GameManager& gm() { return *SortingItems::GameManager::instance; }
  // A can dropped once is a root object: cans are found by name alone.
  static engine::GameObject& Can(const std::string& name) { return *engine::ScriptedInput::FindActive(name); }
  // The label counts down what the bin still needs: "3" when empty, "0" when full, "-1" with one
  // can too many.
  static std::string Count(const SortingItems::Checking& bin) { return bin.CountText->text(); }
  // Uses the paths under Cans, so it must run before any of these six cans has been dropped.
  void SortAll() {
    for (const char* kind : {"Green", "Yellow"})
      for (int j = 1; j <= 3; ++j) {
        const std::string k = std::to_string(j);
        ASSERT_NO_FATAL_FAILURE(Drag({"Cans/" + std::string(kind) + k, "Bins/" + std::string(kind) + "/Drop" + k}));
      }
  }
};

TEST_F(Cans, ThreeOfEachKindCompleteAndAFourthHoldsItBackUntilItLeaves) {
  EXPECT_TRUE(Shown("Canvas/StartHint"));
  EXPECT_EQ(gm().green->CountText->sortingOrder(), 3);
  // A fourth green can, placed beside the others.
  engine::GameObject* extra = engine::Instantiate(Can("Green1"), &Can("Green1").transform().parent()->gameObject());
  extra->SetName("Green4");
  extra->transform().SetPosition({1.4f, 0.15f, 0.0f});
  engine.RunFrames(2);
  ASSERT_NO_FATAL_FAILURE(Drag({"Cans/Green4", "Bins/Green/Drop2"}));
  EXPECT_FALSE(Shown("Canvas/StartHint")) << "dragging hides the hint";
  ASSERT_NO_FATAL_FAILURE(SortAll());
  EXPECT_EQ(Count(*gm().green), "-1");
  EXPECT_EQ(Count(*gm().yellow), "0");
  // Both bins must stand at exactly 0. Green is at 3 - 4 = -1, so the full yellow bin alone does
  // not complete the level.
  EXPECT_FALSE(Shown("Canvas/LevelComplete"));
  ASSERT_NO_FATAL_FAILURE(Drag({"Green4", engine::Json::array({1010, 900})}));
  EXPECT_EQ(Count(*gm().green), "0");
  EXPECT_TRUE(Shown("Canvas/LevelComplete"));
  Tap("Canvas/LevelComplete/ContinueButton");
  ASSERT_TRUE(RunUntilScene("After", 1.0));
  EXPECT_EQ(StaticData::GetLevel(), 4);
}

TEST_F(Cans, ACanLastInTheOtherBinGoesHomeAndOneDroppedAnywhereStays) {
  const engine::Vec3 home = Can("Yellow1").transform().position();
  ASSERT_NO_FATAL_FAILURE(Drag({"Cans/Yellow1", "Bins/Green/Drop1"}));
  EXPECT_LT(engine::math::Distance(Can("Yellow1").transform().position(), home), 0.05f);
  EXPECT_EQ(Count(*gm().green), "3") << "another kind is not counted";
  const engine::Vec3 start = Can("Green1").transform().position();
  ASSERT_NO_FATAL_FAILURE(Drag({"Green1", engine::Json::array({1010, 900})}));
  // Only a minimum distance is checked, because physics decides where the can ends up.
  EXPECT_GT(engine::math::Distance(Can("Green1").transform().position(), start), 0.1f);
  EXPECT_FALSE(Can("Green1").GetComponent<engine::Rigidbody>()->isKinematic()) << "it falls under physics";
}

}  // namespace
}  // namespace storytest
