/*
 * Runs the root manager in a simulated engine, one frame at a time, with real event and state
 * managers and fakes for the other modules. The fixture binds them in a container, Boot creates
 * the root, and the tests then advance frames. In an undisturbed run the first frame initializes
 * the modules and the second drains the queue entry that raises the started event. The fakes write
 * to one shared journal, so it shows the order of calls across modules.
 */
#include <thread>

#include "core/tests/CoreTestSupport.h"

using namespace coretest;
using kivo::GameEventType;

namespace {

// Joins a bare settings interface with the module settings base, so one object can be bound as the
// interface and still be a ModuleSettings.
template <typename S>
class FakeSettings : public kivo::ModuleSettings, public S {};

// The root with fakes for every module not built yet, bound the way the container binds them.
class Root : public CoreFixture {
 protected:
  // Members with initializers, such as the journal, are built before this body runs, so the fakes
  // can take the journal here.
  Root() {
    events = std::make_shared<kivo::GameEventManager>();
    states = std::make_shared<kivo::GameStateManager>();
    ab = std::make_shared<FakeABTesting>("ab", journal);
    analytics = std::make_shared<FakeAnalytics>("analytics", journal);
    attribution = std::make_shared<FakeAttribution>("attribution", journal);
    consent = std::make_shared<FakeConsent>("consent", journal);
    ab->completeOnStep = true;
    // The step is manual, so the A/B module stays incomplete until a test calls FinalizeStep on
    // abStep.
    abSettings->SetModuleInitializationStep(abStep);

    // Each module is bound under its interface type while the fixture keeps the concrete pointer
    // to the same object, so a test can steer the fake the root is using. Nothing is bound for the
    // UI module, which the first test sees as a warning.
    c.BindInstance<kivo::IGameEventManager>(std::static_pointer_cast<kivo::IGameEventManager>(events));
    c.BindInstance<kivo::IGameEventSettings>(std::make_shared<kivo::GameEventSettings>());
    c.BindInstance<kivo::IAnalyticsSettings>(std::make_shared<FakeSettings<kivo::IAnalyticsSettings>>());
    c.BindInstance<kivo::IABTestingManager>(std::static_pointer_cast<kivo::IABTestingManager>(ab));
    c.BindInstance<kivo::IABTestingSettings>(std::static_pointer_cast<kivo::IABTestingSettings>(abSettings));
    c.BindInstance<kivo::IGameStateManager>(std::static_pointer_cast<kivo::IGameStateManager>(states));
    c.BindInstance<kivo::IAnalyticsManager>(std::static_pointer_cast<kivo::IAnalyticsManager>(analytics));
    c.BindInstance<kivo::IAttributionManager>(std::static_pointer_cast<kivo::IAttributionManager>(attribution));
    c.BindInstance<kivo::IConsentManager>(std::static_pointer_cast<kivo::IConsentManager>(consent));
    // The platform is reached through a static current instance and not through the container, so
    // each fixture puts its own fake there.
    kivo::IKivoPlatform::SetCurrent(platform);
  }

  // Kept apart from the constructor so that a test can change steps or reachability before the
  // root exists.
  kivo::KivoGameManager& Boot() {
    auto& root = MakeRoot(rootStep, &c);
    platform->host = host;
    return root;
  }

