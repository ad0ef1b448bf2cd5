/*
 * Boots the first scene, once from objects assembled in code and once from a scene document with
 * settings assets, and checks when and in what order the root drives its modules. The fixture puts
 * factories for four fake modules into the global module registry before a root exists, and takes
 * them out again afterwards. The fakes write their calls to one shared journal, so the order
 * across modules can be compared with an expected list. Initialization steps complete as frames
 * are run, and the start event follows once the root step is done.
 */
#include "core/ContextSelector.h"
#include "core/KivoGameInstaller.h"
#include "core/SceneContext.h"
#include "core/tests/CoreTestSupport.h"

using namespace coretest;

namespace {

// The framework's objects of the first scene, built in code: the context selector, the scene context
// with the module installer and the core settings installers, the root and its queue. Fakes stand for
// the modules of other libraries, registered the way those libraries register theirs.
class BootScene : public CoreFixture {
 protected:
  // The factories capture this fixture, so they may be called only while it lives. The names are
  // listed in the same order as the registrations, and the expected journal is built from that
  // order.
  BootScene() {
    registered = {"ab", "analytics", "attribution", "consent"};
    kivo::ModuleRegistry::Register<kivo::IABTestingManager>(
        [this] { return Keep(std::make_shared<FakeABTesting>("ab", journal)); });
    kivo::ModuleRegistry::Register<kivo::IAnalyticsManager>(
        [this] { return Keep(std::make_shared<FakeAnalytics>("analytics", journal)); });
    kivo::ModuleRegistry::Register<kivo::IAttributionManager>(
        [this] { return Keep(std::make_shared<FakeAttribution>("attribution", journal)); });
    kivo::ModuleRegistry::Register<kivo::IConsentManager>(
        [this] { return Keep(std::make_shared<FakeConsent>("consent", journal)); });
  }
  // Without this the global registry would keep factories that point to a destroyed fixture, and
  // the next root to be built would call them.
  ~BootScene() override {
    kivo::ModuleRegistry::Unregister<kivo::IABTestingManager>();
    kivo::ModuleRegistry::Unregister<kivo::IAnalyticsManager>();
    kivo::ModuleRegistry::Unregister<kivo::IAttributionManager>();
    kivo::ModuleRegistry::Unregister<kivo::IConsentManager>();
  }
  template <typename T>
  std::shared_ptr<T> Keep(std::shared_ptr<T> m) {
    // Holding a second reference keeps the fake alive until the fixture goes, even after the root
    // has released its own.
    made.push_back(m);
    return m;
  }

