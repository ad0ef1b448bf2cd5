/*
 * Tests the route from launch to the first scene. On activation the router copies the default
 * level order into the playing order; once consent and the A/B module are ready it applies the A/B
 * values and the catalog's sequence, then chooses a scene from the saved level and scene name. A
 * remote order can replace the playing order when its answer arrives. Tests script the services
 * first, then build the root, then the router. Router and root are both reachable through statics,
 * so loops that start up repeatedly must tear them down between rounds.
 */
#include <map>

#include "flow/FlowScenes.h"
#include "flow/RemoteConfigManager.h"
#include "flow/tests/RootFixture.h"
#include "platform/prefs/PlayerPrefs.h"

using flowtest::MakeOrder;
using kivo::LevelsOrder;
using kivo::RemoteConfigManager;
using kivo::StaticData;
using services::ConfigOrigin;
using services::RemoteSettingsClient;

namespace {

class StartupRouter : public flowtest::RootedFlowTest {
 protected:
  StartupRouter() {
    // Registered scenes count as built-in. E, the self-care scenes and Custom are registered but
    // absent from the default order, while "Gone" and "Nowhere" in later cases are not registered
    // at all.
    RegisterEmptyScenes({"MirrorScene", "A", "B", "C", "D", "E", "SelfCare", "DoNail", "GetFaceMask", "Custom"});
    // The index is the level number, and entry 0 repeats the first scene: level 1 is MirrorScene,
    // 2 A, 3 B, 4 C and 5 D.
    settings->defaultLevelOrder = MakeOrder({"MirrorScene", "MirrorScene", "A", "B", "C", "D"});
    // The playing order needs its own object, because the router writes to it while the default
    // order must stay as it is.
    settings->levelOrders = std::make_shared<kivo::LevelsOrderScriptable>();
  }

  // Fields are filled while the object is inactive; activating it runs the router's start-up at
  // once. Services, saved progress and settings must therefore be ready before this call, and so
  // must the root unless the test is about its absence.
  RemoteConfigManager& MakeRouter() {
    auto& o = engine.CreateObject("RemoteConfigManager");
    o.SetActive(false);
    auto& r = o.AddComponent<RemoteConfigManager>();
    r.gameSettings = settings;
    r.defaultLevelsOrder = settings->defaultLevelOrder;
    r.gameLevelsOrder = settings->levelOrders;
    r.customLevels = MakeOrder({"Custom", "Custom", "A"});
    o.SetActive(true);
    return r;
  }
  std::string Loaded() { return engine.activeScene().name(); }
  // Refers to the live list, not a copy, so each call shows the latest rebuild.
  const std::vector<std::string>& Playing() { return settings->levelOrders->levelsOrder.scenesName; }

  std::shared_ptr<kivo::GameSettings> settings = std::make_shared<kivo::GameSettings>();
};

TEST_F(StartupRouter, FreshInstallStartsTheFirstScene) {
  MakeRoot();
  MakeRouter();
  engine.Frame();
  EXPECT_EQ(Loaded(), "MirrorScene");
  EXPECT_EQ(StaticData::GetLevel(), 1);
  EXPECT_TRUE(log.Contains("I is 0 Level 1"));
  EXPECT_TRUE(log.Contains("I is 1 Level 1"));
  EXPECT_TRUE(log.Contains("Scene Available to load"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "1 Last Scene NameMirrorScene"));
  // the copy is the playing order; the asset's own list is untouched
  EXPECT_EQ(Playing(), settings->defaultLevelOrder->levelsOrder.scenesName);
  // Equal contents but separate objects, so a later rebuild of the playing order cannot reach the
  // default.
  EXPECT_NE(settings->levelOrders.get(), settings->defaultLevelOrder.get());
}

TEST_F(StartupRouter, WithoutTheRootOrTheABModuleStartUpStopsWithAnErrorLine) {
  struct Case {
    const char* name;
    bool root;
    const char* error;
  };
  // The rootless case has to run first, since the root built for the second case is not taken down
  // inside the loop.
  for (const Case& c : {Case{"no framework root", false, "the framework root is missing"},
                        Case{"no A/B testing module", true, "no A/B testing module"}}) {
    SCOPED_TRACE(c.name);
    if (c.root) {
      // Removed before MakeRoot, so that the root is built without the module.
      ab = nullptr;
      MakeRoot();
    }
    MakeRouter();
    // Ten frames leave room for a delayed start, which must not happen either.
    engine.RunFrames(10);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.error)) << log.Joined();
    EXPECT_FALSE(log.Contains("Scene Available to load"));
    EXPECT_NE(Loaded(), "MirrorScene");
    EXPECT_EQ(Playing(), settings->defaultLevelOrder->levelsOrder.scenesName);  // the copy was still made
    log.Clear();
    // A router left alive would make the next one count as a duplicate and remove itself.
    engine.DestroyImmediate(&RemoteConfigManager::instance->gameObject());
  }
}