  std::shared_ptr<Journal> journal = std::make_shared<Journal>();
  kivo::DiContainer c;
  std::shared_ptr<kivo::GameEventManager> events;
  std::shared_ptr<kivo::GameStateManager> states;
  std::shared_ptr<FakeABTesting> ab;
  std::shared_ptr<FakeABSettings> abSettings = std::make_shared<FakeABSettings>();
  std::shared_ptr<ManualStep> abStep =
      std::static_pointer_cast<ManualStep>(MakeStep("ABStep", {}, std::make_shared<ManualStep>()));
  std::shared_ptr<FakeAnalytics> analytics;
  std::shared_ptr<FakeAttribution> attribution;
  std::shared_ptr<FakeConsent> consent;
  std::shared_ptr<FakeKivoPlatform> platform = std::make_shared<FakeKivoPlatform>();
  std::shared_ptr<kivo::SDKInitializationStep> rootStep = MakeStep("RootStep");
};

TEST_F(Root, HandsModulesTheirSettingsInTableOrderEachBeforeTheNextIsAdded) {
  std::vector<size_t> sizesAtInitialize;
  auto& root = Boot();
  // The handlers are added before the first frame because the modules are initialized in it. Each
  // notes how many modules the table holds when its own module completes.
  ab->InitCompleted().Add([&] { sizesAtInitialize.push_back(root.AppModules().size()); });
  analytics->InitCompleted().Add([&] { sizesAtInitialize.push_back(root.AppModules().size()); });
  consent->InitCompleted().Add([&] { sizesAtInitialize.push_back(root.AppModules().size()); });
  engine.Frame();
  std::vector<std::string_view> keys;
  for (const auto& m : root.AppModules()) keys.push_back(m.moduleKey);
  EXPECT_EQ(keys, (std::vector<std::string_view>{"game-event-module", "ab-testing-module", "game-state-module",
                                                 "analytics-module", "attribution-module", "consent-module"}));
  EXPECT_EQ(*journal,
            (Journal{"ab.Initialize", "analytics.Initialize", "attribution.Initialize", "consent.Initialize"}));
  // The A/B module completes on its step (later); analytics inside Initialize, with itself the 4th entry.
  EXPECT_EQ(sizesAtInitialize, (std::vector<size_t>{4, 6}));
  EXPECT_TRUE(events->IsInitCompleted());
  EXPECT_TRUE(states->IsInitCompleted());
  EXPECT_FALSE(ab->IsInitCompleted());  // waits for its step
  EXPECT_EQ(root.GameEventManager(), events);
  EXPECT_EQ(ab->GetSettings(), abSettings);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "No module is bound for ui-module"));
}

TEST_F(Root, StartsOnTheFrameTheQueuePredictsAndRaisesTheEventOnce) {
  auto& root = Boot();
  std::vector<int64_t> raisedOn;
  root.SubscribeToKivoSDKStartedEvent(kivo::OnKivoSDKStartedDelegate([&] {
    EXPECT_FALSE(root.Started());  // still false while the event runs
    raisedOn.push_back(engine.time().frameCount);
  }));
  // The frames after the second one would show a repeated raise; the list must hold frame 2 alone.
  engine.RunFrames(6);
  EXPECT_EQ(raisedOn, (std::vector<int64_t>{2}));
  EXPECT_TRUE(root.Started());
}

TEST_F(Root, FansFramesPausesAndQuitsOutInOrderOnlyOnceStarted) {
  auto& root = Boot();
  engine.SetPaused(true);  // before the start: dropped, never replayed
  engine.SetPaused(false);
  engine.Frame();
  EXPECT_EQ(journal->size(), 4u);  // only the Initialize calls
  journal->clear();
  engine.Frame();  // the start happens in this frame's drain, after the modules' turn
  ASSERT_TRUE(root.Started());
  EXPECT_TRUE(journal->empty());
  engine.Frame();
  engine.SetPaused(true);
  engine.SetPaused(false);
  engine.Quit();
  // One frame, one pause, one resume and one quit each visit the four fakes in table order, which
  // gives sixteen entries. The real event and state managers do not write to the journal.
  EXPECT_EQ(*journal, (Journal{"ab.Update", "analytics.Update", "attribution.Update", "consent.Update", "ab.Pause",
                               "analytics.Pause", "attribution.Pause", "consent.Pause", "ab.Resume", "analytics.Resume",
                               "attribution.Resume", "consent.Resume", "ab.Quit", "analytics.Quit", "attribution.Quit",
                               "consent.Quit"}));
}

