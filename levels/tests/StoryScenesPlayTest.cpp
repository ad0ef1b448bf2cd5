#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "levels/tests/StoryFixture.h"

namespace storytest {
namespace {

struct PlayCase {
  std::string scene;
  int step;          // levels the scene's advance moves on, as its play-through plays it here
  std::string next;  // the scene loaded after it; empty: the order's scene at the new level
  std::vector<std::pair<std::string, int>> saved = {};  // saved values the visit starts with
  bool skipsAStep = false;  // an optional step of the play-through does not apply to this visit
};

struct Case {
  PlayCase play;
  bool firstOfRun;  // the overlay shows, and the play-through answers it
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.play.scene << (c.firstOfRun ? " first of the run" : " later");
  for (const auto& [key, value] : c.play.saved) *os << " " << key << " " << value;
}

std::string NameOf(const Case& c) {
  std::string name = c.play.scene + (c.firstOfRun ? "_FirstOfRun" : "_Later");
  for (const auto& [key, value] : c.play.saved) name += "_" + key + std::to_string(value);
  return name;
}

// The scene at level 3 between stand-ins, so any advance shows where it went.
std::vector<std::string> OrderAround(const std::string& scene) {
  return {"MirrorScene", "MirrorScene", "Before", scene, "After", "AfterNext", "Later"};
}

// --- The template's contract, scene by scene ---

struct ContractCase {
  std::string scene;
  std::string firstShown;           // the first object the intro shows
  double after;                     // seconds from the intro's start until it shows
  bool storesOnTap;                 // the overlay's button stores the scene to resume too
  bool forcedOverlay;               // the overlay shows on every entry into the scene
  bool introBehindOverlay = false;  // the intro does not wait for the tap
};

void PrintTo(const ContractCase& c, std::ostream* os) {
  *os << c.scene;
}

class StoryContractTable : public StoryTest, public ::testing::WithParamInterface<ContractCase> {
 protected:
  void SetUp() override { UseOrder(OrderAround(GetParam().scene)); }
};

TEST_P(StoryContractTable, AColdStartOnTheSavedSceneWaitsForTheTap) {
  const ContractCase& c = GetParam();
  Saved(3, c.scene);
  Boot(c.scene);
  EXPECT_TRUE(StaticData::isStarted);
  ASSERT_TRUE(Shown("Canvas/TapToPlay"));
  engine.Frame();
  EXPECT_EQ(StaticData::GetLastScene(), c.scene);

  if (c.introBehindOverlay) {
    EXPECT_NEAR(SecondsUntilShown(c.firstShown), c.after, 0.1);
    EXPECT_TRUE(Shown("Canvas/TapToPlay"));
  } else {
    engine.RunSeconds(c.after + 1.0);
    EXPECT_FALSE(Shown(c.firstShown)) << "the intro waits for the tap";
  }
  StaticData::SetLastScene("Elsewhere");
  Tap("Canvas/TapToPlay");
  EXPECT_FALSE(Shown("Canvas/TapToPlay"));
  EXPECT_EQ(StaticData::GetLastScene(), c.storesOnTap ? c.scene : "Elsewhere");
  if (!c.introBehindOverlay) {
    EXPECT_NEAR(SecondsUntilShown(c.firstShown), c.after, 0.1);
  }
  EXPECT_EQ(Active(), c.scene);
}

TEST_P(StoryContractTable, ALaterSceneOfTheRunStoresItselfAndStartsAtOnce) {
  const ContractCase& c = GetParam();
  Saved(3, "Before");
  StaticData::isStarted = true;
  Boot(c.scene);
  engine.Frame();
  EXPECT_EQ(Active(), c.scene) << "no resume once the run has started";
  EXPECT_EQ(StaticData::GetLastScene(), c.scene);
  EXPECT_EQ(Shown("Canvas/TapToPlay") != nullptr, c.forcedOverlay);
  if (c.forcedOverlay) Tap("Canvas/TapToPlay");
  EXPECT_NEAR(SecondsUntilShown(c.firstShown), c.after, 0.1);
}

TEST_P(StoryContractTable, AColdStartOnAnotherSceneResumesTheSavedOne) {
  const ContractCase& c = GetParam();
  Saved(4, "After");
  Boot(c.scene);
  EXPECT_FALSE(Shown("Canvas/TapToPlay"));
  engine.Frame();
  EXPECT_EQ(Active(), "After");
  EXPECT_EQ(StaticData::GetLastScene(), "After") << "the scene never started";
}

const std::vector<ContractCase> kContract = {
    {"BoyFriendOrHusband", "Canvas/TalkingBubble1", 0.5, false, false},
    {"MomScene", "Canvas/TalkingBubble1", 0.35, true, false, true},
    {"WhoDoITell", "Canvas/TalkingBubble", 1.3, false, false},
    {"CrampsScene", "Canvas/TalkingBubble1", 1.5, true, false},
    {"WantIceCream", "Canvas/TalkingBubble1", 0.2, false, true},
    {"OrderFoodScene", "Canvas/TalkingBubble1", 0.2, false, true},
    {"ChatWithDad", "Canvas/UiButton1", 0.5, false, false},
    {"ComplimentScene", "Canvas/UiButton1", 0.5, false, false},
    {"MotherInLaw", "Canvas/TalkingBubble", 0.0, true, false},
    {"HugTheBaby", "Canvas/UIButtons1", 2.22, false, false},
    {"PrepareMilkScene", "Canvas/TalkingBubble", 1.3, false, false},
    {"IamBored", "Canvas/TalkingBubble1", 1.5, true, false},
    {"ButtonsAndGoAwayScene", "Canvas/TalkingBubble1", 0.0, true, false},
    {"SortTheShelf", "Canvas/TalkingBubble1", 0.5, true, false},
    {"SelfCare", "Canvas/TalkingBubble", 1.2, true, false},
    {"NieceNeedsAdvice", "Canvas/PhonePage", 3.0, true, false},
    {"PuppyAtDoor", "Canvas/VideoButton", 8.1, true, false},
    {"CPIVideo", "Canvas/PhoneUI", 0.55, true, false},  // 0.1 s before its first poll
};

INSTANTIATE_TEST_SUITE_P(Scenes, StoryContractTable, ::testing::ValuesIn(kContract),
                         [](const ::testing::TestParamInfo<ContractCase>& p) { return p.param.scene; });

// --- Each scene's play-through ---

class StoryScenePlayThrough : public StoryTest, public ::testing::WithParamInterface<Case> {};

// Each scene loads from its file and its own play-through plays it, through the input layer only, from
// its start to its advance, with every object, button and animator state it names in place.
TEST_P(StoryScenePlayThrough, PlaysFromItsStartToItsAdvance) {
  const auto& [play, firstOfRun] = GetParam();
  const auto order = OrderAround(play.scene);
  UseOrder(order);
  // A scene loaded by name rather than by the order stands in empty where it is not built yet.
  if (!play.next.empty() && !engine.HasScene(play.next))
    engine.RegisterScene(play.next, [](engine::Scene&) { return true; });
  const int level = 3;
  Saved(level, play.scene);
  for (const auto& [key, value] : play.saved) PlayerPrefs::SetInt(key, value);
  StaticData::isStarted = !firstOfRun;
  Boot(play.scene);
  Autoplay(play.scene);

  ASSERT_TRUE(RunUntil([&] { return engine.loadPending() || Active() != play.scene; }, 90.0)) << log.Joined();
  engine.Frame();
  EXPECT_EQ(Active(), play.next.empty() ? order[static_cast<size_t>(level + play.step)] : play.next);
  EXPECT_EQ(StaticData::GetLevel(), level + play.step);
  for (const auto& e : log.Entries()) {
    if (e.level == engine::LogLevel::Info) continue;
    // The overlay's tap is optional: where it does not show the script gives up on it.
    if (e.text.find("[INPUT]") != std::string::npos && (!firstOfRun || play.skipsAStep)) continue;
    ADD_FAILURE() << e.text;
  }
}

const std::vector<PlayCase> kScenes = {
    // No rewarded ad here: the bonus row's popup is closed and "no thanks" skips the bonus scene.
    {"BoyFriendOrHusband", 2, ""},
    {"MomScene", 1, ""},
    {"WhoDoITell", 1, ""},
    {"CrampsScene", 1, ""},
    {"WantIceCream", 1, ""},
    {"WantIceCream", 1, "", {{"IceCreamCounter", 1}}},
    {"OrderFoodScene", 1, ""},
    {"ChatWithDad", 1, ""},
    {"ComplimentScene", 1, ""},
    // Without an ad the chat's popup is closed and "busy" ends it; with one the answer row would.
    {"NieceNeedsAdvice", 1, "", {}, true},
    // Without an ad the puppy is given away; "no thanks" to the cake moves two levels on.
    {"PuppyAtDoor", 1, ""},
    {"PuppyAtDoor", 1, "", {{"PuppySceneLoadCount", 1}}},
    {"SmashCake", 2, "", {}, true},
    {"CPIVideo", 1, ""},
};

std::vector<Case> Cases() {
  std::vector<Case> out;
  for (const auto& s : kScenes)
    for (bool first : {true, false}) out.push_back({s, first});
  return out;
}

INSTANTIATE_TEST_SUITE_P(Scenes, StoryScenePlayThrough, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& p) { return NameOf(p.param); });

}  // namespace
}  // namespace storytest
