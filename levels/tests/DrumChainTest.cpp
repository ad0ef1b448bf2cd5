/*
 * Plays two linked levels, the purse search and the drums, and checks that each win loads the next
 * scene of the chain while a retry keeps the level. In the purse level a held finger fills a bar,
 * and letting go is judged by where the mother is and whether the stranger looks. In the drum
 * level notes run down four lanes and a tap on a drum half clears those near its lane's hit point.
 * The fixtures reach into each GameManager to freeze the stranger or the spawner, so that a case
 * depends on nothing but its own setup.
 */
#include <ostream>
#include <string>
#include <vector>

#include "levels/skill/MiniGameDrum/GameManager.h"
#include "levels/skill/MiniGameDrum/NoteSpawner.h"
#include "levels/skill/MiniGameDrum/NotesController.h"
#include "levels/skill/StealSceneForDrum/GameManager.h"
#include "levels/tests/ColliderSceneFixture.h"

namespace storytest {
namespace {

using engine::HapticType;
using kivo::eClipName;

// The chain as the order holds it, between stand-ins.
const std::vector<std::string> kChain = {"MirrorScene",       "MirrorScene",  "Before",
                                         "StealSceneForDrum", "MiniGameDrum", "GiftMiniGame"};
// Indexes into kChain, counted from 0; the win on the drums goes on to 5, GiftMiniGame.
constexpr int kPurseLevel = 3;
constexpr int kDrumLevel = 4;

// --- The purse ---

class PurseLevel : public ColliderSceneTest {
 protected:
  void SetUp() override {
    PlayAt(kChain, kPurseLevel);
    engine.Frame();
  }
  // Read through the static instance at each call, so it follows the new object after a retry.
  StealSceneForDrum::GameManager& gm() { return *StealSceneForDrum::GameManager::instance; }
  float fill() { return gm().fillBarSteal->fillAmount(); }
  // Holds on the purse (her walk starts with the press) until she is at it.
  void PressPurseUntilSearching() {
    // Press leaves the finger down, which the search needs; the test has to call Release() itself.
    Press("Purse");
    ASSERT_TRUE(RunUntil([&] { return gm().canSearch; }, 3.0));
  }
};

TEST_F(PurseLevel, StartsWithTheFadeAndNothingSaved) {
  EXPECT_TRUE(Shown("Canvas/FadeToZero"));
  EXPECT_FALSE(Shown("Canvas/SearchBar"));
  EXPECT_FALSE(Shown("Canvas/TapToPlay"));
  EXPECT_EQ(StaticData::GetLastScene(), "StealSceneForDrum") << "as saved before; the level writes nothing";
  engine.RunSeconds(1.0);
  EXPECT_FALSE(Shown("Canvas/FadeToZero")) << "its clip hides it";
}

TEST_F(PurseLevel, AFullBarTakes400HeldFramesAndWinsWhateverTheStrangerDoes) {
  PressPurseUntilSearching();
  EXPECT_TRUE(Shown("Canvas/SearchBar"));
  int frames = 0;
  // The cap of 500 ends the loop when the bar never fills, and the count below then fails the
  // test.
  while (!gm().isFillBarFilled && frames < 500) {
    engine.Frame();
    ++frames;
  }
  // 400 frames for a whole bar make 0.0025 a frame.
  EXPECT_NEAR(frames, 400, 2);
  EXPECT_FALSE(Shown("Canvas/SearchBar"));
  EXPECT_FALSE(Shown("Canvas/Writing"));
  EXPECT_TRUE(Shown("WinEffect"));
  EXPECT_EQ(Played(eClipName::confitee), 1);
  EXPECT_FALSE(gm().animPurseGirl->enabled()) << "the stranger stops";
  // Letting go at the purse is what can get her caught, so it is done here to show that the win
  // has already settled the matter.
  Release();
  EXPECT_FALSE(Shown("Canvas/FailedPage")) << "no catch after the win";
  // Release() runs two frames, which are already part of the 1.2 seconds since the win.
  EXPECT_NEAR(SecondsUntilShown("Canvas/ContinueButton"), 1.2 - 2.0 / 60.0, 0.05);
  Tap("Canvas/ContinueButton");
  ASSERT_TRUE(RunUntilScene("MiniGameDrum", 1.0));
  EXPECT_EQ(StaticData::GetLevel(), kDrumLevel) << "the chain moves on along the order";
}

TEST_F(PurseLevel, TheBarDrainsSlowlyWhileTheFingerRests) {
  PressPurseUntilSearching();
  engine.RunFrames(100);
  const float held = fill();
  EXPECT_NEAR(held, 0.25f, 0.01f);
  gm().DisablePurseWomenAnim();  // she does not look: letting go is safe
  Release();
  engine.RunFrames(60);
  // 60 frames and the two of Release() drain 62 * 0.0001 = 0.0062, so 0.25 falls to about 0.244.
  // Draining is 25 times slower than filling.
  EXPECT_NEAR(fill(), held - 62 * 0.0001f, 0.0005f);
  EXPECT_FALSE(gm().isFillBarFilled);
}

struct ReleaseCase {
  std::string name;
  bool pressLate;      // press on the purse as the stranger is about to look
  bool releaseInPose;  // let go once the mother searches (else: while she is still on her way)
  bool caught;
  std::string momState;  // just after letting go
};

void PrintTo(const ReleaseCase& c, std::ostream* os) {
  *os << c.name;
}

class PurseRelease : public PurseLevel, public ::testing::WithParamInterface<ReleaseCase> {};

// Letting go decides: on the way she turns back; at the purse she is caught only while the stranger looks.
TEST_P(PurseRelease, LettingGoDecides) {
  const ReleaseCase& c = GetParam();
  if (c.pressLate) {
    // 3.1 seconds is shortly before the stranger looks, so the walk that starts now is still under
    // way when she does.
    ASSERT_TRUE(RunUntil([&] { return engine::Time::time() >= 3.1f; }, 5.0));
  }
  Press("Purse");
  if (c.releaseInPose) {
    // Being caught takes both: the mother at the purse and the stranger watching.
    ASSERT_TRUE(RunUntil([&] { return gm().canSearch && gm().isWatching; }, 8.0));
  } else {
    // purseStated holds while she is on her way. The late case also waits for the look, to show
    // that being watched does no harm there.
    ASSERT_TRUE(RunUntil([&] { return gm().purseStated && (!c.pressLate || gm().isWatching); }, 3.0));
  }
  Release();
  // The flag is set by a catch as well as by a full bar, so it means that the search is over and
  // not that it was won.
  EXPECT_EQ(gm().isFillBarFilled, c.caught);
  EXPECT_EQ(StateOf("Mother"), c.momState);
  if (!c.caught) {
    EXPECT_FALSE(gm().purseClick) << "the purse can be tapped again";
    // A second press has to start the walk again, which shows that the level really took the first
    // one back.
    Press("Purse");
    EXPECT_EQ(StateOf("Mother"), "WalkToPurse");
    return;
  }
  EXPECT_FALSE(Shown("Canvas/SearchBar"));
  EXPECT_EQ(StateOf("PurseGirl"), "Angry");
  // As with the win, two frames of the 3 seconds have passed in Release().
  EXPECT_NEAR(SecondsUntilShown("Canvas/FailedPage"), 3.0 - 2.0 / 60.0, 0.05);
  EXPECT_EQ(Played(eClipName::failed), 1);
  EXPECT_NEAR(SecondsUntilShown("Canvas/ContinueButton"), 3.0, 0.05);
  EXPECT_FALSE(Shown("WinEffect"));
  Tap("Canvas/ContinueButton");
  EXPECT_EQ(Active(), "StealSceneForDrum") << "the retry";
  EXPECT_FALSE(Shown("Canvas/FailedPage"));
  EXPECT_EQ(StaticData::GetLevel(), kPurseLevel);
  EXPECT_EQ(StaticData::GetLastScene(), "StealSceneForDrum");
}

INSTANTIATE_TEST_SUITE_P(Moments, PurseRelease,
                         ::testing::Values(ReleaseCase{"OnTheWay", false, false, false, "Idle"},
                                           ReleaseCase{"OnTheWayWhileSheLooks", true, false, false, "Idle"},
                                           ReleaseCase{"AtThePurseWhileSheLooks", false, true, true, "Caught"}),
                         [](const ::testing::TestParamInfo<ReleaseCase>& p) { return p.param.name; });

TEST_F(PurseLevel, LettingGoAtThePurseUnseenLeavesHerThereUntilSheWalksAway) {
  PressPurseUntilSearching();
  // Stops the stranger from looking, so the release cannot turn into a catch.
  gm().DisablePurseWomenAnim();
  Release();
  EXPECT_EQ(StateOf("Mother"), "SearchPose");
  EXPECT_TRUE(gm().canSearch) << "still at the purse: a look now would catch her";
  // purseClick stays set while she stands at the purse and clears when she leaves, with no further
  // input.
  ASSERT_TRUE(RunUntil([&] { return !gm().purseClick; }, 4.0));
  EXPECT_FALSE(gm().canSearch);
  EXPECT_FALSE(gm().isFillBarFilled);
}

// --- The drums ---

class DrumLevel : public ColliderSceneTest {
 protected:
  void SetUp() override {
    PlayAt(kChain, kDrumLevel);
    // Past the labels' gap from the start.
    engine.RunSeconds(0.3);
  }
  MiniGameDrum::GameManager& gm() { return *MiniGameDrum::GameManager::instance; }
  MiniGameDrum::NoteSpawner& lane(int i) { return *gm().noteSpawner[static_cast<size_t>(i)]; }
  // Puts a note of the lane `offset` units before its hit point, held still there.
  MiniGameDrum::NotesController& NoteAt(int laneIndex, int note, float offset) {
    auto& n = *lane(laneIndex).notes[static_cast<size_t>(note)];
    n.gameObject().SetActive(true);
    // A note without speed stays where it is put, so the distance at the tap is exactly the
    // offset.
    n.forwardSpeed = 0.0f;
    // Notes move down, so a positive offset is a note still to come and a negative one a note that
    // has passed.
    n.transform().SetPosition(lane(laneIndex).notePoint->transform().position() + engine::Vec3(0, offset, 0));
    return n;
  }
  int ActiveNotes(int laneIndex) {
    int n = 0;
    for (const auto& note : lane(laneIndex).notes) n += note->gameObject().activeSelf() ? 1 : 0;
    return n;
  }
  std::vector<std::string> Labels() {
    std::vector<std::string> out;
    // Only visible labels are listed, so an empty result means that none shows.
    for (const auto& f : gm().listTextFlyer)
      if (f->gameObject().activeSelf()) out.push_back(f->text->text());
    return out;
  }
  // No notes of their own: the spawner waits.
  void Quiet() {
    // Both lines are needed: this one drops a start that is still waiting, the next one undoes a
    // start that has happened.
    gm().CancelInvoke("StartGameWithDelay");
    gm().startGame = false;
  }
};

struct HitCase {
  std::string drum;  // the tapped half
  int lane;
};

void PrintTo(const HitCase& c, std::ostream* os) {
  *os << c.drum;
}

class DrumHalves : public DrumLevel, public ::testing::WithParamInterface<HitCase> {};

TEST_P(DrumHalves, EachHalfPlaysItsOwnLane) {
  Quiet();
  // Each lane gets a note right on its hit point, so a tap that reached a wrong lane would clear
  // that one too.
  for (int i = 0; i < 4; ++i) NoteAt(i, 0, 0.0f);
  Tap(GetParam().drum);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(ActiveNotes(i), i == GetParam().lane ? 0 : 1) << "lane " << i;
  EXPECT_EQ(Labels().size(), 1u);
  EXPECT_EQ(Haptic(HapticType::MediumImpact), 1u);
  engine.RunSeconds(0.2);
  // Cuts "YellowDrum/Right" down to "YellowDrum", since both halves belong to one animated drum.
  const std::string drum = GetParam().drum.substr(0, GetParam().drum.find('/'));
  EXPECT_EQ(StateOf(drum), "Hit") << "0.12 s after the hand";
}

INSTANTIATE_TEST_SUITE_P(Lanes, DrumHalves,
                         ::testing::Values(HitCase{"YellowDrum/Right", 0}, HitCase{"YellowDrum/Left", 1},
                                           HitCase{"WhiteDrum/Right", 2}, HitCase{"WhiteDrum/Left", 3}),
                         [](const ::testing::TestParamInfo<HitCase>& p) {
                           std::string n = p.param.drum;
                           // Test names may not hold a slash, so "YellowDrum/Right" becomes
                           // "YellowDrumRight".
                           n.erase(n.find('/'), 1);
                           return n;
                         });

TEST_F(DrumLevel, AnUnknownDrumTextDoesNothing) {
  Quiet();
  NoteAt(0, 0, 0.0f);
  gm().DrumHit("BlueDrumLeft");
  EXPECT_EQ(ActiveNotes(0), 1);
  // An unknown text is dropped before the buzz, unlike a tap on a real drum with no note near.
  EXPECT_EQ(Haptic(HapticType::MediumImpact), 0u);
}

TEST_F(DrumLevel, TheHitRadiusCountsAtItsEdgeAndNotBeyond) {
  Quiet();
  const float radius = lane(0).distToHit;
  // One note is half a unit inside the radius above the point, the other half a unit outside it
  // below, so both sides are measured.
  NoteAt(0, 0, radius - 0.5f);
  NoteAt(0, 1, -(radius + 0.5f));
  Tap("YellowDrum/Right");
  EXPECT_FALSE(lane(0).notes[0]->gameObject().activeSelf());
  EXPECT_TRUE(lane(0).notes[1]->gameObject().activeSelf());
}

TEST_F(DrumLevel, TwoNotesOfALaneGoWithOneTapButOnlyOneLabelShows) {
  Quiet();
  NoteAt(0, 0, 10.0f);
  NoteAt(0, 1, -10.0f);
  Tap("YellowDrum/Right");
  EXPECT_EQ(ActiveNotes(0), 0);
  EXPECT_EQ(Labels().size(), 1u) << "the second falls inside the label gap";
  int effects = 0;
  for (const auto& e : gm().notesEffect) effects += e->gameObject().activeSelf() ? 1 : 0;
  // The gap holds back the label only; each note still gets its own effect.
  EXPECT_EQ(effects, 2);
}

TEST_F(DrumLevel, ATapWithNothingInRangeBuzzesAndShowsNothing) {
  Quiet();
  Tap("WhiteDrum/Left");
  EXPECT_EQ(Haptic(HapticType::MediumImpact), 1u);
  EXPECT_TRUE(Labels().empty());
}

TEST_F(DrumLevel, AMissAndAPraiseWithinTheGapShowOneLabel) {
  Quiet();
  auto& missed = NoteAt(1, 0, 0.0f);
  // 400 units a second are about 6.7 in one frame, while the note is placed 1 unit short of
  // maxDistance, so the single frame below makes it a miss.
  missed.forwardSpeed = 400.0f;
  missed.transform().SetPosition(missed.startPoint->transform().position() +
                                 engine::Vec3(0, -(missed.maxDistance - 1.0f), 0));
  NoteAt(0, 0, 0.0f);
  engine.Frame();
  EXPECT_EQ(Labels(), std::vector<std::string>{"Miss!"});
  Tap("YellowDrum/Right");
  EXPECT_EQ(ActiveNotes(0), 0) << "hit all the same";
  EXPECT_EQ(Labels(), std::vector<std::string>{"Miss!"});
}

TEST_F(DrumLevel, AFullLaneSkipsItsSpawnWhileTheOrderGoesOn) {
  Quiet();
  gm().randomOrders = {0, 1};
  gm().randomCounter = 0;
  // Three notes fill the lane, and being held still they do not leave it while the test waits.
  for (int k = 0; k < 3; ++k) NoteAt(0, k, 300.0f);
  gm().lastRandomTime = engine::Time::time() + 100.0f;  // no quick repeat
  // Set last, so the spawner begins with the order, counter and full lane already in place.
  gm().startGame = true;
  // The counter goes to 1 although nothing could spawn: the turn of lane 0 is used up, not put
  // off.
  RunUntil([&] { return gm().randomCounter == 1; }, 3.0);
  EXPECT_EQ(ActiveNotes(0), 3);
  EXPECT_EQ(gm().randomCounter, 1);
  RunUntil([&] { return ActiveNotes(1) == 1; }, 3.0);
  EXPECT_EQ(ActiveNotes(1), 1) << "the next lane in the order spawns";
}

TEST_F(DrumLevel, FortySecondsAfterTheStartTheLevelIsWonAndItsContinueGoesOn) {
  ASSERT_TRUE(RunUntil([&] { return gm().isCompleted; }, 41.0));
  // Measured from gameStartTime, as SetUp has already run 0.3 seconds of the level.
  EXPECT_NEAR(engine::Time::time() - gm().gameStartTime, 40.0f, 0.05f);
  EXPECT_EQ(gm().musicDrum->volume(), 0.0f);
  EXPECT_EQ(Played(eClipName::confitee), 1);
  EXPECT_TRUE(Shown("FinishEffect"));
  EXPECT_NEAR(SecondsUntilShown("Canvas/ContinueButton"), 2.0, 0.05);
  Tap("Canvas/ContinueButton");
  ASSERT_TRUE(RunUntilScene("GiftMiniGame", 1.0));
  EXPECT_EQ(StaticData::GetLevel(), kDrumLevel + 1);
}

TEST_F(DrumLevel, AStartDelayOfFortySecondsEndsBeforeAnyNote) {
  // Without a name this drops all pending calls, the normal start among them, before the late one
  // is set.
  gm().CancelInvoke();
  gm().Invoke("StartGameWithDelay", 40.0f);
  ASSERT_TRUE(RunUntil([&] { return gm().isCompleted; }, 41.0));
  for (int i = 0; i < 4; ++i) EXPECT_EQ(ActiveNotes(i), 0);
  // The delayed start falls due about when the level ends; these seconds show that it brings no
  // notes afterwards.
  engine.RunSeconds(3.0);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(ActiveNotes(i), 0);
}

TEST_F(DrumLevel, TheRetryButtonReplaysTheLevel) {
  engine.RunSeconds(5.0);
  Tap("Canvas/RetryButton");
  EXPECT_EQ(Active(), "MiniGameDrum");
  // gm() now gives the reloaded level's object, where the start delay is running anew.
  EXPECT_FALSE(gm().startGame) << "a fresh level";
  EXPECT_EQ(StaticData::GetLevel(), kDrumLevel);
}

TEST_F(DrumLevel, LanesOutsideTheOrderAreSkippedWithAWarning) {
  Quiet();
  // There are lanes 0 to 3, so 7 has no spawner; the entry has to be passed over without an
  // out-of-range access.
  gm().randomOrders = {7};
  gm().randomCounter = 0;
  gm().startGame = true;
  engine.RunSeconds(1.0);
  bool warned = false;
  // The warning is looked for by level and by the list's name, so its exact wording may change.
  for (const auto& e : log.Entries())
    warned |= e.level == engine::LogLevel::Warning && e.text.find("noteSpawner") != std::string::npos;
  EXPECT_TRUE(warned);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(ActiveNotes(i), 0);
}

}  // namespace
}  // namespace storytest
