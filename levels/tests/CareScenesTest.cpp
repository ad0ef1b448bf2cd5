#include <string>
#include <vector>

#include "levels/tests/StoryFixture.h"

namespace storytest {
namespace {

const std::vector<std::string> kOrder = {"MirrorScene", "MirrorScene", "CrampsScene", "After", "AfterNext", "Later"};

class CareScenes : public StoryTest {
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

// --- CrampsScene ---

// Notes whether its object was still shown when its scene went.
struct ActiveAtDestroy : engine::Component {
  void OnDestroy() override { *out = gameObject().activeSelf(); }
  bool* out = nullptr;
};

struct CrampsCase {
  const char* name;
  bool secondQuestion;
};

TEST_F(CareScenes, CrampsEndWithTheWalkAfterOneOrTwoQuestions) {
  for (const CrampsCase c : {CrampsCase{"first answer", false}, CrampsCase{"second answer", true}}) {
    SCOPED_TRACE(c.name);
    Enter("CrampsScene");
    engine.RunFrames(2);
    EXPECT_EQ(StateOf("Partner"), "Surprise");
    EXPECT_EQ(StateOf("Mother/Face"), "Surprise");
    EXPECT_NEAR(SecondsUntilShown("Canvas/TalkingBubble1"), 1.5, 0.06);
    EXPECT_NEAR(SecondsUntilShown("Canvas/UIButtons1"), 1.0, 0.05);
    Tap(c.secondQuestion ? "Canvas/UIButtons1/Answer2" : "Canvas/UIButtons1/Answer1");
    EXPECT_FALSE(Shown("Canvas/TalkingBubble1"));
    if (c.secondQuestion) {
      EXPECT_EQ(StateOf("Mother"), "Pain");
      EXPECT_EQ(StateOf("Mother/Face"), "Sad");
      EXPECT_NEAR(SecondsUntilShown("Canvas/TalkingBubble2"), 1.5, 0.05);
      EXPECT_NEAR(SecondsUntilShown("Canvas/UIButtons2"), 1.0, 0.05);
      Tap("Canvas/UIButtons2/Answer2");
      EXPECT_FALSE(Shown("Canvas/TalkingBubble2"));
    }
    EXPECT_EQ(StateOf("Mother"), "Walking");
    EXPECT_EQ(StateOf("Partner"), "Walking");
    EXPECT_NEAR(SecondsUntilShown("FinishEffect"), 0.5, 0.05);
    EXPECT_NEAR(SecondsUntilShown("Canvas/ContinueButton"), 1.0, 0.05);
    bool shownAtUnload = true;
    Shown("FinishEffect")->AddComponent<ActiveAtDestroy>().out = &shownAtUnload;
    ASSERT_TRUE(RunUntilScene("After", 1.1));
    EXPECT_FALSE(shownAtUnload) << "the confetti hides just before the next scene";
    EXPECT_EQ(StaticData::GetLevel(), 3);
  }
}

}  // namespace
}  // namespace storytest