  // One list for all fakes: separate lists would show each module's calls but not how they
  // interleave.
  std::shared_ptr<Journal> journal = std::make_shared<Journal>();
  std::vector<std::string> registered;
  // A shared_ptr<void> made from a typed one keeps the original deleter, so fakes of different
  // types can share this list and are still destroyed properly.
  std::vector<std::shared_ptr<void>> made;
};

// One context per module key. Ads, consent and UI choose an Android variant, the others the plain
// "Base".
std::vector<kivo::ModuleContextOption> AllDefaults() {
  return {{"game-event-module", "Base"},     {"data-module", "Base"},        {"game-mod-module", "Base"},
          {"ab-testing-module", "Base"},     {"game-state-module", "Base"},  {"advertisement-module", "Android"},
          {"analytics-module", "Base"},      {"attribution-module", "Base"}, {"ui-module", "AndroidDefault"},
          {"game-economics-module", "Base"}, {"consent-module", "Android"}};
}

TEST_F(BootScene, RootBootsRaisesTheStartOnThePredictedFrameAndFansOutInOrder) {
  // The steps form a chain: the second needs the first, and the root step needs both. With one
  // completion per frame this gives frames 2, 3 and 4.
  auto stepA = MakeStep("CoreServices");
  auto stepB = MakeStep("RemoteServices", {stepA});
  auto rootStep = MakeStep("SDKInitialization", {stepA, stepB});
  kivo::KivoGameManager* root = nullptr;
  // The builder runs when the scene is loaded, not here. It captures locals by reference, so the
  // load has to happen while this function is still active.
  engine.RegisterScene("Boot", [&](engine::Scene& s) {
    auto& selector = engine.CreateObject("ContextSelector", nullptr, &s).AddComponent<kivo::ContextSelector>();
    selector.defaultContextOptions = AllDefaults();
    auto& contextObject = engine.CreateObject("SceneContext", nullptr, &s);
    contextObject.AddComponent<kivo::KivoGameInstaller>();
    auto& context = contextObject.AddComponent<kivo::SceneContext>();
    context.settingsInstallers = {std::make_shared<kivo::GameEventSettingsInstaller>(),
                                  std::make_shared<kivo::GameStateSettingsInstaller>()};
    root = &engine.CreateObject("KivoGameManager", nullptr, &s).AddComponent<kivo::KivoGameManager>();
    auto& h = engine.CreateObject("MainThreadHost", nullptr, &s).AddComponent<kivo::KivoMainThreadHost>();
    root->SetMainThreadHost(&h);
    root->SetRootInitStep(rootStep);
    root->kivoGlobalConfig = config;
    return true;
  });
  ASSERT_TRUE(engine.LoadSceneNow("Boot"));
  ASSERT_NE(root, nullptr);

  // The subscription comes after loading, when the root exists, and before any frame has run, so
  // the start cannot be missed.
  std::vector<int64_t> startedOn;
  root->SubscribeToKivoSDKStartedEvent(kivo::OnKivoSDKStartedDelegate([&] {
    startedOn.push_back(engine.time().frameCount);
    journal->push_back("started");
  }));
  engine.SetPaused(true);  // before the start: dropped
  // CoreServices completes in frame 2, RemoteServices in 3, the root step in 4.
  engine.RunFrames(5);
  // A vector with the single value 4 checks two things: the frame, and that the event was raised
  // once during the five frames.
  EXPECT_EQ(startedOn, (std::vector<int64_t>{4}));
  EXPECT_TRUE(root->Started());
  EXPECT_TRUE(root->GameEventManager()->IsInitCompleted());
  EXPECT_TRUE(root->GameStateManager()->IsInitCompleted());
  // The resume is passed on because the root has started by now, whereas the earlier pause left no
  // entry in the journal.
  engine.SetPaused(false);
  engine.Quit();  // the root goes with the scenes

  // The modules are initialized before the start is announced. After it comes one round each of
  // Update, Resume and Quit, and every round visits the modules in registration order, not in
  // reverse for Quit.
  Journal expected;
  for (const auto& m : registered) expected.push_back(m + ".Initialize");
  expected.push_back("started");
  for (const char* what : {"Update", "Resume", "Quit"})
    for (const auto& m : registered) expected.push_back(m + "." + what);
  EXPECT_EQ(*journal, expected);
}

TEST_F(BootScene, FrameworkObjectsAndSettingsLoadFromTheirFiles) {
  // The root step's file also names the steps of the ad, consent and measurement modules and services;
  // plain steps stand in for them here.
  for (const char* kind : {"AdManagerInitializationStep", "MAXSDKInitializationStep", "ConsentInitializationStep",
                           "FirebaseAnalyticsInitializationStep", "GameAnalyticsSDKInitializationStep",
                           "FacebookSDKInitializationStep", "AdjustSDKInitializationStep"})
    engine::TypeRegistry::RegisterAsset<kivo::SDKInitializationStep>(kind);
  // The fake platform has to be current before the scene loads, so that the platform step finds it
  // when it runs.
  auto platform = std::make_shared<FakeKivoPlatform>();
  kivo::IKivoPlatform::SetCurrent(platform);
  auto& db = engine::AssetDatabase::Current();
  // Object references are written as text: asset paths for settings and steps, and the object's
  // name for the main thread host, which is declared last in the same document.
  db.RegisterSceneDocument("Boot", engine::Json::parse(R"({"objects": [
    {"name": "ContextSelector", "components": [{"type": "ContextSelector", "fields": {
      "defaultContextOptions": [
        {"moduleKey": "game-event-module", "contextKey": "Base"},
        {"moduleKey": "game-state-module", "contextKey": "Base"},
        {"moduleKey": "data-module", "contextKey": "Base"}],
      "possibleContextOptions": [], "debugContextOptions": []}}]},
    {"name": "SceneContext", "components": [
      {"type": "KivoGameInstaller"},
      {"type": "SceneContext", "fields": {"settingsInstallers": [
        "settings/Kivo/Installers/GameEventSettingsInstaller",
        "settings/Kivo/Installers/GameStateSettingsInstaller"]}}]},
    {"name": "KivoGameManager", "components": [{"type": "KivoGameManager", "fields": {
      "kivoGlobalConfig": "settings/Kivo/KivoGlobalConfig",
      "_mainThreadHost": "MainThreadHost",
      "_rootInitStep": "settings/Kivo/InitializationSteps/SDKInitialization"}}]},
    {"name": "MainThreadHost", "components": [{"type": "KivoMainThreadHost"}]}
  ]})"));
  ASSERT_TRUE(engine.LoadSceneNow("Boot")) << log.Joined();
  auto* root = kivo::KivoGameManager::Instance();
  ASSERT_NE(root, nullptr);
  ASSERT_NE(root->KivoGlobalConfig(), nullptr);
  EXPECT_EQ(root->KivoGlobalConfig()->buildNumber, "1");
  // The host is created by loading the scene, so it can be handed to the platform only now.
  platform->host = engine.FindObjectOfType<kivo::KivoMainThreadHost>();

  // The remote services answer, then the backend reports a login.
  bool started = engine.RunUntil(
      [&] {
        services::AppAnalyticsService::Current()->WaitIdle();
        services::RemoteConfigService::Current()->WaitIdle();
        // The condition is evaluated repeatedly. The login is raised only after the platform was
        // initialized and while exactly one handler is attached; raised earlier, it would reach
        // nobody and the start would never come.
        if (platform->initializeCalls == 1 && platform->platformInitialized.Count() == 1)
          platform->platformInitialized.Raise();
        return root->Started();
      },
      30);
  EXPECT_TRUE(started) << log.Joined();
  // The configuration holds the build number as the text "1", and the platform receives it as a
  // number.
  EXPECT_EQ(platform->appProperties.BuildNumber, 1);
  EXPECT_TRUE(log.Contains("[INITIALIZER] FirebaseSDKInitialization started initialization"));
  EXPECT_TRUE(log.Contains("[INITIALIZER] SDKInitialization finalized initialization."));
  // The check for presence would also pass if the step had begun twice; the count rules that out.
  EXPECT_EQ(log.Count("[INITIALIZER] FirebaseSDKInitialization started initialization"), 1u);
  EXPECT_TRUE(root->GameStateManager()->IsInitCompleted());
}

TEST_F(BootScene, InitializersCreateTheNotificationObjectAndLeaveEconomyOffByItsSettings) {
  MakeRoot(nullptr);
  size_t notifications = 0;
  // The comparison adds 0 or 1, so a second notification object would show up as 2 and not be
  // hidden by a plain search.
  for (auto* o : engine.activeScene().GetRootGameObjects()) notifications += o->name() == "KivoNotification";
  EXPECT_EQ(notifications, 1u);
  EXPECT_TRUE(log.Contains("[Kivo Game Economics] not enabled"));
}

}  // namespace
