#include <string>
#include <vector>

#include "kit/AnimationEvent.h"
#include "kit/LevelControllers.h"
#include "kit/TapObjectEvent.h"
#include "kit/tests/KitFixture.h"
#include "platform/engine/Log.h"

namespace {

using namespace engine;

// Every call any stand-in controller hears, as "<controller>.<method>[ argument]".
std::vector<std::string>& Heard() {
  // One list for the whole program, so calls from an earlier test remain in it until someone
  // clears it.
  static std::vector<std::string> heard;
  return heard;
}

// A level controller as levels write them: a class-wide `instance` and the methods relays call by name.
template <int N>
class StandIn : public engine::Component {
 public:
  // Each value of N makes a separate class with its own instance, which lets seven controllers
  // exist side by side from one template.
  static inline engine::Ref<StandIn> instance;
  StandIn() {
    // The method name is copied into each handler as a string, so one loop can expose several
    // methods that differ only in what they note.
    for (const char* method :
         {"SurprisedEnd", "BellyAnimationEnd", "LoadUI", "LoadOptions", "PurseClick", "CanSearch", "MoveOutScreen"})
      Expose(method, [this, m = std::string(method)](Component&, const MessageArg&) { Note(m); });
    Expose("LoadFinishedWithDelay", [this](Component&, const MessageArg& a) {
      // The argument must arrive as an int; any other type makes std::get throw, so a changed
      // argument cannot pass unnoticed.
      Note("LoadFinishedWithDelay " + std::to_string(std::get<int>(a)));
    });
    Expose("DrumHit", [this](Component&, const MessageArg& a) { Note("DrumHit " + std::get<std::string>(a)); });
  }
  // The controller becomes reachable when it wakes; if two of the same class were created, the
  // later one would take over.
  void Awake() override { instance = this; }
  // The prefix is the name of the game object, not of the class, so the expected texts follow the
  // names given to Controller().
  void Note(const std::string& what) { Heard().push_back(name() + "." + what); }
  std::string sceneToLoad;
};

using FirstScene = StandIn<1>;
using MotherScene = StandIn<2>;
using ThirdScene = StandIn<3>;
using DrumScene = StandIn<4>;
using StealScene = StandIn<5>;
using MiniGameDrum = StandIn<6>;
using BabyFeeding = StandIn<7>;

// Registers all seven classes but creates none of the controllers, so each test decides which of
// them are live.
class Relays : public kittest::KitScene {
 protected:
  Relays() {
    Heard().clear();
    kivo::LevelControllers::Reset();
    kivo::LevelControllers::Register<FirstScene>("FirstScene::GameManager");
    kivo::LevelControllers::Register<MotherScene>("MotherScene::GameManager");
    kivo::LevelControllers::Register<ThirdScene>("ThirdScene::GameManager");
    kivo::LevelControllers::Register<DrumScene>("DrumScene::GameManager");
    kivo::LevelControllers::Register<StealScene>("StealSceneForDrum::GameManager");
    kivo::LevelControllers::Register<MiniGameDrum>("MiniGameDrum::GameManager");
    kivo::LevelControllers::Register<BabyFeeding>("BabyFeeding::GameManager");
    relay = &GameObject::Create("Mother").AddComponent<kivo::AnimationEvent>();
  }
  ~Relays() override { kivo::LevelControllers::Reset(); }

  template <typename C>
  C& Controller(const std::string& name) {
    return GameObject::Create(name).AddComponent<C>();
  }

