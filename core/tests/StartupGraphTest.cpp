/*
 * Drives start-up steps frame by frame and checks on which frame, in which order and how often
 * they run and complete. Table cases become linked step objects that are given to a root and
 * advanced one frame at a time, with a wait for the service's worker so that its answers land
 * between frames. The other tests prepare the services or fakes they need before the first frame,
 * then read the outcome from the steps, the recorded calls and the log. A step can be requested
 * and still be incomplete, and much of the checking rests on that difference.
 */
#include <atomic>
#include <thread>

#include "core/FirebaseABTestingInitializationStep.h"
#include "core/FirebaseSDKInitializationStep.h"
#include "core/tests/CoreTestSupport.h"

using namespace coretest;
using kivo::SDKInitializationStep;

namespace {

// A start-up graph: steps by name with their dependencies (listed before their users) and how each
// does its own work; the last step is the root's. The root starts on frame 1; its queue drains after
// the root in every frame, so a completion posted in frame f runs in the drain of frame f + 1.
enum class Work { Base, Unavailable, NoAnswer, FinishAfterFrame4 };
struct StepSpec {
  std::string name;
  std::vector<std::string> deps;
  Work work = Work::Base;
  int completesOnFrame = -1;  // -1: never
};
struct GraphCase {
  const char* title;
  std::vector<StepSpec> steps;
};
void PrintTo(const GraphCase& c, std::ostream* os) {
  *os << c.title;
}

// Each level adds one frame: in the chain, B starts on frame 1 and completes on 2, A follows on 3
// and Root on 4. With two dependencies the later one decides: Early is done on 2, Late on 6, so
// Root completes on 7. A -1 passes upwards to whatever depends on that step.
const GraphCase kGraphs[] = {
    {"SingleStep", {{"Root", {}, Work::Base, 2}}},
    {"ChainAddsAFramePerLevel",
     {{"B", {}, Work::Base, 2}, {"A", {"B"}, Work::Base, 3}, {"Root", {"A"}, Work::Base, 4}}},
    {"SharedDependencyRunsOnceAndWakesBothParents",
     {{"S", {}, Work::Base, 2},
      {"P1", {"S"}, Work::Base, 3},
      {"P2", {"S"}, Work::Base, 3},
      {"Root", {"P1", "P2"}, Work::Base, 4}}},
    {"StepWhoseDependencyCheckFailsHoldsBackItsParent",
     {{"A", {}, Work::Base, 2},
      {"Analytics", {}, Work::Unavailable, -1},
      {"Root", {"A", "Analytics"}, Work::Base, -1}}},
    {"StepThatNeverCompletesHoldsBackTheWholeChain",
     {{"Silent", {}, Work::NoAnswer, -1}, {"Mid", {"Silent"}, Work::Base, -1}, {"Root", {"Mid"}, Work::Base, -1}}},
    {"LateWorkerAnswerOnlyTheLastDependencyTriggersTheParent",
     {{"Early", {}, Work::Base, 2},
      {"Late", {}, Work::FinishAfterFrame4, 6},
      {"Root", {"Early", "Late"}, Work::Base, 7}}},
};

class StartupGraph : public CoreFixture, public ::testing::WithParamInterface<GraphCase> {};

TEST_P(StartupGraph, StepsCompleteOnTheFramesTheQueuePredicts) {
  const GraphCase& c = GetParam();
  services::AppAnalyticsService::Current()->ScriptDependencyCheck(services::DependencyStatus::UnavailableMissing);
  std::map<std::string, std::shared_ptr<SDKInitializationStep>> steps;
  std::shared_ptr<ManualStep> late;
  for (const auto& spec : c.steps) {
    std::vector<std::shared_ptr<SDKInitializationStep>> deps;
    // at() throws for a name not built yet, so a spec that breaks the dependencies-first order
    // ends the test here.
    for (const auto& d : spec.deps) deps.push_back(steps.at(d));
    std::shared_ptr<SDKInitializationStep> kind;
    if (spec.work == Work::Unavailable) kind = std::make_shared<kivo::FirebaseSDKInitializationStep>();
    if (spec.work == Work::NoAnswer || spec.work == Work::FinishAfterFrame4) kind = std::make_shared<ManualStep>();
    if (spec.work == Work::FinishAfterFrame4) late = std::static_pointer_cast<ManualStep>(kind);
    steps[spec.name] = MakeStep(spec.name, deps, kind);
  }
  auto& root = MakeRoot(steps.at(c.steps.back().name));

  std::map<std::string, int> completedOn;
  for (int frame = 1; frame <= 10; ++frame) {
    engine.Frame();
    // Without this wait, the frame on which an asynchronous answer takes effect would depend on
    // thread timing.
    services::AppAnalyticsService::Current()->WaitIdle();
    if (frame == 4 && late) {
      // The SDK answers on a thread of its own between frames 4 and 5.
      std::thread worker([&] { late->FinalizeStep(); });
      // Joining here puts the answer in place before frame 5 begins, which makes the expected
      // frame 6 repeatable.
      worker.join();
    }
    // The count check keeps the first frame seen; otherwise a step done on 2 would be overwritten
    // up to frame 10.
    for (const auto& [name, step] : steps)
      if (step->IsInitialized() && !completedOn.count(name)) completedOn[name] = frame;
  }
  for (const auto& spec : c.steps) {
    SCOPED_TRACE(spec.name);
    // The lookup is guarded because operator[] would insert 0 for a step that did not complete,
    // where the table says -1.
    EXPECT_EQ(completedOn.count(spec.name) ? completedOn[spec.name] : -1, spec.completesOnFrame);
    // Holds for blocked parents too: the request goes down the graph at once, while completion
    // waits for the dependencies.
    EXPECT_TRUE(steps[spec.name]->IsInitRequested());
  }
  EXPECT_EQ(root.Started(), c.steps.back().completesOnFrame != -1);
  // However many steps depend on one, it starts once.
  for (const auto& spec : c.steps) EXPECT_EQ(log.Count("[INITIALIZER] " + spec.name + " started initialization"), 1u);
}

// Titles become part of the test names, so they must be unique and contain only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Graphs, StartupGraph, ::testing::ValuesIn(kGraphs),
                         [](const auto& testCase) { return std::string(testCase.param.title); });

