/*
 * Tests a conveyor shop in which swiped items land in a cart, and wanted toys win the round while
 * three wrong items lose it. Most tests first let the swipe help halt the shop and clear the belt,
 * then place their own items at known distances from the cart. They either swipe an item or mark
 * it stopped and pass it to OnCollect directly, which leaves aim and timing out of the result. The
 * rest let the scene's own autoplay steps do the swiping. GameManager::stopAll is static and
 * shared by the whole shop, so tests set or check it explicitly.
 */
#include <string>
#include <vector>

#include "levels/skill/BuyToys/GameManager.h"
#include "levels/tests/ColliderSceneFixture.h"
#include "platform/engine/Random.h"

namespace storytest {
namespace {

using BuyToys::GameManager;
using BuyToys::Toy;
using kivo::eClipName;

class ToyShop : public ColliderSceneTest {
 protected:
  void SetUp() override { Enter(); }
  // The fixed exit stands apart from the next level here, so the two ways out can be told apart.
  void Enter() {
    // The seed is set before the scene loads, so the shop draws the same items on each entry.
    // Tests that loop over cases call Enter again to get a fresh round.
    engine::Random::InitState(3);
    PlayAt({"MirrorScene", "MirrorScene", "Before", "BuyToys", "After", "PackageOpening"}, 3);
  }
  // Leaves the round won but the level end still to come. Callers measure the continue button from
  // here, so the one second run below is not part of their figures.
  void WinWithOneToy() {
    ASSERT_NO_FATAL_FAILURE(HaltedAndEmpty());
    gm().totalToCollect = 1;
    Toy& item = Place("TeddyToy", 0.3f);
    // Marks the item as already swiped, the state a successful push leaves behind, before it is
    // handed to the cart.
    item.stop = true;
    gm().OnCollect(&item);
    engine.RunSeconds(1.0);
    ASSERT_TRUE(gm().isFinished);
  }
  GameManager& gm() { return *GameManager::instance; }
  float CartZ() { return gm().cart->transform().position().z; }
  // Searches the wanted toys and the distractors alike and skips emptied slots. It returns null
  // once a kind has been collected, which one test uses as its proof.
  engine::GameObject* Template(const std::string& name) {
    for (auto* list : {&gm().toys, &gm().listToys})
      for (const auto& t : *list)
        if (t && t->name() == name) return t.get();
    return nullptr;
  }
  // A copy of a template on the conveyor, `ahead` of the cart.
  Toy& Place(const std::string& templ, float ahead) {
    // The template is dereferenced unchecked, so a kind can be placed only while it is still in
    // one of the lists. The copy takes the template's name, by which the kind is recognised.
    engine::GameObject* copy = engine::Instantiate(*Template(templ));
    copy->SetName(templ);
    copy->transform().SetPosition({0.0f, 0.6f, CartZ() + ahead});
    copy->SetActive(true);
    return *copy->GetComponent<Toy>();
  }
  // The shop halted by the swipe help, with the item that halted it taken away.
  void HaltedAndEmpty() {
    ASSERT_TRUE(RunUntilShown("Canvas/HelpText", 10.0));
    for (Toy* item : engine.FindObjectsOfType<Toy>()) item->gameObject().SetActive(false);
  }
  void Swipe(const Toy& item) {
    // An item outside the camera's view has no screen position, and the assertion stops the swipe
    // before that empty result is used.
    auto at = engine::ScriptedInput::Locate(item.gameObject());
    ASSERT_TRUE(at) << "not on screen";
    script->Drag({*at, *at + engine::Vec2(200.0f, 0.0f)}, 6).Release();
    ASSERT_TRUE(RunUntil([&] { return script->done(); }, 2.0));
    // Two more frames let the game act on the release before the caller looks at the item.
    engine.RunFrames(2);
  }
  void PlaySwipeSteps() {
    const engine::Json* doc = engine::AssetDatabase::Current().SceneDocument("BuyToys");
    std::string error;
    ASSERT_TRUE(app::Autoplayer::AddSteps(*script, (*doc)["autoplay"], error)) << error;
  }
};

TEST_F(ToyShop, TheFirstItemAtTheHelpPointHaltsTheShopUntilASwipe) {
  ASSERT_TRUE(RunUntilShown("Canvas/HelpText", 10.0));
  EXPECT_TRUE(GameManager::stopAll);
  // Compared exactly and without tolerance below: a halted cart must not move at all.
  const float cart = CartZ();
  engine.RunSeconds(1.0);
  EXPECT_EQ(CartZ(), cart) << "everything stands still";
  PlaySwipeSteps();
  ASSERT_TRUE(RunUntil([&] { return !GameManager::stopAll; }, 3.0));
  EXPECT_FALSE(Shown("Canvas/HelpText"));
  EXPECT_TRUE(Shown("Canvas/Flyers/Flyer1"));
  EXPECT_GE(Haptic(engine::HapticType::HeavyImpact), 1u) << "the swipe pulses";
  EXPECT_EQ(gm().helpCount, 1);
}

TEST_F(ToyShop, OnlyAnItemLevelWithTheCartCanBeSwiped) {
  ASSERT_NO_FATAL_FAILURE(HaltedAndEmpty());
  struct Case {
    float ahead;
    bool pushed;
    const char* kind;  // a collected kind spawns no more: each case takes its own
  };
  // The cases close in on both ends of the band. The rear limit lies between -0.3 and -0.2, the
  // front one between 0.75 and 0.9.
  for (const Case c : {Case{-0.3f, false, "TeddyToy"}, Case{0.9f, false, "TeddyToy"}, Case{-0.2f, true, "TeddyToy"},
                       Case{0.75f, true, "DuckToy"}}) {
    SCOPED_TRACE(c.ahead);
    // A successful swipe lets the shop run again, so each case halts it anew to keep its item at
    // the tested distance.
    GameManager::stopAll = true;
    Toy& item = Place(c.kind, c.ahead);
    engine.RunFrames(2);
    ASSERT_NO_FATAL_FAILURE(Swipe(item));
    EXPECT_EQ(item.stop, c.pushed);
    item.gameObject().SetActive(false);
  }
}

TEST_F(ToyShop, TheFirstOfWinAndFailureDecidesTheRound) {
  struct Case {
    std::vector<std::string> collected;
    bool won;
  };
  // Both cases end with the same counts, three wrong and one right, so only the order can explain
  // the different results. The losing round still counts the late toy, and the winning round still
  // counts the late mistakes.
  for (const Case& c :
       {Case{{"Milk", "Bread", "Apples", "TeddyToy"}, false}, Case{{"TeddyToy", "Milk", "Bread", "Apples"}, true}}) {
    SCOPED_TRACE(c.won);
    Enter();
    ASSERT_NO_FATAL_FAILURE(HaltedAndEmpty());
    gm().totalToCollect = 1;
    for (const auto& name : c.collected) {
      Toy& item = Place(name, 0.3f);
      item.stop = true;
      gm().OnCollect(&item);
      // Gives each purchase time to settle the round before the next one arrives.
      engine.RunSeconds(1.05);
    }
    EXPECT_EQ(gm().isFinished, c.won);
    EXPECT_EQ(gm().failed(), !c.won);
    EXPECT_EQ(Shown("Canvas/FailedPage") != nullptr, !c.won);
    EXPECT_EQ(gm().wrongCollected, 3);
    EXPECT_EQ(gm().collected, 1);
  }
}

TEST_F(ToyShop, AfterTheWinTheButtonLeavesByNameAndOtherwiseTheOrderGoesOn) {
  struct Case {
    bool confetti;
    bool tap;
    double buttonAfter;
    std::string next;
  };
  for (const Case& c :
       {Case{true, true, 4.0, "PackageOpening"}, Case{true, false, 4.0, "After"}, Case{false, false, 1.0, "After"}}) {
    SCOPED_TRACE(c.next + (c.confetti ? " with confetti" : " without"));
    // Set before Enter, so the level already starts with the case's choice.
    settings->disableConfitee = !c.confetti;
    Enter();
    ASSERT_NO_FATAL_FAILURE(WinWithOneToy());
    EXPECT_NEAR(SecondsUntilShown("Canvas/ContinueButton", 6.0), c.buttonAfter, 0.05);
    EXPECT_EQ(Shown("WinEffect/Confetti") != nullptr, c.confetti);
    EXPECT_TRUE(Shown("WinEffect")) << "the level end shows with confetti or without";
    if (c.tap) Tap("Canvas/ContinueButton");
    ASSERT_TRUE(RunUntilScene(c.next, 1.6));
  }
}

// Of three copies only the one at 3.0 may be swapped: the one at 1.0 is too close to the cart, and
// the one at 4.0 is inactive.
TEST_F(ToyShop, ACollectedKindIsSwappedOutFarAheadOnly) {
  ASSERT_NO_FATAL_FAILURE(HaltedAndEmpty());
  Toy& near = Place("TeddyToy", 1.0f);
  Toy& far = Place("TeddyToy", 3.0f);
  Toy& hidden = Place("TeddyToy", 4.0f);
  hidden.gameObject().SetActive(false);
  // Copies placed by hand are not in the spawn list, which is where the replacements show up, so
  // they are added here.
  for (Toy* t : {&near, &far, &hidden}) gm().toySpawn.emplace_back(&t->gameObject());
  const size_t before = gm().toySpawn.size();
  Toy& swiped = Place("TeddyToy", 0.3f);
  swiped.stop = true;
  gm().OnCollect(&swiped);
  EXPECT_FALSE(Template("TeddyToy")) << "the kind spawns no more";
  EXPECT_TRUE(near.gameObject().activeSelf());
  EXPECT_FALSE(far.gameObject().activeSelf());
  ASSERT_EQ(gm().toySpawn.size(), before + 1) << "one replacement, for the far copy only";
  const auto& replacement = gm().toySpawn.back();
  EXPECT_TRUE(replacement->activeSelf());
  EXPECT_NE(replacement->name(), "TeddyToy");
  EXPECT_EQ(replacement->transform().position(), far.transform().position());
}

TEST_F(ToyShop, ThreeWrongPurchasesFailAndTheContinueButtonRetries) {
  // Every spawn is a distractor now.
  gm().toys.clear();
  PlaySwipeSteps();
  ASSERT_TRUE(RunUntilShown("Canvas/FailedPage", 30.0)) << log.Joined();
  EXPECT_TRUE(GameManager::stopAll);
  // A fresh script drops any autoplay steps still waiting, which could otherwise press or swipe
  // during the timed check.
  script = std::make_shared<engine::ScriptedInput>();
  engine::InputSystem::Current().SetSource(script);
  EXPECT_NEAR(SecondsUntilShown("Canvas/ContinueButton"), 3.0, 0.05);
  // The counter is attached after the first load, so a count of 1 means the retry itself.
  int loads = 0;
  engine.sceneLoaded().Add([&](const std::string& name) {
    if (name == "BuyToys") ++loads;
  });
  Tap("Canvas/ContinueButton");
  ASSERT_TRUE(RunUntil([&] { return loads == 1; }, 1.0)) << "the retry reloads the level";
  engine.Frame();
  EXPECT_FALSE(Shown("Canvas/TapToPlay"));
  // The flag is static and outlives the scene, so the reload has to clear it or the new round
  // would stand still.
  EXPECT_FALSE(GameManager::stopAll);
  EXPECT_EQ(StaticData::GetLevel(), 3);
  PlaySwipeSteps();
  // A pending load counts as leaving too; the frame after the wait carries it out before the scene
  // name is read.
  ASSERT_TRUE(RunUntil([&] { return Active() != "BuyToys" || engine.loadPending(); }, 40.0)) << log.Joined();
  engine.Frame();
  EXPECT_EQ(Active(), "PackageOpening");
}

// The continue button shows on the fail page too: the level end is the win's own. A level-end reporter asks
// for its interstitial as it reports, so the requests count the reports (no root here to send them).
TEST_F(ToyShop, LostRoundsReportNoLevelEndAndTheWinReportsOne) {
  int loads = 0;
  engine.sceneLoaded().Add([&](const std::string& name) {
    if (name == "BuyToys") ++loads;
  });
  for (int round = 1; round <= 3; ++round) {
    SCOPED_TRACE(round);
    gm().toys.clear();  // every spawn a distractor
    script = std::make_shared<engine::ScriptedInput>();
    engine::InputSystem::Current().SetSource(script);
    PlaySwipeSteps();
    ASSERT_TRUE(RunUntilShown("Canvas/ContinueButton", 40.0)) << log.Joined();
    ASSERT_TRUE(Shown("Canvas/FailedPage"));
    engine.RunSeconds(1.0);  // past the reporter's delay, before the fail page's own exit
    script = std::make_shared<engine::ScriptedInput>();
    engine::InputSystem::Current().SetSource(script);
    Tap("Canvas/ContinueButton");
    // The handler stays attached through all three rounds, so the total must equal the round
    // number: 2 after the second retry.
    ASSERT_TRUE(RunUntil([&] { return loads == round; }, 1.0)) << "the retry reloads the level";
    engine.Frame();
  }
  EXPECT_EQ(log.Count("Requesting interstitial ad."), 0u);
  // Runs in the scene loaded by the third retry, with the same log, so the final count covers the
  // lost rounds as well as the win.
  ASSERT_NO_FATAL_FAILURE(WinWithOneToy());
  ASSERT_TRUE(RunUntilShown("Canvas/ContinueButton", 6.0));
  Tap("Canvas/ContinueButton");
  ASSERT_TRUE(RunUntilScene("PackageOpening", 1.0));
  EXPECT_EQ(log.Count("Requesting interstitial ad."), 1u);
}

}  // namespace
}  // namespace storytest