// A saved scene resumes if it stands at its level's index: "B" at level 3 does, while "C" at level
// 5 does not, as C is entry 4. A built-in scene outside the order, such as E, resumes as long as
// its level is between 1 and 5. A reported level end moves on instead: level 3 leads to 4 (C), and
// the last level, 5, wraps to 1.
TEST_F(StartupRouter, ResumeOrRestartByWhereTheSavedSceneStands) {
  struct Case {
    int level;
    const char* saved;
    const char* loads;
    int levelAfter;
    const char* savedAfter;
    const char* error;         // the error line of progress no run could have saved; "" for none
    bool endReported = false;  // the last run reported this level's end and stopped before moving on
    std::shared_ptr<kivo::LevelsOrderScriptable> order = nullptr;  // none: the default order
  };
  // The hub fills entries 2 and 3 here, so DoNail saved at level 3 resumes. In the next order the
  // hub is only at entry 2, so GetFaceMask at level 4 restarts.
  const auto selfCareTwice = MakeOrder({"MirrorScene", "MirrorScene", "SelfCare", "SelfCare", "A"});
  const auto selfCareOnce = MakeOrder({"MirrorScene", "MirrorScene", "SelfCare", "A", "B"});
  const auto withGone = MakeOrder({"MirrorScene", "MirrorScene", "Gone", "A"});
  // default order: MirrorScene MirrorScene A B C D; E is a built-in scene that a level loads by name
  const Case cases[] = {
      {3, "B", "B", 3, "B", ""},                      // resume
      {5, "C", "MirrorScene", 1, "MirrorScene", ""},  // saved scene at index 4, level 5
      {9, "D", "MirrorScene", 1, "MirrorScene", "the saved level 9 is outside the order (1 to 5)"},
      {-2, "D", "MirrorScene", 1, "MirrorScene", "the saved level -2 is outside the order"},
      {2, "Nowhere", "MirrorScene", 1, "MirrorScene", "the saved scene 'Nowhere' is no built-in scene"},
      {3, "E", "E", 3, "E", ""},
      {9, "E", "MirrorScene", 1, "MirrorScene", "the saved level 9 is outside the order (1 to 5)"},
      {3, "B", "C", 4, "C", "", true},
      {3, "E", "C", 4, "C", "", true},
      {5, "D", "MirrorScene", 1, "MirrorScene", "", true},  // the last level: on to level 1
      // a scene of the order that is no built-in scene
      {2, "Gone", "MirrorScene", 1, "MirrorScene", "the saved scene 'Gone' is no built-in scene", false, withGone},
      // a self-care game resumes at its hub's place in the order, and restarts anywhere else
      {3, "DoNail", "DoNail", 3, "DoNail", "", false, selfCareTwice},
      {4, "GetFaceMask", "MirrorScene", 1, "MirrorScene", "", false, selfCareOnce},
  };
  // The loop overwrites the setting, so the default is kept here for the cases that bring no order
  // of their own.
  const auto defaultOrder = settings->defaultLevelOrder;
  for (const Case& c : cases) {
    log.Clear();
    // Comes before the case's own values are written; otherwise a level end reported in an earlier
    // case would still be stored.
    engine::PlayerPrefs::DeleteAll();
    settings->defaultLevelOrder = c.order ? c.order : defaultOrder;
    StaticData::SetLevel(c.level);
    StaticData::SetLastScene(c.saved);
    if (c.endReported) StaticData::SetReportedLevelEnd(c.level, c.saved);
    MakeRoot();
    auto& router = MakeRouter();
    engine.Frame();
    SCOPED_TRACE(std::string(c.saved) + " at level " + std::to_string(c.level) + (c.endReported ? ", ended" : ""));
    EXPECT_EQ(Loaded(), c.loads);
    EXPECT_EQ(StaticData::GetLevel(), c.levelAfter);
    EXPECT_EQ(StaticData::GetLastScene(), c.savedAfter);
    // Not every restart is an error. "C" at level 5 goes back to level 1 without such a line, so
    // an empty text here does not imply a resume.
    if (*c.error) {
      EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.error)) << log.Joined();
    } else {
      EXPECT_FALSE(log.Contains("restarting at level 1")) << log.Joined();
    }
    // Router, root and the root's statics all have to go, or the next round would meet the
    // previous one's instances.
    engine.DestroyImmediate(&router.gameObject());
    engine.DestroyImmediate(&kivo::KivoGameManager::Instance()->gameObject());
    kivo::KivoGameManager::ResetStatics();
  }
}

