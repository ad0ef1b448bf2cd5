/*
 * Runs one set of checks over a table of baby scenes, so a scene joins by adding a row. The first
 * group boots a scene under different saved states and checks the overlay, the resume and the
 * stored scene name. A visitor passed to the controller's Bind then collects references with no
 * target. The second group follows a table of answers, tapping its way to the next scene or to a
 * closing page, and fails on log entries above the Info level. Saved state and isStarted have to
 * be set before Boot, because the scene acts on them as it loads.
 */
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "levels/tests/StoryFixture.h"

namespace storytest {
namespace {

// The contract every scene of the baby's first year keeps: resume, overlay, storing the scene to resume and
// starting, and each answer's advance.
struct Scene {
  std::string name;
  std::string intro;  // the first thing the start sequence shows
};

void PrintTo(const Scene& s, std::ostream* os) {
  *os << s.name;
}

const std::vector<Scene> kScenes = {
    {"ColorWithBabyScene", "Canvas/TalkingBubbles1"},
    {"DrawWithBaby", "Canvas/TalkingBubbles1"},
    {"BabyDrewOnTheWall", "Canvas/TalkingBubbles1"},
    {"PlayPuzzleWithBaby", "Canvas/TalkingBubbles1"},
    {"BabyFirstWord", "Canvas/Instructions"},
    {"FindDifference", "Canvas/TalkingBubbles1"},
    {"BabyWantsToys", "Canvas/TalkingBubbles1"},
    {"BabyIsLonely", "Canvas/TalkingBubbles1"},
    {"BabyLooksSad", "Canvas/TalkingBubbles1"},
    {"BabyIsLonely2", "Canvas/TalkingBubble1"},
    {"FeedTheBaby", "Canvas/TalkingBubble1"},
    {"ChangeDiaper", "Canvas/UIButton1"},
    {"CommonSittingScene", "Canvas/TalkingBubble1"},
    {"BirthScene", "Canvas/TalkingBubble1"},
    {"BabyName", "Canvas/TalkingBubble1"},
    {"TeachTheBaby", "Canvas/TalkingBubble1"},
    {"BabyGrows", "Canvas/AYear"},
};

// Puts the scene under test at level 2, with After at 3 and AfterNext at 4. The scene that gets
// loaded therefore shows how far an advance went.
class BabySceneContract : public StoryTest, public ::testing::WithParamInterface<Scene> {
 protected:
  void SetUp() override { UseOrder({"MirrorScene", "MirrorScene", GetParam().name, "After", "AfterNext"}); }
};

TEST_P(BabySceneContract, ColdStartOnTheSavedSceneWaitsForTheTap) {
  const Scene& s = GetParam();
  Saved(2, s.name);
  Boot(s.name);
  EXPECT_TRUE(StaticData::isStarted);
  ASSERT_TRUE(Shown("Canvas/TapToPlay"));
  // Idles for four seconds to show that time alone does not start the intro, which then has five
  // seconds to appear after the tap.
  engine.RunSeconds(4.0);
  EXPECT_FALSE(Shown(s.intro)) << "the intro waits for the tap";
  Tap("Canvas/TapToPlay");
  EXPECT_FALSE(Shown("Canvas/TapToPlay"));
  EXPECT_TRUE(RunUntilShown(s.intro, 5.0));
  EXPECT_EQ(StaticData::GetLastScene(), s.name);
}

TEST_P(BabySceneContract, ColdStartOnAnotherSavedSceneResumesThatOne) {
  const Scene& s = GetParam();
  Saved(3, "After");
  Boot(s.name);
  EXPECT_FALSE(Shown("Canvas/TapToPlay"));
  // The check on load asks for the saved scene, and the switch has happened once this frame has
  // run.
  engine.Frame();
  EXPECT_EQ(Active(), "After");
  EXPECT_EQ(StaticData::GetLastScene(), "After");
}

TEST_P(BabySceneContract, ALaterSceneOfTheRunStoresItselfAndStartsAtOnce) {
  const Scene& s = GetParam();
  // Stores a different scene name on purpose: the later check on the last scene can then pass only
  // if the booted scene wrote its own name.
  Saved(2, "MirrorScene");
  StaticData::isStarted = true;
  Boot(s.name);
  EXPECT_FALSE(Shown("Canvas/TapToPlay"));
  engine.Frame();
  EXPECT_EQ(StaticData::GetLastScene(), s.name);
  EXPECT_TRUE(RunUntilShown(s.intro, 5.0));
}

// Lists the controller's references that point at nothing.
class EmptyReferences final : public engine::Fields {
 public:
  std::vector<std::string> names;
  void Value(std::string_view, bool&) override {}
  void Value(std::string_view, int&) override {}
  void Value(std::string_view, int64_t&) override {}
  void Value(std::string_view, float&) override {}
  void Value(std::string_view, double&) override {}
  void Value(std::string_view, std::string&) override {}
  void Value(std::string_view, engine::Vec2&) override {}
  void Value(std::string_view, engine::Vec3&) override {}
  void Value(std::string_view, engine::Vec4&) override {}
  void Value(std::string_view, engine::Quat&) override {}
  void Value(std::string_view, engine::Color&) override {}
  void Enum(std::string_view, int&, std::span<const std::string_view>) override {}
  void Reference(std::string_view name, engine::RefSlot& slot) override {
    if (!slot.Target()) names.push_back(Named(name));
  }
  void AssetReference(std::string_view name, engine::AssetSlot& slot) override {
    if (!slot.Target()) names.push_back(Named(name));
  }
  bool BeginObject(std::string_view) override { return false; }
  void EndObject() override {}
  // Remembers the list's name because its elements arrive without one. The size argument is left
  // as it is, so the controller's own list is walked at its present length.
  bool BeginList(std::string_view name, size_t&) override {
    _list = std::string(name);
    return true;
  }
  void BeginElement(size_t index) override { _element = static_cast<int>(index); }
  void EndElement() override { _element = -1; }
  void EndList() override { _list.clear(); }
  bool IsReading() const override { return false; }

