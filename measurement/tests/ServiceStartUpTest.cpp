// The service adaptors on a booted root: each becomes ready through its start-up step, or never does
// when its service does not start; the social adaptor also through the first resume.
#include <gmock/gmock.h>

#include "core/FirebaseSDKInitializationStep.h"
#include "measurement/FacebookAnalyticsAdaptor.h"
#include "measurement/FacebookSDKInitializationStep.h"
#include "measurement/FirebaseAnalyticsAdaptor.h"
#include "measurement/FirebaseAnalyticsInitializationStep.h"
#include "measurement/GameAnalyticsAdaptor.h"
#include "measurement/GameAnalyticsSDKInitializationStep.h"
#include "measurement/tests/MeasurementFixture.h"
#include "platform/services/AppAnalyticsService.h"
#include "platform/services/GameAnalyticsService.h"
#include "platform/services/SocialSdk.h"

namespace {

using kivo::GameEventType;
using services::AppAnalyticsService;
using services::GameAnalyticsService;
using services::SocialSdk;

// Puts a fresh instance of each of the three services in place for every test, so scripted answers
// and event counts do not carry over. A test or a table row can still change a service after
// construction, as long as it does so before the start-up step runs.
class ServiceStartUp : public measuretest::MeasurementFixture {
 protected:
  ServiceStartUp() {
    AppAnalyticsService::SetCurrent(app);
    GameAnalyticsService::SetCurrent(game);
    game->SetSettings({.gameKey = "game-key", .secretKey = "secret-key"});
    SocialSdk::SetCurrent(social);
    social->SetSettings({.appId = "1001", .clientToken = "client-token"});
  }
  // This body runs before the members and the base fixture are destroyed, so the process-wide
  // current services are cleared while the shared pointers below still hold the instances.
  ~ServiceStartUp() override {
    AppAnalyticsService::Reset();
    GameAnalyticsService::Reset();
    SocialSdk::Reset();
  }

  // Boots with `adaptor` alone, allowed by the player, and runs its start-up step.
  void BootWith(std::shared_ptr<kivo::AnalyticsAdaptor> adaptor, std::shared_ptr<kivo::SDKInitializationStep> step) {
    // The adaptor, its step and the settings are joined before the boot. Consent comes after it
    // and the step is run by hand last, so the service starts with consent already given.
    step->SetName("AdaptorInitialization");
    adaptor->SetName("Adaptor");
    adaptor->SetInitStep(step);
    analyticsSettings->SetAnalyticsAdaptors({adaptor});
    Boot();
    analytics->SetConsent(true);
    step->Run();
    Settle();
  }

  // Lets the services answer and the main thread take what they handed it.
  void Settle() {
    // One round is not enough when a callback taken in a frame gives a service new work, so
    // waiting and running frames alternate three times, six frames in all. The game service is not
    // waited for here.
    for (int i = 0; i < 3; ++i) {
      app->WaitIdle();
      social->WaitIdle();
      Frames(2);
    }
  }