class StartupSteps : public CoreFixture {};

TEST_F(StartupSteps, RunWalksDependenciesDepthFirstInListOrderThenLogsCompletion) {
  auto leafA = MakeStep("LeafA");
  auto a = MakeStep("A", {leafA});
  auto b = MakeStep("B");
  auto root = MakeStep("Root", {a, b});
  MakeRoot(root);
  engine.Frame();
  std::vector<std::string> started;
  // The prefix "[INITIALIZER] " is 14 characters long, so the name starts at 14 and ends at the
  // next space: for LeafA that space is at 19, giving a length of 5. Step names here must
  // therefore contain no space.
  for (const auto& e : log.Entries())
    if (e.text.find("started initialization") != std::string::npos)
      started.push_back(e.text.substr(14, e.text.find(' ', 14) - 14));
  EXPECT_EQ(started, (std::vector<std::string>{"Root", "A", "LeafA", "B"}));
  EXPECT_TRUE(log.Contains("[INITIALIZER] LeafA already initialized"));
  EXPECT_FALSE(log.Contains("[INITIALIZER] Root already initialized"));
  EXPECT_FALSE(leafA->IsInitialized());  // never inside Run
  // Together with the first frame this makes four: LeafA and B complete on 2, A on 3 and Root on
  // 4.
  engine.RunFrames(3);
  EXPECT_TRUE(log.Contains("[INITIALIZER] Root finalized initialization."));
  EXPECT_TRUE(log.Contains(" Root afterInit"));
  EXPECT_TRUE(log.Contains(" LeafA internal step"));
}

TEST_F(StartupSteps, AppAnalyticsStepCompletesOnceItsDependenciesAreAvailable) {
  auto step = MakeStep("FirebaseInit", {}, std::make_shared<kivo::FirebaseSDKInitializationStep>());
  MakeRoot(step);
  int frame = FrameWhen([&] {
    services::AppAnalyticsService::Current()->WaitIdle();
    return step->IsInitialized();
  });
  EXPECT_GT(frame, 1);
  EXPECT_TRUE(log.Contains("[TRACK] Firebase SDK Initialized"));
  EXPECT_EQ(services::AppAnalyticsService::Current()->Calls(),
            (std::vector<std::string>{"CheckAndFixDependenciesAsync", "DefaultInstance"}));
}

TEST_F(StartupSteps, AppAnalyticsStepThatIsNotAvailableLogsTheStatusAndNeverCompletes) {
  services::AppAnalyticsService::Current()->ScriptDependencyCheck(
      services::DependencyStatus::UnavailableUpdateRequired);
  auto step = MakeStep("FirebaseInit", {}, std::make_shared<kivo::FirebaseSDKInitializationStep>());
  auto& root = MakeRoot(MakeStep("Root", {step}));
  // FrameWhen gives -1 when the condition has not held within the limit, here 30 frames, so
  // "never" is tested as a bounded wait.
  EXPECT_EQ(FrameWhen(
                [&] {
                  services::AppAnalyticsService::Current()->WaitIdle();
                  return step->IsInitialized();
                },
                30),
            -1);
  EXPECT_TRUE(
      log.Contains(engine::LogLevel::Error, "Could not resolve all Firebase dependencies: UnavailableUpdateRequired"));
  EXPECT_FALSE(root.Started());
}