// A preference store that keeps what a kill after each of its commits would leave on disk.
class CommitRecorder final : public engine::IPreferenceStore {
 public:
  using Values = std::map<std::string, engine::PreferenceValue, std::less<>>;
  // The starting values are not recorded as a commit, so `commits` holds only what was written
  // afterwards.
  explicit CommitRecorder(Values values = {}) : _values(std::move(values)) {}
  bool HasKey(std::string_view key) const override { return _values.find(key) != _values.end(); }
  void DeleteKey(std::string_view key) override {
    // Finds the entry first because std::map before C++23 cannot erase by a string_view key. A
    // snapshot is taken even when the key was absent.
    if (auto it = _values.find(key); it != _values.end()) _values.erase(it);
    commits.push_back(_values);
  }
  void DeleteAll() override {
    _values.clear();
    commits.push_back(_values);
  }
  // Adds no snapshot, since each write already counts as committed.
  bool Save() override { return true; }
  std::vector<Values> commits;

 protected:
  std::optional<engine::PreferenceValue> Find(std::string_view key) const override {
    auto it = _values.find(key);
    return it == _values.end() ? std::nullopt : std::optional<engine::PreferenceValue>(it->second);
  }
  // Stores one value and then copies the whole map, so each snapshot is a complete state to
  // restart from, not a difference.
  void Put(std::string_view key, engine::PreferenceValue value) override {
    _values.insert_or_assign(std::string(key), std::move(value));
    commits.push_back(_values);
  }
  // The batch yields a single snapshot after the last value, so values written together never
  // appear half written.
  void PutAll(const engine::PreferenceValues& values) override {
    for (const auto& [key, value] : values) _values.insert_or_assign(key, value);
    commits.push_back(_values);
  }

 private:
  // The current contents. Snapshots are copies of this map, so later writes do not alter them.
  Values _values;
};

TEST_F(StartupRouter, AKillBetweenAnyTwoWritesOfALevelAdvanceNeverSendsTheNextStartBackToLevelOne) {
  // default order: MirrorScene MirrorScene A B C D; the run plays level 2 (A) and goes on to 3 (B).
  auto recorder = std::make_shared<CommitRecorder>();
  // Installed before any progress is saved, so that the recorder receives every write of the run.
  engine::PlayerPrefs::SetStore(recorder);
  StaticData::SetProgress(2, "A");
  MakeRoot();
  auto* router = &MakeRouter();
  engine.Frame();
  ASSERT_EQ(Loaded(), "A");
  // State 0 is the last snapshot before the advance, which stands for a kill before its first
  // write.
  std::vector<CommitRecorder::Values> states = {recorder->commits.back()};
  // Drops the writes made during start-up, so that only those of the advance are replayed.
  recorder->commits.clear();
  // The advance as a level controller makes it; the next scene then stores itself, as it does on start.
  ASSERT_TRUE(kivo::FlowScenes::LoadNextLevel(settings.get(), 1));
  engine.Frame();
  ASSERT_EQ(Loaded(), "B");
  StaticData::SetLastScene(Loaded());
  states.insert(states.end(), recorder->commits.begin(), recorder->commits.end());
  // Besides the starting state there must be at least one recorded write, or the loop would prove
  // nothing about the advance.
  ASSERT_GE(states.size(), 2u);

  for (size_t i = 0; i < states.size(); ++i) {
    SCOPED_TRACE("killed after commit " + std::to_string(i));
    engine.DestroyImmediate(&router->gameObject());
    engine.DestroyImmediate(&kivo::KivoGameManager::Instance()->gameObject());
    kivo::KivoGameManager::ResetStatics();
    // Static variables would start afresh in a new process, so they are reset here to imitate one.
    StaticData::ResetRunTimeValues();
    // Each round gets a store of its own filled from one snapshot, so writes made while starting
    // up cannot leak into the next round.
    engine::PlayerPrefs::SetStore(std::make_shared<CommitRecorder>(states[i]));
    MakeRoot();
    router = &MakeRouter();
    engine.Frame();
    // Either scene is acceptable: states from before the advance resume A at level 2, later ones
    // go to B at level 3. Falling back to level 1 is what must not happen.
    EXPECT_TRUE(Loaded() == "A" || Loaded() == "B") << Loaded();
    EXPECT_GE(StaticData::GetLevel(), 2);
  }
  // The store is static and would outlive this test, so the recorder is detached.
  engine::PlayerPrefs::SetStore(nullptr);
}