TEST_F(Root, ModuleWhoseUpdateThrowsEndsThatFanOutOnly) {
  auto& root = Boot();
  engine.RunFrames(2);
  ASSERT_TRUE(root.Started());
  journal->clear();
  analytics->throwOnUpdate = true;
  engine.Frame();
  // Attribution and consent come after analytics in the table, so the exception keeps them from
  // this frame's update. The next frame starts again from the first module.
  EXPECT_EQ(*journal, (Journal{"ab.Update", "analytics.Update"}));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "analytics update failed"));
  analytics->throwOnUpdate = false;
  engine.Frame();
  EXPECT_EQ(journal->back(), "consent.Update");
}

TEST_F(Root, SubscriptionsAroundTheStart) {
  auto& root = Boot();
  int before = 0, inside = 0, after = 0;
  kivo::OnKivoSDKStartedDelegate insideCallback([&] { ++inside; });
  root.SubscribeToKivoSDKStartedEvent(kivo::OnKivoSDKStartedDelegate([&] {
    ++before;
    // Started() is still false here, so the callback is stored and not called at once, and the
    // raise already under way does not reach it. A subscriber gets its call by subscribing before
    // the raise or after the start.
    root.SubscribeToKivoSDKStartedEvent(insideCallback);  // added to the list, never called
  }));
  engine.RunFrames(4);
  EXPECT_EQ(before, 1);
  EXPECT_EQ(inside, 0);

  kivo::OnKivoSDKStartedDelegate late([&] { ++after; });
  root.SubscribeToKivoSDKStartedEvent(late);  // called at once
  EXPECT_EQ(after, 1);
  root.UnSubscribeToKivoSDKStartedEvent(late);  // changes nothing
  engine.RunFrames(2);
  EXPECT_EQ(after, 1);
  EXPECT_EQ(inside, 0);
}

TEST_F(Root, ThrowingStartSubscriberKeepsTheFrameworkFromStarting) {
  auto& root = Boot();
  int later = 0;
  root.SubscribeToKivoSDKStartedEvent(kivo::OnKivoSDKStartedDelegate([] { throw std::runtime_error("panel broke"); }));
  root.SubscribeToKivoSDKStartedEvent(kivo::OnKivoSDKStartedDelegate([&] { ++later; }));
  engine.RunFrames(5);
  // The exception leaves the raise before the second subscriber runs and before the started flag
  // is set. Updates are passed on only after the start, so analytics gets none, and the single log
  // line over five frames shows that the start is not tried again.
  EXPECT_FALSE(root.Started());
  EXPECT_EQ(later, 0);
  EXPECT_EQ(log.Count("[KIVO-PLATFORM] Error: panel broke"), 1u);
  EXPECT_EQ(analytics->updates, 0);
}

TEST_F(Root, SecondRootRemovesItsOwnObjectAndTouchesNothing) {
  auto& first = Boot();
  engine.RunFrames(3);
  // Looks in both the kept and the active scene, since a root object may stand in either. Each
  // comparison adds 0 or 1.
  auto notifications = [&] {
    size_t n = 0;
    for (auto* o : engine.keptScene().GetRootGameObjects()) n += o->name() == "KivoNotification";
    for (auto* o : engine.activeScene().GetRootGameObjects()) n += o->name() == "KivoNotification";
    return n;
  };
  // Comparing with a count taken beforehand keeps the test independent of how many notifications
  // the first root makes.
  const size_t notificationsBefore = notifications();
  auto& second = engine.CreateObject("SecondRoot");
  second.AddComponent<kivo::KivoGameManager>();
  engine.RunFrames(2);
  EXPECT_EQ(kivo::KivoGameManager::Instance(), &first);
  EXPECT_EQ(engine.FindObjectsOfType<kivo::KivoGameManager>().size(), 1u);
  // One subscriber means that the second root never attached itself to the login event.
  EXPECT_EQ(platform->loginSuccessful.Count(), 1u);
  EXPECT_EQ(notifications(), notificationsBefore);
  EXPECT_TRUE(first.Started());
}