struct RemoteCase {
  const char* title;
  services::Outcome setDefaults, fetch, activate;
  bool completes;
};
void PrintTo(const RemoteCase& c, std::ostream* os) {
  *os << c.title;
}

class RemoteConfigStep : public CoreFixture, public ::testing::WithParamInterface<RemoteCase> {};

// An answer of either kind moves the step on: a failed fetch is still followed by the activation,
// while a fetch that gives no answer leaves the step waiting.
TEST_P(RemoteConfigStep, FetchAndActivateWithoutLookingAtTheResults) {
  const RemoteCase& c = GetParam();
  auto remote = services::RemoteConfigService::Current();
  remote->ScriptSetDefaults(c.setDefaults);
  remote->ScriptFetch(c.fetch);
  remote->ScriptActivate(c.activate);
  // Differs from the default of 2 set below, so reading 3 later proves that the fetched value was
  // activated over the default.
  remote->SetServerValue("interstitialAdFrequency", "3");

  auto abSettings = std::make_shared<FakeABSettings>();
  abSettings->defaults = {
      {"interstitialAdFrequency", int32_t{2}}, {"showTellMomTooButton", true}, {"noThanksDelay", 1.5f}};
  kivo::DiContainer container;
  container.BindInstance<FakeABSettings, kivo::IABTestingSettings>(abSettings);
  container.BindInstance<FakeABTesting, kivo::IABTestingManager>(std::make_shared<FakeABTesting>("ab", nullptr));
  auto step = MakeStep("ABTesting", {}, std::make_shared<kivo::FirebaseABTestingInitializationStep>());
  MakeRoot(step, &container);

  int frame = FrameWhen(
      [&] {
        remote->WaitIdle();
        return step->IsInitialized();
      },
      10);
  EXPECT_EQ(frame != -1, c.completes);
  EXPECT_EQ(remote->Calls().front(), "SetDefaultsAsync(3)");
  if (c.completes) {
    EXPECT_EQ(remote->Calls(), (std::vector<std::string>{"SetDefaultsAsync(3)", "FetchAsync(0)", "ActivateAsync"}));
    EXPECT_TRUE(log.Contains("Firebase fetched values activation finished."));
  }
  // A failed fetch can complete the step too, so the values are compared just where the fetch
  // succeeded. noThanksDelay has no server value and keeps its default, with 1.5f read back as the
  // text "1.5".
  if (c.fetch == services::Outcome::Succeed && c.completes) {
    EXPECT_EQ(remote->GetValue("interstitialAdFrequency")->text, "3");
    EXPECT_EQ(remote->GetValue("noThanksDelay")->text, "1.5");
    EXPECT_EQ(remote->GetValue("noThanksDelay")->source, services::ValueSource::DefaultValue);
  }
}

INSTANTIATE_TEST_SUITE_P(Outcomes, RemoteConfigStep,
                         ::testing::Values(RemoteCase{"AllAnswer", services::Outcome::Succeed,
                                                      services::Outcome::Succeed, services::Outcome::Succeed, true},
                                           RemoteCase{"FailedFetchStillCompletes", services::Outcome::Succeed,
                                                      services::Outcome::Fail, services::Outcome::Succeed, true},
                                           RemoteCase{"FetchNeverAnswers", services::Outcome::Succeed,
                                                      services::Outcome::NeverAnswer, services::Outcome::Succeed,
                                                      false}),
                         [](const auto& testCase) { return std::string(testCase.param.title); });