TEST_F(StartupRouter, OnPhonesWaitsForConsentThenForTheABModule) {
  // With these flags off the modules stay unfinished until the test calls Complete(), which puts
  // the order of completion in its hands.
  consent->completeAtInitialize = false;
  ab->completeAtInitialize = false;
  MakeRoot();
  MakeRouter();
  engine.RunFrames(5);
  EXPECT_NE(Loaded(), "MirrorScene");
  ab->Complete();  // the A/B module first: still waiting for consent
  engine.RunFrames(2);
  EXPECT_NE(Loaded(), "MirrorScene");
  consent->Complete();
  engine.Frame();
  EXPECT_EQ(Loaded(), "MirrorScene");
}

TEST_F(StartupRouter, WaitsForTheABModuleAfterConsent) {
  consent->completeAtInitialize = false;
  ab->completeAtInitialize = false;
  MakeRoot();
  MakeRouter();
  // The reverse of the previous order: consent comes first, and on its own it must not start the
  // game.
  consent->Complete();
  engine.RunFrames(3);
  EXPECT_NE(Loaded(), "MirrorScene");
  ab->Complete();
  engine.Frame();
  EXPECT_EQ(Loaded(), "MirrorScene");
}

TEST_F(StartupRouter, OffPhonesConsentIsNotAwaited) {
  // Set before the router exists, since the platform decides whether start-up waits. Consent is
  // never completed here, so a load within one frame proves that it was not awaited.
  engine::Application::SetPlatform(engine::RuntimePlatform::LinuxPlayer);
  consent->completeAtInitialize = false;
  MakeRoot();
  MakeRouter();
  engine.Frame();
  EXPECT_EQ(Loaded(), "MirrorScene");
}

TEST_F(StartupRouter, ReadsTheGamesABValues) {
  ab->ints["NoThanksDelay"] = 5;
  ab->bools["BabyBoyFirst"] = false;
  ab->bools["ShowTellMomTooButton"] = false;
  MakeRoot();
  MakeRouter();
  // No frame has run yet, so the values are applied during activation when the modules are already
  // complete.
  EXPECT_EQ(StaticData::noThanksDelay, 5);
  EXPECT_FALSE(StaticData::babyBoyFirst);
  EXPECT_FALSE(StaticData::showTellMomTooButton);
  // Boy first is false, so the stored number is 1. It is written during start-up, after the A/B
  // value has been read; the other order would have stored 0.
  EXPECT_EQ(engine::PlayerPrefs::GetInt("UltraSound", -1), 1);
  EXPECT_TRUE(log.Contains("No Thanks Delay Will be 5"));
  EXPECT_TRUE(log.Contains("BabyBoyFirst Will be False"));
  EXPECT_TRUE(log.Contains("Show Tell Mom Too Button False"));
}

TEST_F(StartupRouter, WithoutABValuesTheDefaultsStay) {
  MakeRoot();
  MakeRouter();
  EXPECT_EQ(StaticData::noThanksDelay, 3);
  EXPECT_TRUE(StaticData::babyBoyFirst);
  // The number is written even without an A/B value, from the default of boy first, and so reads 0
  // and not the fallback -1.
  EXPECT_EQ(engine::PlayerPrefs::GetInt("UltraSound", -1), 0);
  EXPECT_TRUE(log.Contains("No Thanks Delay Not Available on Remote so using default 3"));
  EXPECT_TRUE(log.Contains("BabyBoyFirst Will be True"));
}