  kivo::AnimationEvent* relay = nullptr;
};

TEST_F(Relays, AClipEventReachesEachLiveControllerItNamesInOrder) {
  relay->gameObject().SendMessage("BellyAnimEvent");
  relay->gameObject().SendMessage("LoadUI");
  EXPECT_TRUE(Heard().empty()) << "no controller is live";

  // The mother's controller is created first, yet the first scene's is expected to hear each event
  // first, so the order comes from the relay and not from creation.
  Controller<MotherScene>("Mother GM");
  Controller<FirstScene>("First GM");
  Controller<DrumScene>("Drum GM");
  relay->gameObject().SendMessage("BellyAnimEvent");
  relay->gameObject().SendMessage("SurprisedEnd");
  // LoadUI arrives at the drum scene under another name, LoadOptions. The first two controllers
  // also expose LoadUI but must not hear it, and CanSearch finds no taker among these three.
  relay->gameObject().SendMessage("LoadUI");
  relay->gameObject().SendMessage("CanSearch");
  EXPECT_EQ(Heard(),
            (std::vector<std::string>{"First GM.BellyAnimationEnd", "Mother GM.BellyAnimationEnd",
                                      "First GM.SurprisedEnd", "Mother GM.SurprisedEnd", "Drum GM.LoadOptions"}));
}

TEST_F(Relays, AControllerGoneWithItsSceneIsNeverCalled) {
  Controller<StealScene>("Steal GM");
  // Without this check the test could pass simply because the controller had never been reachable.
  ASSERT_TRUE(kivo::LevelControllers::Live("StealSceneForDrum::GameManager"));
  engine.RegisterScene("Next", [](Scene&) { return true; });
  engine.LoadSceneNow("Next");
  // The fixture's relay belonged to the scene that was replaced, so a new one is made in the next
  // scene.
  auto& relayHere = GameObject::Create("Thief").AddComponent<kivo::AnimationEvent>();
  relayHere.gameObject().SendMessage("CanSearch");
  EXPECT_TRUE(Heard().empty());
  // The class is still registered; only its instance is gone, and the lookup has to notice that.
  EXPECT_EQ(kivo::LevelControllers::Live("StealSceneForDrum::GameManager"), nullptr);
}

TEST_F(Relays, TheDelayArgumentPassesThroughUnchanged) {
  Controller<ThirdScene>("Third GM");
  relay->gameObject().SendMessage("LoadFinishedWithDelay", 3);
  relay->gameObject().SendMessage("MoveOutScreen");
  EXPECT_EQ(Heard(), (std::vector<std::string>{"Third GM.LoadFinishedWithDelay 3", "Third GM.MoveOutScreen"}));
}

TEST_F(Relays, ALiveControllerWithoutTheMethodIsLoggedAsAContractError) {
  LogCapture log;
  Controller<FirstScene>("First GM");
  relay->gameObject().SendMessage("SadEnd");
  EXPECT_TRUE(log.Contains(LogLevel::Error, "FirstScene::GameManager does not answer 'SadEnd'"));
}

TEST_F(Relays, TheFadeEndLoadsTheFeedingControllersNextSceneOnlyWhileItIsLive) {
  engine.RegisterScene("Burger", [](Scene&) { return true; });
  // With no feeding controller there is no scene name to read, so nothing may be queued.
  relay->gameObject().SendMessage("FadeToOneCompleted");
  EXPECT_FALSE(engine.loadPending());
  Controller<BabyFeeding>("Feeding GM").sceneToLoad = "Burger";
  relay->gameObject().SendMessage("LoadNextScene");
  // The load is only pending at this point; the scene changes later, not inside the message.
  EXPECT_EQ(engine.pendingLoad(), "Burger");
}

TEST_F(Relays, OwnObjectEventsHideAndShow) {
  auto& hand = GameObject::Create("Hand");
  hand.SetActive(false);
  relay->handObj = &hand;
  relay->gameObject().SendMessage("EnableHandObject");
  EXPECT_TRUE(hand.activeSelf());
  // This event switches off the object that carries the relay itself, whereas the hand above is a
  // separate object.
  relay->gameObject().SendMessage("FadeToZeroEnd");
  EXPECT_FALSE(relay->gameObject().activeSelf());

  auto& fading = GameObject::Create("Fade");
  fading.AddComponent<kivo::AnimEvent>();
  fading.SendMessage("DisableMe");
  EXPECT_FALSE(fading.activeSelf());
}

// A tap on the object through the input layer, with and without the controller the action names.
TEST_F(Relays, ATapCallsTheControllerOfItsActionText) {
  struct Case {
    const char* action;
    bool withControllers;
    std::vector<std::string> heard;
  };
  // The text is compared exactly, including upper and lower case. Drum actions are passed on as
  // the argument of DrumHit, while an unknown text or a missing controller leads to no call.
  const Case cases[] = {
      {"PurseClick", true, {"Steal GM.PurseClick"}},
      {"WhiteDrumLeft", true, {"Drum GM.DrumHit WhiteDrumLeft"}},
      {"whitedrumleft", true, {}},
      {"Pillow", true, {}},
      {"PurseClick", false, {}},
      {"YellowDrumRight", false, {}},
  };
  for (const Case& c : cases) {
    Heard().clear();
    // Loading the scene again removes the camera, box and controllers of the case before;
    // otherwise the cases without controllers would still find them.
    engine.LoadSceneNow("Nursery");
    GameObject& eye = Object("Main Camera", {0, 0, -10});
    // The tag marks this as the main camera, through which a tap on the screen is turned into a
    // point in the world.
    eye.SetTag("MainCamera");
    eye.AddComponent<Camera>().SetOrthographic(true);
    if (c.withControllers) {
      Controller<StealScene>("Steal GM");
      // Here the drum controller is the mini game's class, although an earlier test uses the same
      // object name for the drum scene's.
      Controller<MiniGameDrum>("Drum GM");
    }
    auto& tap = Box("Drum", {0, 0, 0}, {2, 2, 2}).gameObject().AddComponent<kivo::TapObjectEvent>();
    tap.actionStr = c.action;
    // The box is centred on the origin in front of the camera, so a tap at the world point (0, 0)
    // hits it.
    script->Tap(Screen(0, 0));
    Play(1);
    EXPECT_EQ(Heard(), c.heard) << c.action;
  }
}

}  // namespace
