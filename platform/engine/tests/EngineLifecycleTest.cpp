/*
 * Checks the order in which the engine calls component hooks across loading, activation, frames,
 * destruction and quitting, along with lookup, instantiation and the wall clock. Most tests build
 * objects that carry a Probe, clear the shared call list, trigger one action and compare the
 * recorded "object.hook" strings with an exact sequence. Clearing just before the action matters,
 * because setting up the objects can record calls too.
 */
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/WallClock.h"
#include "platform/engine/tests/Recorder.h"

using namespace engine;
using enginetest::Calls;
using enginetest::Only;
using enginetest::Probe;

namespace {

// GoogleTest constructs a new fixture for each test, so each one starts with its own engine. The
// call list is reached through a free function rather than the fixture, so SetUp empties it.
class Lifecycle : public ::testing::Test {
 protected:
  void SetUp() override { Calls().clear(); }
  // A scene of three objects, B inactive, each with a Probe.
  void BuildThree() {
    engine.RegisterScene("Three", [](Scene& s) {
      auto& e = Engine::Current();
      for (const char* n : {"A", "B", "C"}) {
        auto& o = e.CreateObject(n, nullptr, &s);
        o.AddComponent<Probe>();
        // B is switched off only after its Probe was added, yet the load test expects no call from
        // B. Hooks therefore have to wait until the builder has returned.
        if (std::string(n) == "B") o.SetActive(false);
      }
      return true;
    });
    // A failed ASSERT leaves only this helper; the calling test would still run on.
    ASSERT_TRUE(engine.LoadSceneNow("Three"));
  }
  Engine engine;
};

TEST_F(Lifecycle, SceneLoadAwakesActiveObjectsInFileOrderThenEnables) {
  BuildThree();
  // The sequence shows two passes over the scene: both Awake calls come before the first OnEnable.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"A.Awake", "C.Awake", "A.OnEnable", "C.OnEnable"}));
}

TEST_F(Lifecycle, StartRunsOnceJustBeforeTheFirstUpdate) {
  BuildThree();
  Calls().clear();
  engine.RunFrames(2);
  // Start is not a pass of its own: each object's Start comes directly before its first Update, so
  // C starts after A has updated. LateUpdate waits until both updates are done, and the second
  // frame has no Start.
  EXPECT_EQ(Calls(),
            (std::vector<std::string>{"A.Start", "A.Update", "C.Start", "C.Update", "A.LateUpdate", "C.LateUpdate",
                                      "A.Update", "C.Update", "A.LateUpdate", "C.LateUpdate"}));
}

TEST_F(Lifecycle, InactiveObjectWakesOnFirstActivationOnly) {
  BuildThree();
  GameObject* b = engine.Find("A");
  ASSERT_NE(b, nullptr);
  // Plain auto copies the root list. B sits at index 1 because roots keep their creation order and
  // inactive objects stay in the list.
  auto roots = engine.activeScene().GetRootGameObjects();
  GameObject* objB = roots[1];
  Calls().clear();
  objB->SetActive(true);
  objB->SetActive(false);
  objB->SetActive(true);
  // Two activations give one Awake but two OnEnable calls.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"B.Awake", "B.OnEnable", "B.OnDisable", "B.OnEnable"}));
}

TEST_F(Lifecycle, ComponentAddedDuringUpdateWaitsForTheNextFrame) {
  struct Spawner : Component {
    void Update() override {
      // The spawner updates in both frames; the flag keeps it from adding a second object.
      if (!spawned) {
        spawned = true;
        GameObject::Create("Late").AddComponent<Probe>();
      }
    }
    bool spawned = false;
  };
  engine.CreateObject("S").AddComponent<Spawner>();
  Calls().clear();
  engine.Frame();
  // Late was created during this frame's updates, so its own first Update may come only in the
  // next frame.
  EXPECT_EQ(Only("Update"), std::vector<std::string>{});
  engine.Frame();
  EXPECT_EQ(Only("Update"), std::vector<std::string>{"Late.Update"});
}

TEST_F(Lifecycle, DestroyIsDeferredToTheEndOfTheFrameAndReferencesReadAbsent) {
  auto& o = engine.CreateObject("Gone");
  auto& p = o.AddComponent<Probe>();
  Ref<Probe> ref(&p);
  Ref<GameObject> objRef(&o);
  Destroy(&o);
  // Destroy() only schedules the removal, so the reference still reads as present until the frame
  // has run.
  EXPECT_TRUE(ref);
  Calls().clear();
  engine.Frame();
  EXPECT_FALSE(ref);
  EXPECT_FALSE(objRef);
  // The doomed object still gets a full last frame, Start included, before its OnDisable and
  // OnDestroy.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"Gone.Start", "Gone.Update", "Gone.LateUpdate", "Gone.OnDisable",
                                               "Gone.OnDestroy"}));
}

TEST_F(Lifecycle, DestroyImmediateOfParentTakesChildrenFirst) {
  auto& parent = engine.CreateObject("P");
  parent.AddComponent<Probe>();
  auto& child = engine.CreateObject("K", &parent);
  child.AddComponent<Probe>();
  Calls().clear();
  DestroyImmediate(&parent);
  // The child is torn down completely before the parent's first hook runs.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"K.OnDisable", "K.OnDestroy", "P.OnDisable", "P.OnDestroy"}));
  EXPECT_EQ(engine.liveObjectCount(), 0u);
}