TEST_F(StartupRouter, InTheEditorTheABValuesCanBeSkipped) {
  engine::Application::SetPlatform(engine::RuntimePlatform::LinuxEditor);
  settings->ignoreABTestingEditorOnly = true;
  ab->ints["NoThanksDelay"] = 9;
  // Would rebuild the order to B, B, A if it were applied, so the unchanged order shows that the
  // catalog is skipped along with the A/B values.
  catalog->sequence = {3, 2};
  MakeRoot();
  MakeRouter();
  engine.Frame();
  EXPECT_EQ(StaticData::noThanksDelay, 3);
  EXPECT_EQ(Playing(), settings->defaultLevelOrder->levelsOrder.scenesName);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("UltraSound", -1), 0);
  EXPECT_EQ(Loaded(), "MirrorScene");
}

// Numbers in the sequence index the default order, and the first one is entered twice to fill
// entry 0: 2, 5, 3 gives B, B, E, C. Numbers outside the list, such as 9 and -1, are skipped.
TEST(StartupRouterRebuild, SequenceAndExclusionRules) {
  engine::Engine engine;
  struct Case {
    std::vector<std::string> playing;
    std::vector<int32_t> sequence;
    std::vector<int32_t> exclusions;
    std::vector<std::string> expected;
  };
  const LevelsOrder defaults{{"A", "A", "B", "C", "D", "E"}};
  // With an empty sequence the exclusions apply to the playing order by original position:
  // dropping 1 and 3 from A, A, B, C leaves A, B. Removing one at a time with shifting positions
  // would miss the C. The result may be empty, and the caller has to deal with that.
  const Case cases[] = {
      {defaults.scenesName, {2, 5, 3}, {}, {"B", "B", "E", "C"}},
      {defaults.scenesName, {2, 5, 3}, {2}, {"E", "C"}},  // an excluded first value appends nothing
      {defaults.scenesName, {1, 9, -1, 4}, {}, {"A", "A", "D"}},
      {{"A", "A", "B", "C"}, {}, {1, 3}, {"A", "B"}},
      {{"A", "A", "B", "C"}, {}, {7, -2}, {"A", "A", "B", "C"}},
      {{"X", "X", "Y"}, {}, {}, {"X", "X", "Y"}},
      {{"A", "A", "B"}, {}, {0, 1, 2}, {}},
      {defaults.scenesName, {2, 3}, {2, 3}, {}},
  };
  for (const Case& c : cases) {
    LevelsOrder rebuilt = RemoteConfigManager::RebuildOrder(defaults, LevelsOrder{c.playing}, c.sequence, c.exclusions);
    EXPECT_EQ(rebuilt.scenesName, c.expected)
        << ::testing::PrintToString(c.sequence) << " / " << ::testing::PrintToString(c.exclusions);
  }
}

TEST_F(StartupRouter, RebuildsThePlayingOrderFromTheCatalog) {
  // Entries 3, 2 and 4 of the default order are B, A and C; the first is doubled, giving four
  // entries.
  catalog->sequence = {3, 2, 4};
  MakeRoot();
  MakeRouter();
  EXPECT_EQ(Playing(), (std::vector<std::string>{"B", "B", "A", "C"}));
  EXPECT_TRUE(log.Contains("Trying Remote Level Sequence 3 Exlusion 0"));
  engine.Frame();
  EXPECT_EQ(Loaded(), "B");  // a fresh install's "MirrorScene" is no longer in the order
  EXPECT_EQ(StaticData::GetLastScene(), "B");
}

TEST_F(StartupRouter, ARebuildThatLeavesTooFewEntriesKeepsTheCopiedOrder) {
  // Excludes all six positions of the default order, so the rebuild comes out empty. The router
  // must then keep what it copied, as an empty order has no scene to start.
  catalog->excluded = {0, 1, 2, 3, 4, 5};
  MakeRoot();
  MakeRouter();
  EXPECT_EQ(Playing(), settings->defaultLevelOrder->levelsOrder.scenesName);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "keeping the copied order"));
  engine.Frame();
  EXPECT_EQ(Loaded(), "MirrorScene");
}

