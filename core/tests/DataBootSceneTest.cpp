// The data, catalog and A/B modules booted the way the first scene boots them: the module installer
// binds the registered classes, the settings installers come from the assets, the steps too.
#include "core/ContextSelector.h"
#include "core/CoreTypes.h"
#include "core/KivoGameInstaller.h"
#include "core/SceneContext.h"
#include "core/tests/CoreDataFixture.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/services/AppAnalyticsService.h"

namespace {

// Reuses the base fixture's engine, clock, store and configuration but not its Boot. The base's
// own module members stay out of play, so tests here must reach the modules through the scene's
// root and not through shortcuts such as Tracking.
class DataBootScene : public coredata::CoreDataFixture {
 protected:
  // The base constructor has already reset the shared state and registered the data types. This
  // adds the core types and clears the installer flags, which would otherwise carry over from an
  // earlier case.
  DataBootScene() {
    kivo::RegisterCoreTypes();
    services::AppAnalyticsService::Reset();
    kivo::DataSettingsInstaller::ResetInstalled();
    kivo::GameModSettingsInstaller::ResetInstalled();
    kivo::ABTestingSettingsInstaller::ResetInstalled();
    kivo::GameEventSettingsInstaller::ResetInstalled();
    engine::AssetDatabase::Current().SetRoot(KIVO_ASSETS_DIR);
  }
  // Runs before the base destructor, so the analytics service is reset while the engine is still
  // there.
  ~DataBootScene() override { services::AppAnalyticsService::Reset(); }

  template <typename T>
  std::shared_ptr<T> Load(const std::string& path) {
    // The cast gives null for a missing asset and for one of the wrong type alike. EXPECT is used
    // because ASSERT cannot return from a function with a result, so a failed load is reported
    // with its path and the test goes on with null.
    auto asset = std::dynamic_pointer_cast<T>(engine::AssetDatabase::Current().LoadAsset(path));
    EXPECT_TRUE(asset) << path;
    return asset;
  }
};

TEST_F(DataBootScene, TheDataModuleBootsFromTheSceneAndItsSettingsAssets) {
  const std::string installers = "settings/Kivo/Installers/";
  auto remoteStep =
      Load<kivo::SDKInitializationStep>("settings/Kivo/InitializationSteps/FirebaseABTestingInitialization");
  auto rootStep = Step("SDKInitialization");
  rootStep->SetDependencies({remoteStep});
  // Filled in by the scene builder, which captures it by reference, so it can be used only after
  // the scene has loaded.
  kivo::KivoGameManager* bootRoot = nullptr;
  engine->RegisterScene("Boot", [&](engine::Scene& s) {
    // The selector is created ahead of the scene context because the settings installers bind
    // nothing when no selector exists.
    auto& selector = engine->CreateObject("ContextSelector", nullptr, &s).AddComponent<kivo::ContextSelector>();
    selector.defaultContextOptions = {{"game-event-module", "Base"},
                                      {"data-module", "Base"},
                                      {"game-mod-module", "Base"},
                                      {"ab-testing-module", "Base"}};
    auto& contextObject = engine->CreateObject("SceneContext", nullptr, &s);
    contextObject.AddComponent<kivo::KivoGameInstaller>();
    auto& context = contextObject.AddComponent<kivo::SceneContext>();
    // Each of the four modules named in the selector's options has its settings installer here;
    // the two lists have to be kept in step.
    context.settingsInstallers = {Load<kivo::SettingsInstallerBase>(installers + "GameEventSettingsInstaller"),
                                  Load<kivo::SettingsInstallerBase>(installers + "DataSettingsInstaller"),
                                  Load<kivo::SettingsInstallerBase>(installers + "GameModSettingsInstaller"),
                                  Load<kivo::SettingsInstallerBase>(installers + "ABTestingSettingsInstaller")};
    // The root is given no container here: its modules come from the scene context's injection.
    bootRoot = &engine->CreateObject("KivoGameManager", nullptr, &s).AddComponent<kivo::KivoGameManager>();
    auto& h = engine->CreateObject("MainThreadHost", nullptr, &s).AddComponent<kivo::KivoMainThreadHost>();
    bootRoot->SetMainThreadHost(&h);
    bootRoot->SetRootInitStep(rootStep);
    bootRoot->kivoGlobalConfig = config;
    return true;
  });
  ASSERT_TRUE(engine->LoadSceneNow("Boot"));
  ASSERT_TRUE(engine->RunUntil(
      [&] {
        // Both services are drained before each look at the root, so answers from their workers do
        // not arrive at random frames.
        services::AppAnalyticsService::Current()->WaitIdle();
        services::RemoteConfigService::Current()->WaitIdle();
        return bootRoot->Started();
      },
      100));

  // The root exposes only the interface, so the cast reaches the concrete module and also proves
  // which class was bound.
  auto dataModule = std::dynamic_pointer_cast<kivo::DataManager>(bootRoot->DataManager());
  ASSERT_TRUE(dataModule);
  EXPECT_TRUE(dataModule->IsInitCompleted());
  EXPECT_TRUE(dataModule->IsDataReady());
  // The preference store starts out empty, so missing records are expected on this first launch,
  // and the log must mention them exactly 9 times.
  EXPECT_EQ(log.Count("ERROR: Data does not exist"), 9u);
  EXPECT_TRUE(bootRoot->ABTestingManager()->IsInitCompleted());
  EXPECT_EQ(bootRoot->ABTestingManager()->GetString("mlAdToleratorTrue"), "{}");
  // The rate-us watcher's and the attribution adaptor's keys are declared with their defaults.
  EXPECT_TRUE(bootRoot->ABTestingManager()->GetBool("KivoRateUsActive"));
  EXPECT_EQ(bootRoot->ABTestingManager()->GetInt("KivoRateUsLevel"), 5);
  EXPECT_FALSE(bootRoot->ABTestingManager()->GetBool("showKivoConsentFirst"));
  // Checked after the lookups above, so it also proves that none of those keys fell back to a
  // default for want of a declaration.
  EXPECT_FALSE(log.Contains("variant key not found"));
  ASSERT_TRUE(bootRoot->GameModManager()->GetContentItemByName("Coins"));

  // The session rule runs on the booted module's records.
  auto tracking = dataModule->GetTracking()->Data();
  // Continuing the app must leave the session record and the tracking record with the same session
  // identifier, which shows that the two records are connected.
  tracking->ProcessAppContinue();
  EXPECT_EQ(dataModule->GetSessionData()->Data()->IdentifierDetailOf().EntryID(), tracking->SessionID());
  // Looks only at Error entries that contain "[Kivo", so the missing-record lines counted above do
  // not trip it.
  EXPECT_FALSE(log.Contains(engine::LogLevel::Error, "[Kivo"));
}

}  // namespace