TEST_F(Root, InternetReachableFollowsTheSampleTakenEachFrameAlsoBeforeTheStart) {
  EXPECT_FALSE(kivo::KivoGameManager::InternetReachable());  // before the first frame
  engine.application().reachability = engine::NetworkReachability::ReachableViaCarrierDataNetwork;
  // The root's step now depends on a step that nobody finishes, so the framework never starts.
  // This has to be set before Boot. Sampling goes on regardless.
  rootStep->SetDependencies({MakeStep("NeverEnds", {}, std::make_shared<ManualStep>())});
  Boot();
  // The network is already reachable, but Boot takes no sample; the value changes with the next
  // frame.
  EXPECT_FALSE(kivo::KivoGameManager::InternetReachable());
  engine.Frame();
  EXPECT_TRUE(kivo::KivoGameManager::InternetReachable());
  engine.application().reachability = engine::NetworkReachability::NotReachable;
  engine.Frame();
  EXPECT_FALSE(kivo::KivoGameManager::InternetReachable());
}

struct IdfaCase {
  const char* title;
  // No value means an answer without an identifier, which is logged as null and not as empty; the
  // empty string is logged the other way round.
  std::optional<std::string> id;
  const char* flags;  // the first IDFA line
  bool received;
};
// GoogleTest finds this function by name and prints the title in place of the raw bytes of the
// struct.
void PrintTo(const IdfaCase& c, std::ostream* os) {
  *os << c.title;
}

class RootIdfa : public Root, public ::testing::WithParamInterface<IdfaCase> {};

TEST_P(RootIdfa, AnswerIsJudgedAtOnceAndDispatchedOnlyOnceAnalyticsCanTrack) {
  const IdfaCase& p = GetParam();
  auto& root = Boot();
  std::vector<std::vector<std::string>> sent;
  engine.Frame();
  events->SubscribeGameEvent(GameEventType::IDFAResponse, kivo::OnGameEventSent([&](const kivo::GameEventData& d) {
                               // The marker keeps an event without data apart from one whose
                               // strings are empty.
                               sent.push_back(d.value_or(std::vector<std::string>{"(absent)"}));
                             }));
  platform->idfaResponseReceived.Raise(p.id, true, "");
  // No frame runs between the raise and this check: the identifier is judged inside the call,
  // while the event waits for analytics.
  EXPECT_EQ(root.IdfaReceived(), p.received);
  EXPECT_TRUE(log.Contains(std::string("[IDFA] null:") + p.flags));
  EXPECT_TRUE(log.Contains(std::string("[IDFA] idfa received:") + (p.received ? "True" : "False")));
  engine.RunFrames(5);
  EXPECT_TRUE(sent.empty());  // analytics cannot track yet: the wait goes on
  analytics->readyToTrack = true;
  engine.RunFrames(3);
  ASSERT_EQ(sent.size(), 1u);
  // A rejected identifier is dispatched too. An absent one arrives as an empty string, so a
  // listener cannot tell the two apart from this event.
  EXPECT_EQ(sent[0], (std::vector<std::string>{p.id.value_or(""), "True", ""}));
  EXPECT_EQ(log.Count("[IDFA] Dispatching IDFA response event:" + p.id.value_or("")), 1u);
}

// The titles become part of the test names, where GoogleTest does not accept spaces or
// punctuation, so a new row needs a plain one.
INSTANTIATE_TEST_SUITE_P(
    Answers, RootIdfa,
    ::testing::Values(IdfaCase{"UsableId", "38400000-8cf0-11bd-b23e-10b96e40000d",
                               "False:empty_string:False:character_condition:True", true},
                      IdfaCase{"AllZeroId", "00000000-0000-0000-0000-000000000000",
                               "False:empty_string:False:character_condition:False", false},
                      IdfaCase{"EmptyId", "", "False:empty_string:True:character_condition:False", false},
                      IdfaCase{"AbsentId", std::nullopt, "True:empty_string:False:character_condition:False", false}),
    [](const auto& testCase) { return std::string(testCase.param.title); });

// The panel's own parts belong to the UI layer: the root is shown a bare panel template.
void UseBarePanelTemplate() {
  engine::AssetDatabase::Current().SetRoot(std::string(KIVO_TEST_DATA_DIR) + "/data");
}