TEST_F(StartupRouter, BuildVariants) {
  settings->useColoringLevelOnly = true;
  settings->disableConfitee = settings->showLevelSelectionPage = true;
  // "A" is entry 2 of the custom order as well, so this progress would fit it. The variant still
  // starts at level 1.
  StaticData::SetLevel(2);
  StaticData::SetLastScene("A");
  MakeRoot();
  MakeRouter();
  engine.Frame();
  // Both were set to true above, so the variant must actively turn them off.
  EXPECT_FALSE(settings->disableConfitee);
  EXPECT_FALSE(settings->showLevelSelectionPage);
  EXPECT_EQ(Playing(), (std::vector<std::string>{"Custom", "Custom", "A"}));
  EXPECT_EQ(Loaded(), "Custom");
  EXPECT_EQ(StaticData::GetLevel(), 1);
}

TEST_F(StartupRouter, SecondBuildForcesThePresentationSwitchesOn) {
  settings->forSecondApk = true;
  MakeRoot();
  MakeRouter();
  // Checked without running a frame: the switches are set during activation, before any scene is
  // loaded by the router.
  EXPECT_TRUE(settings->disableConfitee);
  EXPECT_TRUE(settings->disableDoneButton);
  EXPECT_TRUE(settings->disableTalkingBubble);
  EXPECT_TRUE(settings->disableUIButtonText);
  EXPECT_TRUE(settings->showLevelSelectionPage);
}

TEST_F(StartupRouter, ASecondRouterRemovesItself) {
  MakeRoot();
  auto& first = MakeRouter();
  engine.Frame();
  auto& second = MakeRouter();
  // Taken while the second router still exists; after the frame only the Ref can be asked whether
  // it is gone.
  engine::Ref<engine::GameObject> secondObject(&second.gameObject());
  engine.Frame();
  EXPECT_FALSE(secondObject);
  EXPECT_EQ(RemoteConfigManager::instance.get(), &first);
  EXPECT_TRUE(first.gameObject().activeInHierarchy());  // kept across the load
}

TEST_F(StartupRouter, HooksTheRewardRouterToTheAdModule) {
  MakeRoot();
  MakeRouter();
  // Grants a reward directly from the ad module. The name has to arrive unchanged in the callback
  // that start-up attached.
  ads->GrantReward("WeekCompleted");
  EXPECT_TRUE(log.Contains("Call Back Video Watched WeekCompleted"));
}

// Adds a scripted remote settings answer to the start-up fixture. Root and services behave as in
// the parent class, so A/B values are ready at once unless a test delays them.
class RemoteLevelOrder : public StartupRouter {
 protected:
  // Value and answer are scripted before the router is activated, because activation begins the
  // fetch. The frames at the end give the answer time to arrive.
  void StartWith(const std::string& value, ConfigOrigin origin = ConfigOrigin::Remote, bool answered = true) {
    auto client = RemoteSettingsClient::Current();
    // Set even when no answer will come, so a test without an answer shows that the value is not
    // picked up some other way.
    client->SetValue("levelsOrder", value);
    if (answered) {
      client->ScriptAnswer(origin, 2);
    } else {
      client->ScriptNoAnswer();
    }
    MakeRoot();
    MakeRouter();
    engine.RunFrames(4);
  }
};

TEST_F(RemoteLevelOrder, AValidRemoteOrderReplacesThePlayingOrder) {
  StartWith(R"({"scenesName":["A","A","C","B"]})");
  auto calls = RemoteSettingsClient::Current()->Calls();
  // The user id has to be set before the fetch, so the order of the calls is checked and not just
  // their presence.
  EXPECT_EQ(calls.front(), "SetCustomUserID(some-user-id)");
  EXPECT_EQ(calls[1], "FetchConfigs");
  EXPECT_EQ(Playing(), (std::vector<std::string>{"A", "A", "C", "B"}));
  // Still six entries: the remote order replaces the playing list and leaves the default alone.
  EXPECT_EQ(settings->defaultLevelOrder->levelsOrder.scenesName.size(), 6u);
  EXPECT_TRUE(log.Contains(R"({"scenesName":["A","A","C","B"]})"));
}