  // Default member initializers run before the constructor body, which is why the constructor can
  // already hand these instances to SetCurrent.
  std::shared_ptr<AppAnalyticsService> app = std::make_shared<AppAnalyticsService>();
  std::shared_ptr<GameAnalyticsService> game = std::make_shared<GameAnalyticsService>();
  std::shared_ptr<SocialSdk> social = std::make_shared<SocialSdk>();
};

// One row of the start-up table. The table is built during static initialization, before a fixture
// exists, so rows hold functions that create the adaptor and step, or look up the current service,
// only when the test calls them.
struct StartCase {
  const char* title;
  std::function<void()> script;  // how the service answers its start
  std::function<std::shared_ptr<kivo::AnalyticsAdaptor>()> adaptor;
  std::function<std::shared_ptr<kivo::SDKInitializationStep>()> step;
  std::function<size_t()> received;
  // Expected of both the step and the adaptor, after the services have settled.
  bool ready;
  // Counts only what arrives after start-up, as a difference between two readings of `received`.
  size_t receivedAfterLevelEnd;
  // Null when the row has no log line to check.
  const char* logLine;
};
// GoogleTest finds this overload by argument-dependent lookup and prints the title instead of the
// raw bytes of the row.
void PrintTo(const StartCase& c, std::ostream* os) {
  *os << c.title;
}

// Returns only the analytics step, which is the one BootWith names and runs. The SDK step is
// reached as its dependency and therefore gets its name here.
std::shared_ptr<kivo::SDKInitializationStep> AppAnalyticsSteps() {
  auto sdk = std::make_shared<kivo::FirebaseSDKInitializationStep>();
  sdk->SetName("FirebaseSDKInitialization");
  auto step = std::make_shared<kivo::FirebaseAnalyticsInitializationStep>();
  step->SetDependencies({sdk});
  return step;
}

// Ready and receiving are separate expectations: without its keys the game analytics row still
// expects a ready adaptor, but 0 events and a logged complaint. The other rows pair ready with 1
// event and not ready with 0.
const StartCase kStartCases[] = {
    {"app analytics", [] {}, [] { return std::make_shared<kivo::FirebaseAnalyticsAdaptor>(); }, AppAnalyticsSteps,
     [] { return AppAnalyticsService::Current()->ReceivedEventCount(); }, true, 1,
     "[TRACK] Firebase Adaptor Initialized"},
    {"app analytics whose dependencies are missing",
     [] { AppAnalyticsService::Current()->ScriptDependencyCheck(services::DependencyStatus::UnavailableMissing); },
     [] { return std::make_shared<kivo::FirebaseAnalyticsAdaptor>(); }, AppAnalyticsSteps,
     [] { return AppAnalyticsService::Current()->ReceivedEventCount(); }, false, 0,
     "Could not resolve all Firebase dependencies: UnavailableMissing"},
    {"game analytics", [] {}, [] { return std::make_shared<kivo::GameAnalyticsAdaptor>(); },
     [] { return std::make_shared<kivo::GameAnalyticsSDKInitializationStep>(); },
     [] { return GameAnalyticsService::Current()->ReceivedEventCount(); }, true, 1, nullptr},
    {"game analytics without its keys", [] { GameAnalyticsService::Current()->SetSettings({}); },
     [] { return std::make_shared<kivo::GameAnalyticsAdaptor>(); },
     [] { return std::make_shared<kivo::GameAnalyticsSDKInitializationStep>(); },
     [] { return GameAnalyticsService::Current()->ReceivedEventCount(); }, true, 0,
     "[GameAnalyticsService] The game key or secret key is missing"},
    {"social", [] {}, [] { return std::make_shared<kivo::FacebookAnalyticsAdaptor>(); },
     [] { return std::make_shared<kivo::FacebookSDKInitializationStep>(); },
     [] { return SocialSdk::Current()->ReceivedEventCount(); }, true, 1, nullptr},
    {"social that never finishes starting", [] { SocialSdk::Current()->ScriptInit(services::Outcome::NeverAnswer); },
     [] { return std::make_shared<kivo::FacebookAnalyticsAdaptor>(); },
     [] { return std::make_shared<kivo::FacebookSDKInitializationStep>(); },
     [] { return SocialSdk::Current()->ReceivedEventCount(); }, false, 0, nullptr},
};

// Adds the table parameter to the shared fixture, while the TEST_F cases below keep using
// ServiceStartUp without one.
class StartUps : public ServiceStartUp, public ::testing::WithParamInterface<StartCase> {};

TEST_P(StartUps, AnAdaptorIsReadyOnlyOnceItsServiceStarted) {
  const auto& c = GetParam();
  // The script has to run before BootWith, because it decides how the service answers the start
  // that the step asks for.
  c.script();
  auto adaptor = c.adaptor();
  auto step = c.step();
  BootWith(adaptor, step);
  // Taken after start-up, so an event a service received while starting is not counted as the
  // level's.
  const size_t before = c.received();
  Dispatch(GameEventType::OnLevelPassed, {"1", "0"});
  EXPECT_EQ(step->IsInitialized(), c.ready) << log.Joined();
  EXPECT_EQ(adaptor->IsAdaptorReady(), c.ready);
  EXPECT_EQ(c.received() - before, c.receivedAfterLevelEnd);
  if (c.logLine) {
    EXPECT_TRUE(log.Contains(c.logLine)) << log.Joined();
  }
}

// Makes one test per row, numbered from 0 in table order, so inserting a row in the middle
// renumbers the tests after it.
INSTANTIATE_TEST_SUITE_P(Services, StartUps, ::testing::ValuesIn(kStartCases));

TEST_F(ServiceStartUp, TheAppAnalyticsStepSetsTheVersionUserProperties) {
  BootWith(std::make_shared<kivo::FirebaseAnalyticsAdaptor>(), AppAnalyticsSteps());
  // The SDK version is a literal that has to change together with the one the step reports,
  // whereas the application version is read from the engine at run time.
  EXPECT_EQ(app->UserProperty("sdk_version"), "2.0.3");
  EXPECT_EQ(app->UserProperty("current_app_version"), engine::Application::version());
}

TEST_F(ServiceStartUp, TheSocialStepCompletesWhetherOrNotTheSdkWasStartedBeforeAndActivatesWithConsentOnly) {
  struct Case {
    bool startedBefore;
    std::shared_ptr<SocialSdk> sdk = std::make_shared<SocialSdk>();
    std::shared_ptr<kivo::FacebookSDKInitializationStep> step = std::make_shared<kivo::FacebookSDKInitializationStep>();
  };
  // Only the flag is given; the default member initializers create a separate SDK and step for
  // each case.
  Case cases[] = {{true}, {false}};
  std::vector<std::shared_ptr<kivo::AnalyticsAdaptor>> adaptors;
  for (auto& c : cases) {
    c.step->SetName(c.startedBefore ? "Started" : "NotStarted");
    auto adaptor = std::make_shared<kivo::FacebookAnalyticsAdaptor>();
    adaptor->SetInitStep(c.step);
    adaptors.push_back(adaptor);
  }
  analyticsSettings->SetAnalyticsAdaptors(adaptors);
  Boot();
  for (auto& c : cases) {
    SCOPED_TRACE(c.startedBefore ? "started before" : "not started");
    c.sdk->SetSettings({.appId = "1001", .clientToken = ""});
    // The current SDK is swapped before each step runs and stays the second one after the loop. If
    // activation went to whichever SDK is current, the last check would see 0 and 2 instead of 1
    // and 1.
    SocialSdk::SetCurrent(c.sdk);
    if (c.startedBefore) {
      // Waiting here makes sure the SDK has finished starting before the step meets it.
      c.sdk->Init();
      c.sdk->WaitIdle();
    }
    c.step->Run();
    c.sdk->WaitIdle();
    // Completion may need main-thread frames after the worker is idle, so the engine is run until
    // the step reports it, within a limit.
    ASSERT_TRUE(engine->RunUntil([&] { return c.step->IsInitialized(); }, 10));
    EXPECT_EQ(c.sdk->Activations(), 0);  // no answer yet
  }
  analytics->SetConsent(false);
  for (const auto& c : cases) EXPECT_EQ(c.sdk->Activations(), 0) << c.startedBefore;
  analytics->SetConsent(true);  // a later consent in the same run
  for (const auto& c : cases) EXPECT_EQ(c.sdk->Activations(), 1) << c.startedBefore;
}

// Traces two events: the first is queued while the adaptor is not ready, the second is sent
// directly after the resume. The service count goes from 1 to 2 only when the start-up step
// completes and the queue is flushed.
TEST_F(ServiceStartUp, TheSocialAdaptorBecomesReadyOnTheFirstResumeAndKeepsItsQueueForTheFlush) {
  auto adaptor = std::make_shared<kivo::FacebookAnalyticsAdaptor>();
  auto never = std::make_shared<measuretest::ManualStep>();  // its start-up step does not complete
  adaptor->SetInitStep(never);
  analyticsSettings->SetAnalyticsAdaptors({adaptor});
  Boot();
  analytics->SetConsent(true);
  Dispatch(GameEventType::OnLevelPassed, {"1", "0"});
  // Pausing alone must not make the adaptor ready; the resume does.
  root->OnApplicationPause(true);
  EXPECT_FALSE(adaptor->IsAdaptorReady());
  root->OnApplicationPause(false);  // the SDK starts on its worker, then the adaptor is ready
  Settle();
  ASSERT_TRUE(adaptor->IsAdaptorReady());
  EXPECT_EQ(social->Activations(), 1);
  EXPECT_EQ(adaptor->QueuedEvents().size(), 1u);  // waits for the module's flush
  Dispatch(GameEventType::OnLevelPassed, {"2", "0"});
  // Only the second event has arrived, as the first is still in the queue.
  EXPECT_EQ(social->ReceivedEventCount(), 1u);
  never->Complete();
  Settle();
  EXPECT_EQ(social->ReceivedEventCount(), 2u);
  EXPECT_TRUE(adaptor->QueuedEvents().empty());
}

}  // namespace