TEST_F(Root, DeveloperPanelWaitsForTheABModuleAndIsCreatedOncePerRun) {
  auto& root = Boot();
  UseBarePanelTemplate();
  engine.Frame();
  platform->debugPanel = true;
  // Two logins succeed, each on the backend client's worker thread.
  for (int i = 0; i < 2; ++i) {
    std::thread worker([&] { platform->loginSuccessful.Raise(); });
    worker.join();
  }
  // Both lines are there before another frame runs, so the flag is logged on the worker thread
  // itself. Creating the panel is left to later frames on the main thread.
  EXPECT_EQ(log.Count("[[AdminPanel]]True"), 2u);
  engine.RunFrames(5);
  EXPECT_FALSE(log.Contains("[AdminPanel] Initialized"));
  abStep->FinalizeStep();  // the A/B module completes
  engine.RunFrames(4);
  ASSERT_TRUE(ab->IsInitCompleted());
  // Both logins were waiting for the A/B module, yet its completion creates a single panel.
  EXPECT_EQ(log.Count("[AdminPanel] Initialized"), 1u);
  size_t panels = 0;
  // Searching from position 0 alone makes this a prefix test, so a name with a suffix still
  // counts.
  for (auto* o : engine.activeScene().GetRootGameObjects()) panels += o->name().rfind("AdminPanelCanvas", 0) == 0;
  EXPECT_EQ(panels, 1u);
  (void)root;
}

TEST_F(Root, ALaterLoginWithoutThePanelFlagTakesThePanelAway) {
  Boot();
  UseBarePanelTemplate();
  engine.Frame();
  abStep->FinalizeStep();
  engine.RunFrames(2);
  auto panels = [&] {
    size_t n = 0;
    for (auto* scene : {&engine.activeScene(), &engine.keptScene()})
      for (auto* o : scene->GetRootGameObjects()) n += o->name().rfind("AdminPanelCanvas", 0) == 0;
    return n;
  };
  // The third round shows that taking the panel away does not stop a later login from creating it
  // again.
  for (bool allowed : {true, false, true}) {
    platform->debugPanel = allowed;
    platform->loginSuccessful.Raise();
    engine.RunFrames(4);
    EXPECT_EQ(panels(), allowed ? 1u : 0u) << allowed;
  }
}

TEST_F(Root, LoginWithoutThePanelFlagLogsDebugModeFalse) {
  Boot();
  engine.Frame();
  abStep->FinalizeStep();
  engine.RunFrames(2);
  platform->loginSuccessful.Raise();
  engine.RunFrames(4);
  EXPECT_TRUE(log.Contains("[[AdminPanel]]False"));
  EXPECT_EQ(log.Count("[AdminPanel] Debug Mode false"), 1u);
}

TEST_F(Root, DataRequestsGoToTheBackendClientWithoutTheIdentifier) {
  auto& root = Boot();
  root.RequestData("a@b.c", "+4912345", "user-id");
  root.DeleteData("a@b.c", "user-id");
  // The user id is dropped from both requests; the removal call carries an empty text in its
  // place.
  EXPECT_EQ(platform->calls,
            (std::vector<std::string>{"RequestDataDownload(a@b.c,+4912345)", "RequestDataRemoval(a@b.c,)"}));
}

TEST_F(Root, TrackingAuthorizationAnswerArrivesByMessage) {
  auto& root = Boot();
  std::vector<std::string> statuses;
  root.ATTCallbackReceived().Add([&](const std::string& s) { statuses.push_back(s); });
  // The handler is looked up by this string, so renaming the method breaks the message without a
  // compile error.
  root.gameObject().SendMessage("KivoATTCallback", std::string("3"));
  EXPECT_EQ(statuses, (std::vector<std::string>{"3"}));
}

TEST_F(Root, RunFromMainThreadNeverRunsInsideTheCall) {
  Boot();
  bool ran = false;
  kivo::KivoGameManager::RunFromMainThread([&] { ran = true; });
  // The action is queued even when the caller is already on the main thread, so code after the
  // call must not count on its effect.
  EXPECT_FALSE(ran);
  engine.RunFrames(2);
  EXPECT_TRUE(ran);
}

}  // namespace