TEST_F(RemoteLevelOrder, AnUnfitRemoteOrderIsLoggedAndIgnored) {
  // Each text fails differently: an unknown scene, a first scene that is not doubled, too few
  // entries, a string for the list, a number in the list, an array as root and a text cut short.
  // The first three parse without trouble and are turned down for their content.
  const char* values[] = {
      R"({"scenesName":["A","A","Nowhere"]})",
      R"({"scenesName":["A","B","C"]})",
      R"({"scenesName":["A"]})",
      R"({"scenesName":"A"})",
      R"({"scenesName":["A","A",3]})",
      R"(["scenesName"])",
      R"({"scenesName":["A","A",)",
  };
  for (const char* value : values) {
    SCOPED_TRACE(value);
    StartWith(value);
    EXPECT_EQ(Playing(), settings->defaultLevelOrder->levelsOrder.scenesName);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "remote levelsOrder not used"));
    log.Clear();
    engine.DestroyImmediate(&RemoteConfigManager::instance->gameObject());
    engine.DestroyImmediate(&kivo::KivoGameManager::Instance()->gameObject());
    kivo::KivoGameManager::ResetStatics();
    // The client is reached through a static as well, so its scripted value and answer are cleared
    // before the next round.
    RemoteSettingsClient::Reset();
  }
}

TEST_F(RemoteLevelOrder, OnlyValuesOfRemoteOriginAreUsed) {
  struct Case {
    ConfigOrigin origin;
    const char* line;  // "" for none
  };
  // A valid order, so that the origin alone can be the reason it is not used.
  const char* value = R"({"scenesName":["A","A","C"]})";
  for (const Case& c : {Case{ConfigOrigin::Cached, "using cached values from a previous session."},
                        Case{ConfigOrigin::Default, "using default values."}, Case{static_cast<ConfigOrigin>(7), ""}}) {
    SCOPED_TRACE(static_cast<int>(c.origin));
    StartWith(value, c.origin);
    EXPECT_EQ(Playing(), settings->defaultLevelOrder->levelsOrder.scenesName);
    // Cached and default origins each log their own line. The number 7 must pass without one, and
    // without changing the order.
    if (*c.line) {
      EXPECT_TRUE(log.Contains(std::string("No settings loaded this session; ") + c.line)) << log.Joined();
    } else {
      EXPECT_FALSE(log.Contains("No settings loaded this session")) << log.Joined();
    }
    EXPECT_FALSE(log.Contains(value));
    log.Clear();
    engine.DestroyImmediate(&RemoteConfigManager::instance->gameObject());
    engine.DestroyImmediate(&kivo::KivoGameManager::Instance()->gameObject());
    kivo::KivoGameManager::ResetStatics();
    RemoteSettingsClient::Reset();
  }
}

TEST_F(RemoteLevelOrder, TheColouringVariantIgnoresIt) {
  settings->useColoringLevelOnly = true;
  StartWith(R"({"scenesName":["A","A","C"]})");
  // The remote order is valid and does arrive, but the custom levels stay in place.
  EXPECT_EQ(Playing(), (std::vector<std::string>{"Custom", "Custom", "A"}));
}

TEST_F(RemoteLevelOrder, NoAnswerChangesNothing) {
  StartWith(R"({"scenesName":["A","A","C"]})", ConfigOrigin::Remote, false);
  EXPECT_EQ(Playing(), settings->defaultLevelOrder->levelsOrder.scenesName);
  // The request must not be left open when no answer comes.
  EXPECT_EQ(RemoteSettingsClient::Current()->PendingCount(), 0u);
}

TEST_F(RemoteLevelOrder, AFetchBeforeTheABValuesIsOverwrittenBySequenceRebuild) {
  // Holds back the A/B values so that the remote answer comes first, the reverse of the usual
  // order in this fixture.
  ab->completeAtInitialize = false;
  catalog->sequence = {2, 3};
  StartWith(R"({"scenesName":["C","C","D"]})");
  // The fetch does not wait for the A/B module, so the remote order is already in place at this
  // point.
  EXPECT_EQ(Playing(), (std::vector<std::string>{"C", "C", "D"}));
  ab->Complete();
  // The last writer wins. The rebuild takes entries 2 and 3 from the default order, A and B, and
  // doubles the first, so nothing of the remote order remains. It happens inside Complete(), with
  // no frame in between.
  EXPECT_EQ(Playing(), (std::vector<std::string>{"A", "A", "B"}));
}

}  // namespace
