/*
 * Plays small tap puzzles through scripted taps and checks their state and how often they report
 * success. Each fixture builds its objects in code and connects onSuccess, where the puzzle has
 * one, to a shared counter. Objects are mostly kept inactive until their fields are set, so that a
 * component starts with its final values. After that a test alternates taps or moves with running
 * the engine, because animations, slides and trigger contacts need frames to take effect.
 */
#include <memory>
#include <string>
#include <vector>

#include "kit/FindDifferencesController.h"
#include "kit/MiniGameSelection.h"
#include "kit/OrganizeItem.h"
#include "kit/PairHiddenImageController.h"
#include "kit/tests/KitFixture.h"
#include "platform/anim/AnimatorController.h"
#include "platform/engine/Log.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SpriteRenderer.h"

namespace {

using namespace engine;

// Base for the puzzles below: a tap helper and a success counter.
class TapPuzzles : public kittest::KitScene {
 protected:
  // Takes scene coordinates, which Screen converts for the script. Play runs the scripted tap
  // before the call returns, so a test can check the result on the next line.
  void Tap(float x, float y) {
    script->Tap(Screen(x, y)).Wait(1);
    Play();
  }
  // Raised by the onSuccess listeners. They capture this, so the count belongs to one test's
  // fixture and starts at 0.
  int successes = 0;
};

// Two pictures 4 units apart on one surface; a cup spot on the first picture and a ball spot
// placed on the second, which the layout moves onto the first.
class Differences : public TapPuzzles {
 protected:
  // The surface stays inactive while the controller's fields are filled in; activating it and
  // running one frame lets the layout happen before the test body starts.
  Differences() {
    auto& pictures = Box("Pictures", {0, 0, 0}, {8, 4, 0.1f});
    auto& o = pictures.gameObject();
    o.SetActive(false);
    auto& left = Object("Left", {2, 0, 0}, &o);
    auto& right = Object("Right", {-1, 0, 0}, &o);
    // Deliberately neither the scale nor, at x = -1, the mirrored place of the first picture, so
    // the layout has something to correct.
    right.transform().SetLocalScale({3, 3, 3});
    // Created without the surface as parent, which lets a test tell this template from the markers
    // that appear under the surface.
    miss = &Object("Miss", {0, 3, 0});
    // The z of 0.2 is there to be flattened: the layout test expects 0.
    cup = &Object("Cup", {2.5f, 0.5f, 0.2f}, &o);
    ball = &Object("Ball", {-1.5f, -0.5f, 0}, &o);
    game = &o.AddComponent<kivo::FindDifferencesController>();
    game->surface = &pictures;
    game->firstSprite = &left;
    game->secondSprite = &right;
    game->miss = miss;
    game->hitAreaSize = 0.3f;
    game->onSuccess.AddListener([this] { ++successes; });
    o.SetActive(true);
    engine.Frame();
  }
  GameObject* miss = nullptr;
  GameObject* cup = nullptr;
  GameObject* ball = nullptr;
  kivo::FindDifferencesController* game = nullptr;
};

TEST_F(Differences, TheLayoutMirrorsThePicturesAndEverySpotAndHidesThem) {
  // The first picture is at x = 2 and the second ends at -2, so the distance is 2 - (-2) = 4.
  EXPECT_EQ(game->Distance(), Vec3(4, 0, 0));
  EXPECT_EQ(game->secondSprite->transform().localPosition(), Vec3(-2, 0, 0));
  EXPECT_EQ(game->secondSprite->transform().localScale(), Vec3(1, 1, 1));
  EXPECT_EQ(cup->transform().localPosition(), Vec3(2.5f, 0.5f, 0));
  // The ball was placed on the second picture at x = -1.5; adding the distance of 4 gives 2.5 on
  // the first. y is unchanged.
  EXPECT_EQ(ball->transform().localPosition(), Vec3(2.5f, -0.5f, 0));
  ASSERT_EQ(ball->children().size(), 1u);
  EXPECT_EQ(ball->children()[0]->name(), "i");
  // The ball's child marks the spot on the other picture: 2.5 - 4 = -1.5, where the ball was first
  // placed. This is a world position, hence the small tolerance for transform arithmetic.
  EXPECT_NEAR(glm::distance(ball->children()[0]->transform().position(), Vec3(-1.5f, -0.5f, 0)), 0.0f, 1e-5f);
  EXPECT_EQ(cup->GetComponent<SpriteRenderer>()->sortingOrder(), 1);
  EXPECT_FALSE(cup->activeSelf() || ball->activeSelf() || miss->activeSelf());
  EXPECT_EQ(game->Indicators().size(), 2u);
}

TEST_F(Differences, ATapOnEitherPictureFindsTheSpotAndAMissLeavesAMarker) {
  // The mirror is at (2.5 - 4, 0.5), so this tap is 0.1 off in y and within the hit area of 0.3.
  Tap(-1.5f, 0.6f);  // the cup's mirror on the second picture
  EXPECT_TRUE(cup->activeSelf());
  EXPECT_EQ(successes, 0);
  // Far from both spots but still on the surface, which reaches up to y = 2.
  Tap(0, 1.5f);
  auto& children = engine.Find("Pictures")->children();
  // The newest child is last, so back() is the marker just left.
  ASSERT_EQ(children.back()->name(), "Miss");
  EXPECT_TRUE(children.back()->activeSelf());
  EXPECT_NEAR(glm::distance(children.back()->transform().localPosition(), Vec3(0, 1.5f, 0)), 0.0f, 1e-4f);
  // The template stays hidden; what appeared is a separate object of the same name.
  EXPECT_FALSE(miss->activeSelf());
  // Off by 0.1 in both x and y from the ball, about 0.14 in all. It is the last open spot, so
  // success follows.
  Tap(2.6f, -0.6f);
  EXPECT_EQ(successes, 1);
  Tap(2.5f, 0.5f);  // found already: the success comes again
  EXPECT_EQ(successes, 2);
  Tap(0, 1.5f);  // near the earlier miss marker: still a miss, never a spot
  EXPECT_EQ(successes, 2);
  // The count was 2 after the layout, and the two misses added one each.
  EXPECT_EQ(game->Indicators().size(), 4u) << "the markers are children, the spots are not more";
}

// Cards that open on "Open" and show their result for 0.5 s before they rest again (a match stays).
class Memory : public TapPuzzles {
 protected:
  // Builds the card's state machine: Idle goes to Open, and Open to Success, Fail or back to Idle.
  // Success has no way out, so a matched card stays there.
  static std::shared_ptr<AnimatorController> CardAnimator() {
    using P = AnimatorController::ParameterType;
    auto c = std::make_shared<AnimatorController>();
    for (const char* trigger : {"Open", "Close", "Success", "Fail"}) c->parameters.push_back({trigger, P::Trigger});
    AnimatorController::Layer layer;
    layer.defaultState = "Idle";
    // The reference points into the vector and may dangle after the next push_back, so each one is
    // used within its own statement.
    auto state = [&](const char* name) -> AnimatorController::State& {
      layer.states.push_back({});
      layer.states.back().name = name;
      layer.states.back().length = 0.5f;
      return layer.states.back();
    };
    auto on = [](const char* to, const char* trigger) {
      AnimatorController::Transition t;
      t.to = to;
      t.conditions.push_back({trigger});
      return t;
    };
    state("Idle").transitions = {on("Open", "Open")};
    state("Open").transitions = {on("Success", "Success"), on("Fail", "Fail"), on("Idle", "Close")};
    state("Success");
    AnimatorController::Transition back;
    back.to = "Idle";
    // With an exit time and no condition, Fail returns to Idle by itself, without a trigger.
    back.hasExitTime = true;
    state("Fail").transitions = {back};
    // The layer is copied into the controller here, so its states have to be complete by now.
    c->layers.push_back(layer);
    c->Resolve();
    return c;
  }
  // Lays out one card per value under an inactive table and activates it last, so the controller
  // finds the cards, values and animators in place.
  void Deal(std::vector<int> values) {
    auto& table = Object("Table", {0, 0, 0});
    table.SetActive(false);
    auto controller = CardAnimator();
    for (size_t i = 0; i < values.size(); ++i) {
      // Centres are 2 apart from x = -3: card 0 at -3, card 3 at 3. A width of 1.5 leaves gaps of
      // 0.5, so a tap at a centre hits one card.
      auto& card = Box("Card" + std::to_string(i), {2.0f * i - 3, 0, 0}, {1.5f, 2, 0.1f}, &table);
      card.gameObject().AddComponent<Animator>().SetRuntimeAnimatorController(controller);
      card.gameObject().AddComponent<kivo::PairHiddenImageCard>().value = values[i];
    }
    hint = &Object("Hint", {0, 0, 0});
    win = &Object("Win", {0, 0, 0}).AddComponent<ParticleSystem>();
    // Without play-on-awake, activating the object alone would not start the particles, so
    // isPlaying() later shows that the win really played them.
    win->SetPlayOnAwake(false);
    win->gameObject().SetActive(false);
    game = &table.AddComponent<kivo::PairHiddenImageController>();
    game->cardParent = &table;
    game->tapToTurn = hint;
    game->winParticle = win;
    table.SetActive(true);
    engine.Frame();
  }
  std::string State(int card) {
    return engine.Find("Card" + std::to_string(card))->GetComponent<Animator>()->GetCurrentStateName();
  }
  // Has to match the card positions in Deal.
  float X(int card) const { return 2.0f * card - 3; }
  GameObject* hint = nullptr;
  ParticleSystem* win = nullptr;
  kivo::PairHiddenImageController* game = nullptr;
};

TEST_F(Memory, TwoDifferentCardsTurnBackAndAThirdWaitsUntilBothHaveClosed) {
  Deal({1, 2, 1, 2});
  EXPECT_EQ(game->_targetMatchCount, 2);
  Tap(X(0), 0);
  EXPECT_FALSE(hint->activeSelf());
  Tap(X(1), 0);
  // Card 2 would match card 0, so if this tap counted, the count or the card's state would change.
  Tap(X(2), 0);
  EXPECT_EQ(game->openCardCount, 2);
  EXPECT_EQ(State(2), "Idle") << "ignored while two are open";
  engine.RunSeconds(1.0);
  EXPECT_EQ(State(0), "Fail");
  // The open count and the animation are waited for separately, as the count may reach 0 before
  // the card is back in Idle and can be tapped.
  EXPECT_TRUE(engine.RunUntil([&] { return game->openCardCount == 0; }, 60));
  EXPECT_TRUE(engine.RunUntil([&] { return State(0) == "Idle"; }, 60));
  Tap(X(2), 0);
  EXPECT_EQ(State(2), "Open");
}

TEST_F(Memory, TheSameCardTwiceIsNoPairAndMatchingEveryPairWins) {
  Deal({1, 2, 1, 2, 7});
  // Integer division: 5 / 2 = 2 pairs, and the card with value 7 has no partner.
  EXPECT_EQ(game->_targetMatchCount, 2) << "five cards";
  Tap(X(0), 0);
  engine.RunFrames(2);
  // Forcing Idle removes the animation's own block on a second tap, so the check that follows
  // depends on the controller recognising the same card.
  game->_firstCard->_animator->Play("Idle");  // even if its animation let it be tapped again
  Tap(X(0), 0);
  EXPECT_EQ(game->openCardCount, 1);
  Tap(X(2), 0);
  engine.RunSeconds(1.5);
  EXPECT_EQ(State(2), "Success");
  // A match frees both places just as a mismatch does, so the next pair can be opened.
  EXPECT_EQ(game->openCardCount, 0);
  // Cards 1 and 3 both hold 2. This second match reaches the target and sets off the win.
  Tap(X(1), 0);
  Tap(X(3), 0);
  engine.RunSeconds(1.1);
  EXPECT_EQ(game->_matchCount, 2);
  EXPECT_TRUE(win->gameObject().activeSelf());
  EXPECT_TRUE(win->isPlaying());
}

// Three untidied items, one of them behind another, and one that starts tidy.
TEST_F(TapPuzzles, TidyingTheLastItemTellsEveryItem) {
  // Angles and listener are set before activation, because an item whose target equals its present
  // rotation counts as tidy from the start.
  auto item = [&](const std::string& name, Vec3 at, Vec3 euler) -> kivo::OrganizeItem& {
    auto& o = Box(name, at, {1, 1, 1}).gameObject();
    o.SetActive(false);
    auto& tidy = o.AddComponent<kivo::OrganizeItem>();
    tidy.localEulerAngles = euler;
    tidy.onSuccess.AddListener([this] { ++successes; });
    o.SetActive(true);
    return tidy;
  };
  auto& book = item("Book", {-2, 0, 0}, {0, 0, 90});
  auto& front = item("Front", {2, 0, 0}, {0, 0, 90});
  auto& back = item("Back", {2, 0, 3}, {0, 0, 45});
  auto& vase = item("Vase", {0, 3, 0}, {0, 0, 0});
  EXPECT_TRUE(vase.organized);
  // Book, Front and Back; Vase already has its target rotation of 0 and is not listed.
  EXPECT_EQ(kivo::OrganizeItem::UnorganizedItems().size(), 3u);
  EXPECT_TRUE(book.collider->isTrigger());
  Tap(-2, 0);
  EXPECT_EQ(successes, 0);
  // Front and Back share x and y and differ only in depth, z = 0 and z = 3, so one tap has to
  // reach past the first collider.
  Tap(2, 0);  // one press over both
  EXPECT_TRUE(front.organized && back.organized);
  // Four items with one listener each, including Vase, which was never tapped.
  EXPECT_EQ(successes, 4) << "raised on every item";
  engine.RunSeconds(1.0);
  // The item turns over time, hence the second of running and the tolerance of 0.1 degrees.
  EXPECT_NEAR(book.transform().localEulerAngles().z, 90.0f, 0.1f);
}

// Success comes from tidying the last item, so a set with nothing to tidy stays silent even when
// tapped.
TEST_F(TapPuzzles, ItemsThatAllStartTidyNeverSucceed) {
  auto& o = Box("Vase", {0, 0, 0}, {1, 1, 1}).gameObject();
  auto& tidy = o.AddComponent<kivo::OrganizeItem>();
  tidy.onSuccess.AddListener([this] { ++successes; });
  Tap(0, 0);
  EXPECT_EQ(successes, 0);
}

TEST_F(TapPuzzles, APinWithoutATargetSlidesThreeUnitsBack) {
  auto& o = Box("Pin", {1, 0, 0}, {0.5f, 0.5f, 2});
  // A turn of 90 degrees about y points the pin's forward axis along +x, so three units back is 1
  // - 3 = -2 in x.
  o.transform().SetRotation(math::Euler({0, 90, 0}));
  auto& pin = o.gameObject().AddComponent<kivo::PinController>();
  pin.collider = &o;
  engine.Frame();
  Tap(1, 0);
  engine.RunSeconds(2.0);
  EXPECT_NEAR(glm::distance(o.transform().position(), Vec3(-2, 0, 0)), 0.0f, 1e-3f);
}

TEST_F(TapPuzzles, ABinSucceedsOnEveryItemThatEntersWhileFull) {
  auto& bin = Box("Bin", {0, 0, 0}, {2, 2, 2});
  bin.SetIsTrigger(true);
  auto& counter = bin.gameObject().AddComponent<kivo::BinController>();
  counter.itemCount = 2;
  // Only bit 8 is set, so items on layer 8 count and the leaf on layer 0 does not.
  counter.itemLayerMask = 1 << 8;
  counter.onSuccess.AddListener([this] { ++successes; });
  // Items wait at x = 10, well outside the bin, whose edge is at x = 1.
  auto item = [&](const std::string& name, int layer) -> GameObject& {
    auto& o = Box(name, {10, 0, 0}, {0.5f, 0.5f, 0.5f}).gameObject();
    o.SetLayer(layer);
    return o;
  };
  auto& toy = item("Toy", 8);
  auto& ball = item("Ball", 8);
  auto& shoe = item("Shoe", 8);
  auto& leaf = item("Leaf", 0);
  // Moving alone reports nothing; the frames after it let the trigger notice the entry or exit.
  auto into = [&](GameObject& o, float x) {
    o.transform().SetPosition({x, 0, 0});
    engine.RunFrames(2);
  };
  into(leaf, 0);
  into(toy, 0);
  // One counted item of two. Had the leaf counted, the toy would have filled the bin.
  EXPECT_EQ(successes, 0);
  into(ball, 0);
  EXPECT_EQ(successes, 1);
  into(shoe, 0);
  EXPECT_EQ(successes, 2);
  into(ball, 10);
  into(ball, 0);
  // Leaving takes the count from 3 to 2 without a success, and coming back makes it 3 again and
  // raises one. A success on leaving would have given 4.
  EXPECT_EQ(successes, 3);
}

TEST_F(TapPuzzles, AMiniGameOutsideTheListLoadsNothing) {
  engine.RegisterScene("BuyToys", [](Scene&) { return true; });
  auto& menu = GameObject::Create("Menu").AddComponent<kivo::MiniGameSelection>();
  menu.scenes = {{"PuzzlePieces"}, {"BuyToys"}};
  LogCapture log;
  // Index 2 is one past the end of the two entries. It goes through SendMessage and -1 through a
  // direct call, so both ends and both ways in are covered.
  menu.gameObject().SendMessage("LoadMiniGame", 2);
  menu.LoadMiniGame(-1);
  EXPECT_FALSE(engine.loadPending());
  EXPECT_EQ(log.Count("no mini-game"), 2u);
  menu.gameObject().SendMessage("LoadMiniGame", 1);
  // The load is only requested at this point; no frame has run to carry it out.
  EXPECT_EQ(engine.pendingLoad(), "BuyToys");
}

}  // namespace
