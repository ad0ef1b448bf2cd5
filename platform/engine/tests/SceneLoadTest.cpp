/*
 * Checks when a requested scene load takes effect and what still runs in the outgoing scene until
 * then. The fixture registers builders that fill a scene with components, these append
 * "name.Callback" strings to the shared Calls() list, and the tests compare that list with an
 * exact order. LoadSceneNow puts the first scene in place, LoadScene asks for the next one, and
 * Frame() carries the request out.
 */
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/tests/Recorder.h"

using namespace engine;
using enginetest::Calls;
using enginetest::Probe;

namespace {

// Asks for a load from Awake, Start or Update, and also owns a routine and a delayed call.
class Loader : public Component {
 public:
  // Awake passes this same string to Invoke, so the two must stay equal.
  Loader() { Expose("Late", &Loader::Late); }
  void Awake() override {
    if (when == "Awake") SceneManager::LoadScene(target);
    // The routine and the delayed call start after the load request, so the Awake test also shows
    // that neither runs once a load is pending.
    StartCoroutine(Tick());
    Invoke("Late", 0.0f);
  }
  void Start() override {
    Calls().push_back(name() + ".Start");
    if (when == "Start") SceneManager::LoadScene(target);
  }
  void Update() override {
    Calls().push_back(name() + ".Update");
    if (when == "Update") SceneManager::LoadScene(target);
  }
  void OnDestroy() override { Calls().push_back(name() + ".OnDestroy"); }
  void Late() { Calls().push_back(name() + ".Late"); }
  Routine Tick() {
    for (;;) {
      co_await NextFrame();
      Calls().push_back(name() + ".Routine");
    }
  }
  std::string when;
  std::string target = "Next";
};

class SceneLoads : public ::testing::Test {
 protected:
  void SetUp() override {
    Calls().clear();
    engine.RegisterScene("Next", [](Scene& s) {
      Engine::Current().CreateObject("N", nullptr, &s).AddComponent<Probe>();
      return true;
    });
  }
  void RegisterFirst(const std::string& when) {
    // The builder runs later, so `when` is captured by value. L is created before M so that its
    // request comes before M's turn. Setting `when` after AddComponent is early enough because
    // Awake runs after the builder.
    engine.RegisterScene("First", [when](Scene& s) {
      auto& e = Engine::Current();
      e.CreateObject("L", nullptr, &s).AddComponent<Loader>().when = when;
      e.CreateObject("M", nullptr, &s).AddComponent<Probe>();
      return true;
    });
  }
  Engine engine;
};

TEST_F(SceneLoads, LoadFromAwakeRunsNoFurtherCallbackOfTheOutgoingScene) {
  RegisterFirst("Awake");
  ASSERT_TRUE(engine.LoadSceneNow("First"));
  engine.Frame();
  // L asked in Awake: M never wakes, nothing of First runs, both go at the end of frame 1.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"L.OnDestroy", "N.Awake", "N.OnEnable"}));
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "Next");
}

TEST_F(SceneLoads, LoadFromUpdateLetsThatCallFinishThenFreezesTheScene) {
  RegisterFirst("Update");
  ASSERT_TRUE(engine.LoadSceneNow("First"));
  Calls().clear();
  engine.Frame();
  // No M.Start appears: the request in L.Update stops M before its own first Start. M did wake
  // while First was loading, hence its OnDisable, which the Awake case lacks.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"L.Start", "L.Update", "L.OnDestroy", "M.OnDisable", "M.OnDestroy",
                                                "N.Awake", "N.OnEnable"}));
  Calls().clear();
  engine.Frame();
  EXPECT_EQ(Calls(), (std::vector<std::string>{"N.Start", "N.Update", "N.LateUpdate"}));
}

TEST_F(SceneLoads, UnknownSceneIsRefusedWithAnErrorLine) {
  RegisterFirst("");
  ASSERT_TRUE(engine.LoadSceneNow("First"));
  LogCapture log;
  EXPECT_FALSE(SceneManager::LoadScene("NoSuchScene"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "NoSuchScene"));
  engine.Frame();
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "First");
}

TEST_F(SceneLoads, FailedBuildLeavesTheCurrentSceneRunning) {
  RegisterFirst("");
  engine.RegisterScene("Broken", [](Scene& s) {
    Engine::Current().CreateObject("Half", nullptr, &s).AddComponent<Probe>();
    return false;
  });
  ASSERT_TRUE(engine.LoadSceneNow("First"));
  LogCapture log;
  // The name is registered, so the failure comes from the builder's false during Frame(), after it
  // has already created Half.
  SceneManager::LoadScene("Broken");
  engine.Frame();
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "First");
  EXPECT_EQ(engine.Find("Half"), nullptr);
  Calls().clear();
  engine.Frame();
  EXPECT_FALSE(Calls().empty());  // the old scene is not frozen
}

TEST_F(SceneLoads, KeptObjectsLiveOnAcrossLoads) {
  RegisterFirst("");
  ASSERT_TRUE(engine.LoadSceneNow("First"));
  auto& keeper = engine.CreateObject("Keeper");
  auto& p = keeper.AddComponent<Probe>();
  SceneManager::DontDestroyOnLoad(keeper);
  SceneManager::LoadScene("Next");
  engine.RunFrames(3);
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "Next");
  EXPECT_TRUE(keeper.IsAlive());
  // Three frames give three updates, so the keeper also updates in the frame that swaps the
  // scenes.
  EXPECT_EQ(p.updates, 3);
}

TEST_F(SceneLoads, SceneLoadedEventAndBuildIndices) {
  RegisterFirst("");
  std::vector<std::string> loaded;
  engine.sceneLoaded().Add([&](const std::string& n) { loaded.push_back(n); });
  ASSERT_TRUE(engine.LoadSceneNow("First"));
  // Index 0 is Next, since SetUp registers it before RegisterFirst adds First as index 1.
  SceneManager::LoadScene(0);
  engine.Frame();
  EXPECT_EQ(loaded, (std::vector<std::string>{"First", "Next"}));
  EXPECT_EQ(SceneManager::BuildIndexOf("First"), 1);
}

}  // namespace