TEST_F(StartupSteps, BackendStepStartsTheWrapperAndCompletesWhenItReportsInitialized) {
  auto platform = std::make_shared<FakeKivoPlatform>();
  kivo::IKivoPlatform::SetCurrent(platform);
  // Fixed readouts make the values checkable: the first supplies the install time and the second
  // the session id. They are 64-bit because 1700000000000 does not fit in 32 bits.
  kivo::KivoSDKInitializationStep::SetTrackingReadout(
      {[] { return int64_t{1700000000000}; }, [] { return int64_t{42}; }});
  config->buildNumber = "17";
  auto step = MakeStep("KivoInit", {}, std::make_shared<kivo::KivoSDKInitializationStep>());
  auto& root = MakeRoot(step);
  platform->host = host;
  engine.RunFrames(3);
  ASSERT_EQ(platform->initializeCalls, 1);
  EXPECT_EQ(platform->appProperties.KivoSDKVersion, "2.0.3");
  EXPECT_EQ(platform->appProperties.BuildNumber, 17);
  EXPECT_EQ(platform->appProperties.InstallTime, 1700000000000);
  EXPECT_EQ(platform->sessionSource().GameSessionID, 42);
  EXPECT_TRUE(platform->sessionSource().IsOffline == !kivo::KivoGameManager::InternetReachable());
  // Starting the wrapper is not completion; the step waits for platformInitialized.
  EXPECT_FALSE(step->IsInitialized());

  platform->platformInitialized.Raise();  // a login succeeded
  platform->platformInitialized.Raise();  // and another: the step listens once
  engine.RunFrames(2);
  EXPECT_TRUE(step->IsInitialized());
  EXPECT_TRUE(root.Started());
  // No listener is left after completion, and the single finalizing line shows that the second
  // raise had no further effect.
  EXPECT_EQ(platform->platformInitialized.Count(), 0u);
  EXPECT_EQ(log.Count("KivoInit finalizing step"), 1u);
}

TEST_F(StartupSteps, BuildNumberThatIsNotADecimalIntegerReadsZeroWithAWarning) {
  struct Case {
    const char* text;
    int32_t expected;
    bool warns;
  };
  // The whole text has to parse: "1a" gives 0 with a warning instead of 1, and a sign is accepted,
  // as in "-3".
  for (const Case& c : {Case{"1a", 0, true}, Case{"", 0, true}, Case{"42", 42, false}, Case{"-3", -3, false}}) {
    SCOPED_TRACE(c.text);
    log.Clear();
    config->buildNumber = c.text;
    auto& root = MakeRoot(nullptr);
    EXPECT_EQ(kivo::KivoSDKInitializationStep::GetBuildNumber(), c.expected);
    EXPECT_EQ(log.Contains(engine::LogLevel::Warning, "Could not fetch build number."), c.warns);
    engine.DestroyImmediate(&root.gameObject());
    kivo::KivoGameManager::ResetStatics();
  }
}

// A step that more than one step depends on is run again by each of them, while its SDK may already be
// answering on a worker thread that reads the step's name.
TEST_F(StartupSteps, RunAgainWhileTheWorkerFinalizesLeavesTheStepAsItWas) {
  auto shared = std::make_shared<ManualStep>();
  // At 41 characters the name exceeds the usual small-string buffer and lives on the heap, so a
  // run that rebuilt it while the worker reads it could free memory in use.
  MakeStep("SharedStepWithANameLongerThanAShortString", {}, shared);
  auto& root = MakeRoot(MakeStep("Root", {shared}));
  engine.RunFrames(1);
  ASSERT_TRUE(shared->working);
  const char* name = shared->StepName().data();
  std::atomic<bool> finalized = false;
  std::thread worker([&] {
    shared->FinalizeStep();
    finalized = true;
  });
  // The do-while runs the step at least once even when the worker finishes first. The flag is
  // atomic because both threads use it without a lock.
  do {
    shared->Run();
  } while (!finalized);
  worker.join();
  // The same buffer address shows that the repeated runs did not replace the name, which equal
  // text alone would not.
  EXPECT_EQ(shared->StepName().data(), name);
  EXPECT_EQ(shared->StepName(), "SharedStepWithANameLongerThanAShortString");
  EXPECT_NE(FrameWhen([&] { return root.Started(); }), -1);
  EXPECT_TRUE(shared->IsInitialized());
  EXPECT_EQ(log.Count("[INITIALIZER] SharedStepWithANameLongerThanAShortString started initialization"), 1u);
}

TEST_F(StartupSteps, CycleNeverCompletesBecauseTheSecondRunReturnsAtOnce) {
  auto a = MakeStep("A");
  auto b = MakeStep("B", {a});
  // Closes the loop once both steps exist: A waits for B and B for A. Running A reaches B, which
  // runs A again; that second run returns without starting it, so the recursion ends, but neither
  // can complete.
  a->SetDependencies({b});
  auto& root = MakeRoot(MakeStep("Root", {a}));
  engine.RunFrames(5);
  EXPECT_FALSE(a->IsInitialized());
  EXPECT_FALSE(root.Started());
  EXPECT_EQ(log.Count("[INITIALIZER] A started initialization"), 1u);
  a->SetDependencies({});  // let the pair go
}

}  // namespace