TEST_F(Lifecycle, QuitReachesActiveObjectsBeforeDestroyHooksThenFlushes) {
  auto& q = engine.CreateObject("Q");
  q.AddComponent<Probe>();
  auto& sleeping = engine.CreateObject("Z");
  sleeping.AddComponent<Probe>();
  // Z was active when its Probe was added and is switched off before the list is cleared. At quit
  // it therefore gets only OnDestroy: no quit call, and no second OnDisable.
  sleeping.SetActive(false);
  engine.quitting().Add([] { Calls().push_back("flush"); });
  Calls().clear();
  engine.Quit();
  EXPECT_EQ(Calls(),
            (std::vector<std::string>{"Q.OnApplicationQuit", "Q.OnDisable", "Q.OnDestroy", "Z.OnDestroy", "flush"}));
  EXPECT_TRUE(engine.quit());
}

TEST_F(Lifecycle, ThrowingHookIsLoggedAndTheFrameGoesOn) {
  struct Thrower : Component {
    void Update() override { throw std::runtime_error("boom"); }
  };
  engine.CreateObject("T").AddComponent<Thrower>();
  // Created after the throwing object, so its single update shows that the exception did not cut
  // the frame short.
  auto& after = engine.CreateObject("After").AddComponent<Probe>();
  LogCapture log;
  engine.Frame();
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Update of 'T' threw: boom"));
  EXPECT_EQ(after.updates, 1);
}

TEST_F(Lifecycle, FindByTypeSeesActiveObjectsUnlessAsked) {
  auto& a = engine.CreateObject("A");
  a.AddComponent<Probe>();
  auto& b = engine.CreateObject("B");
  b.AddComponent<Probe>();
  b.SetActive(false);
  // The default search skips the inactive B; passing true includes it.
  EXPECT_EQ(FindObjectsOfType<Probe>().size(), 1u);
  EXPECT_EQ(FindObjectsOfType<Probe>(true).size(), 2u);
  EXPECT_EQ(FindObjectOfType<Probe>(), a.GetComponent<Probe>());
}

TEST_F(Lifecycle, InstantiateCopiesTheSubtreeAndRemapsInnerReferences) {
  struct Holder : Component {
    void Bind(Fields& f) override {
      f("target", target);
      f("outside", outside);
      f("count", count);
    }
    Ref<Transform> target;
    Ref<GameObject> outside;
    int count = 0;
  };
  TypeRegistry::RegisterComponent<Holder>("Holder");
  auto& other = engine.CreateObject("Other");
  auto& tpl = engine.CreateObject("Tpl");
  auto& kid = engine.CreateObject("Kid", &tpl);
  auto& h = tpl.AddComponent<Holder>();
  // One reference points inside the copied subtree and one outside it, to tell the two cases
  // apart.
  h.target = Ref<Transform>(&kid.transform());
  h.outside = Ref<GameObject>(&other);
  h.count = 7;
  GameObject* copy = Instantiate(tpl);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->name(), "Tpl");
  auto* hc = copy->GetComponent<Holder>();
  ASSERT_NE(hc, nullptr);
  EXPECT_EQ(hc->count, 7);
  // The inner reference must lead to the copy's own child, while the outer one still names the
  // original object.
  EXPECT_EQ(hc->target.get(), &copy->children().at(0)->transform());
  EXPECT_EQ(hc->outside.get(), &other);
}

TEST(WallClockTest, SimulatedTimeStartsAtTheGivenTimeAndMovesOnlyWithFrames) {
  using namespace std::chrono;
  Engine engine;
  // Half a second exceeds the default maximumDeltaTime of 1/3 s, so the check below compares with
  // the engine's own unscaledTime instead of 7 * 0.5 = 3.5 s.
  engine.SetClock(std::make_unique<FixedStepClock>(0.5));
  const WallClock::time_point start = system_clock::now() - hours(1);
  WallClock::StartSimulated(start);
  EXPECT_EQ(WallClock::Now(), start);
  engine.RunFrames(7);  // frames cut to the engine's longest frame: the clock follows what was played
  const double played = engine.time().unscaledTime;
  EXPECT_NEAR(duration<double>(WallClock::Now() - start).count(), played, 1e-6);
  // Many small frames add up without drift.
  engine.SetClock(std::make_unique<FixedStepClock>(1.0 / 60.0));
  // These 36000 frames come to about 600 simulated seconds, and the two clocks may still differ by
  // no more than a microsecond.
  engine.RunFrames(60 * 600);
  EXPECT_NEAR(duration<double>(WallClock::Now() - start).count(), engine.time().unscaledTime, 1e-6);
  EXPECT_EQ(WallClock::NowUnixMilliseconds(), duration_cast<milliseconds>(WallClock::Now().time_since_epoch()).count());

  // The clock's state is process-wide and outlives this test's engine, so going back also keeps
  // simulated time from reaching later tests.
  WallClock::UseSystemClock();
  engine.RunFrames(3);
  // The second of tolerance covers the time that passes between the two clock readings.
  EXPECT_LT(abs(duration_cast<milliseconds>(WallClock::Now() - system_clock::now()).count()), 1000);
}

}  // namespace