 private:
  // Builds a readable name for a list element: the third empty entry of pointsToGo is reported as
  // "pointsToGo[2]", while a plain field keeps its own name.
  std::string Named(std::string_view name) const {
    return name.empty() ? _list + "[" + std::to_string(_element) + "]" : std::string(name);
  }
  std::string _list;
  int _element = -1;
};

TEST_P(BabySceneContract, TheSceneHoldsEveryObjectItsControllerNames) {
  Saved(2, GetParam().name);
  StaticData::isStarted = true;
  Boot(GetParam().name);
  engine::GameObject* holder = Shown("GameManager");
  ASSERT_TRUE(holder);
  int controllers = 0;
  for (const auto& component : holder->components()) {
    // The object's Transform is a component too; skipping it leaves the controllers, and the count
    // after the loop must come to exactly one.
    if (dynamic_cast<engine::Transform*>(component.get())) continue;
    EmptyReferences empty;
    component->Bind(empty);
    EXPECT_TRUE(empty.names.empty()) << ::testing::PrintToString(empty.names);
    ++controllers;
  }
  EXPECT_EQ(controllers, 1);
}

INSTANTIATE_TEST_SUITE_P(BabyScenes, BabySceneContract, ::testing::ValuesIn(kScenes),
                         [](const ::testing::TestParamInfo<Scene>& p) { return p.param.name; });

// Each answer of each scene, tapped as a player would, and where it leads.
struct Answer {
  std::string scene;
  std::vector<std::string> taps;  // in order, each as soon as it shows
  int step;                       // levels the advance moves on by; 0: the scene ends on `page`
  std::string page = {};
};

void PrintTo(const Answer& a, std::ostream* os) {
  *os << a.scene << " " << a.taps.back();
}

// An answer that leads to a second question needs both taps in its row, as CommonSittingScene
// shows. The rows with step 0 name the page that takes over from the controller.
const std::vector<Answer> kAnswers = {
    {"ColorWithBabyScene", {"Canvas/UIButtons1/Answer1"}, 1},
    {"ColorWithBabyScene", {"Canvas/UIButtons1/Answer2"}, 2},
    {"DrawWithBaby", {"Canvas/UIButtons1/Answer1"}, 1},
    {"DrawWithBaby", {"Canvas/UIButtons1/Answer2"}, 2},
    {"BabyDrewOnTheWall", {"Canvas/UIButtons1/Answer1"}, 1},
    {"BabyDrewOnTheWall", {"Canvas/UIButtons1/Answer2"}, 2},
    {"PlayPuzzleWithBaby", {"Canvas/UIButtons1/Answer1"}, 1},
    {"PlayPuzzleWithBaby", {"Canvas/UIButtons1/Answer2"}, 2},
    {"BabyFirstWord", {"Canvas/UIButtons1/Answer1"}, 1},
    {"BabyFirstWord", {"Canvas/UIButtons1/Answer2"}, 1},
    {"FindDifference", {"Canvas/UIButtons1/Answer1"}, 1},
    {"FindDifference", {"Canvas/UIButtons1/Answer2"}, 1},
    {"BabyWantsToys", {"Canvas/UIButtons1/Answer1"}, 1},
    {"BabyWantsToys", {"Canvas/UIButtons1/Answer2"}, 1},
    {"BabyIsLonely", {"Canvas/UIButtons1/Answer1"}, 1},
    {"BabyIsLonely", {"Canvas/UIButtons1/Answer2"}, 1},
    {"BabyLooksSad", {"Canvas/UIButtons1/Answer1"}, 1},
    {"BabyLooksSad", {"Canvas/UIButtons1/Answer2"}, 1},
    {"BabyIsLonely2", {"Canvas/UIButtons1/Answer1"}, 1},
    {"BabyIsLonely2", {"Canvas/UIButtons1/Answer2"}, 1},
    {"FeedTheBaby", {"Canvas/UIButton1/Answer1"}, 1},
    {"FeedTheBaby", {"Canvas/UIButton1/Answer2"}, 1},
    {"ChangeDiaper", {"Canvas/UIButton1/Answer1"}, 0, "Canvas/WeeklyPage"},
    {"ChangeDiaper", {"Canvas/UIButton1/Answer2"}, 0, "Canvas/WeeklyPage"},
    {"CommonSittingScene", {"Canvas/UIButtons1/Answer1"}, 1},
    {"CommonSittingScene", {"Canvas/UIButtons1/Answer2", "Canvas/UIButtons2/Answer1"}, 1},
    {"CommonSittingScene", {"Canvas/UIButtons1/Answer2", "Canvas/UIButtons2/Answer2"}, 1},
    {"BirthScene", {"Canvas/UIButton1/Answer1"}, 0, "Canvas/WeekCompletedPage"},
    {"BirthScene", {"Canvas/UIButton1/Answer2"}, 0, "Canvas/WeekCompletedPage"},
    {"BabyName", {"Canvas/UIButton1/Answer2"}, 1},
};

class BabySceneAnswer : public StoryTest, public ::testing::WithParamInterface<Answer> {};

TEST_P(BabySceneAnswer, LeadsToItsAdvance) {
  const Answer& a = GetParam();
  UseOrder({"MirrorScene", "MirrorScene", a.scene, "After", "AfterNext"});
  Saved(2, a.scene);
  StaticData::isStarted = true;
  Boot(a.scene);
  for (const auto& path : a.taps) {
    ASSERT_TRUE(RunUntilShown(path, 40.0)) << path;
    Tap(path);
  }
  if (a.step == 0) {
    ASSERT_TRUE(RunUntilShown(a.page, 40.0));
    // Nobody taps the page during these ten seconds, so a controller that also advanced by itself
    // would be caught by the scene and level checks.
    engine.RunSeconds(10.0);
    EXPECT_EQ(Active(), a.scene) << "the page moves on, not the scene";
    EXPECT_EQ(StaticData::GetLevel(), 2);
  } else {
    // From level 2, a step of 1 ends in After at level 3 and a step of 2 in AfterNext at level 4.
    ASSERT_TRUE(RunUntilScene(a.step == 1 ? "After" : "AfterNext", 40.0));
    EXPECT_EQ(StaticData::GetLevel(), 2 + a.step);
  }
  // Every animator answers what this branch sets.
  for (const auto& e : log.Entries())
    if (e.level != engine::LogLevel::Info) ADD_FAILURE() << e.text;
}

INSTANTIATE_TEST_SUITE_P(BabyScenes, BabySceneAnswer, ::testing::ValuesIn(kAnswers),
                         [](const ::testing::TestParamInfo<Answer>& p) {
                           // Test names must be unique and may not contain slashes. The text from
                           // the first slash of the last tap is appended, with underscores, giving
                           // "DrawWithBaby_UIButtons1_Answer2". Two rows of a scene that end on
                           // the same tap would collide.
                           std::string name = p.param.scene;
                           for (char c : p.param.taps.back().substr(p.param.taps.back().find('/')))
                             name += c == '/' ? '_' : c;
                           return name;
                         });

}  // namespace
}  // namespace storytest
