// Consent across three launches of the first scene as the game builds it: the context selector, the
// scene context with the module and settings installers from the assets, the root with its queue, the
// backend wrapper talking to the local backend stand-in, and the popups answered through the input layer.
#include <gmock/gmock.h>

#include <chrono>
#include <thread>

#include "core/ABTestingManager.h"
#include "core/DataManager.h"
#include "core/GameEventManager.h"
#include "core/GameModManager.h"
#include "core/GameStateManager.h"
#include "core/ModuleRegistry.h"
#include "core/platform/KivoPlatformService.h"
#include "core/platform/KivoPlatformSettings.h"
#include "measurement/tests/MeasurementFixture.h"
#include "platform/crypto/KeyStore.h"
#include "platform/services/AppAnalyticsService.h"
#include "platform/services/RemoteConfigService.h"
#include "tools/backend/BackendServer.h"

namespace {

using kivo::GameEventType;
using measuretest::RecordingAdaptor;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::StartsWith;

constexpr const char* kPopup = "NewConsentCanvas/NewConsentPopUp";
constexpr const char* kYes = "NewConsentCanvas/NewConsentPopUp/Panel/ButtonYes";
constexpr const char* kNo = "NewConsentCanvas/NewConsentPopUp/Panel/ButtonNo";

// The framework's objects of the first scene; the root's start-up step is set in code (see Launch).
const char* kBootScene = R"({"objects": [
  {"name": "ContextSelector", "components": [{"type": "ContextSelector", "fields": {"defaultContextOptions": [
    {"moduleKey": "game-event-module", "contextKey": "Base"}, {"moduleKey": "data-module", "contextKey": "Base"},
    {"moduleKey": "game-mod-module", "contextKey": "Base"}, {"moduleKey": "ab-testing-module", "contextKey": "Base"},
    {"moduleKey": "game-state-module", "contextKey": "Base"}, {"moduleKey": "analytics-module", "contextKey": "Base"},
    {"moduleKey": "ui-module", "contextKey": "AndroidDefault"}, {"moduleKey": "consent-module", "contextKey": "Android"}]}}]},
  {"name": "SceneContext", "components": [{"type": "KivoGameInstaller"}, {"type": "SceneContext", "fields": {
    "settingsInstallers": [
      "settings/Kivo/Installers/GameEventSettingsInstaller", "settings/Kivo/Installers/DataSettingsInstaller",
      "settings/Kivo/Installers/GameModSettingsInstaller", "settings/Kivo/Installers/ABTestingSettingsInstaller",
      "settings/Kivo/Installers/GameStateSettingsInstaller", "settings/Kivo/Installers/AnalyticsSettingsInstaller",
      "settings/Kivo/Installers/UISettingsInstaller", "settings/Kivo/Installers/ConsentSettingsInstaller"]}}]},
  {"name": "KivoGameManager", "components": [{"type": "KivoGameManager", "fields": {
    "kivoGlobalConfig": "settings/Kivo/KivoGlobalConfig", "_mainThreadHost": "KivoGameManager/MainThreadHost"}}],
   "children": [{"name": "MainThreadHost", "components": [{"type": "KivoMainThreadHost"}]}]}
]})";

// The retention notifications report their status once the framework has started, whenever that lands
// among the consent's events; they have tests of their own.
std::vector<std::string> WithoutNotificationStatus(std::vector<std::string> sent) {
  std::erase_if(sent, [](const std::string& e) { return e.starts_with("External(Notification_Status,"); });
  return sent;
}

class ConsentFlow : public ::testing::Test {
 protected:
  ConsentFlow() {
    engine::PlayerPrefs::SetStore(prefs);
    kivo::KivoPlatform::SetKeyStore(std::make_shared<engine::MemoryKeyStore>());
    settings = kivo::KivoPlatformSettings::LoadFile(std::filesystem::path(KIVO_TEST_DATA_DIR) /
                                                    "data/KivoPlatformSettings.json");
    kivo::KivoPlatform::SetSettingsLoader([this](const std::string&) { return settings; });
    kivo::backend::BackendSettings backendSettings;
    backendSettings.apiKeys = {settings->ApiKeyAndroid()};
    server = std::make_unique<kivo::backend::BackendServer>(backendSettings, ":memory:");
    EXPECT_TRUE(server->Start());
    kivo::ModuleRegistry::Reset();
  }

  ~ConsentFlow() override {
    Shutdown();
    kivo::ModuleRegistry::Reset();
    kivo::KivoPlatform::SetSettingsLoader(nullptr);
    kivo::KivoPlatform::SetKeyStore(nullptr);
    server.reset();
    engine::PlayerPrefs::SetStore(nullptr);
  }

  void Shutdown() {
    if (!engine) return;
    engine->Quit();
    engine.reset();
    kivo::KivoPlatformService::Uninstall();
    kivo::KivoPlatform::ResetForTests();
    kivo::KivoGameManager::ResetStatics();
  }

  // A cold start of the app on the same device (preference store) and the same backend.
  void Launch() {
    Shutdown();
    kivo::KivoPlatform::ResetForTests();
    kivo::KivoPlatformClient::SetEndpointOverride(server->Url());
    kivo::KivoPlatformService::Install();
    kivo::TrackingData::ResetProcessState();
    kivo::ConsentManagementUI::ResetStatics();
    for (auto reset :
         {&kivo::GameEventSettingsInstaller::ResetInstalled, &kivo::DataSettingsInstaller::ResetInstalled,
          &kivo::GameModSettingsInstaller::ResetInstalled, &kivo::ABTestingSettingsInstaller::ResetInstalled,
          &kivo::GameStateSettingsInstaller::ResetInstalled, &kivo::AnalyticsSettingsInstaller::ResetInstalled,
          &kivo::UISettingsInstaller::ResetInstalled, &kivo::ConsentSettingsInstaller::ResetInstalled})
      reset();
    services::AppAnalyticsService::Reset();
    services::RemoteConfigService::Reset();
    services::MediationSdk::Reset();
    journal.clear();

    engine = std::make_unique<engine::Engine>();
    kivo::RegisterCoreTypes();
    kivo::RegisterMeasurementTypes();
    kivo::RegisterUiModuleTypes();
    engine::RegisterUiTypes();
    engine::InputSystem::Current().SetSource(input);
    auto& db = engine::AssetDatabase::Current();
    db.SetRoot(KIVO_ASSETS_DIR);
    db.RegisterSceneDocument("Boot", engine::Json::parse(kBootScene));

    // The root step waits on the consent step too, which asks once the analytics module listens.
    const std::string steps = "settings/Kivo/InitializationSteps/";
    auto rootStep = std::make_shared<kivo::SDKInitializationStep>();
    rootStep->SetName("SDKInitialization");
    rootStep->SetDependencies({Step(steps + "FirebaseSDKInitialization"),
                               Step(steps + "FirebaseABTestingInitialization"), Step(steps + "KivoSDKInitialization"),
                               Step(steps + "ConsentInitialization")});
    // The outside service's adaptor, beside the backend one from the asset.
    thirdParty = std::make_shared<RecordingAdaptor>();
    thirdParty->SetName("OutsideServiceAdaptor");
    thirdParty->SetInitStep(Step(steps + "FirebaseSDKInitialization"));

    ASSERT_TRUE(engine->LoadSceneNow("Boot")) << log.Joined();
    root = kivo::KivoGameManager::Instance();
    ASSERT_TRUE(root);
    root->SetRootInitStep(rootStep);
    auto installer = std::dynamic_pointer_cast<kivo::AnalyticsSettingsInstaller>(
        db.LoadAsset("settings/Kivo/Installers/AnalyticsSettingsInstaller"));
    ASSERT_TRUE(installer);
    auto adaptors = installer->analyticsSettings->GetAnalyticsAdapters();
    adaptors.push_back(thirdParty);
    installer->analyticsSettings->SetAnalyticsAdaptors(adaptors);

    engine->Frame();  // the root starts: modules get their settings, the start-up graph runs
    ASSERT_TRUE(root->GameEventManager());
    for (auto type : {GameEventType::OnKivoConsentPopupOpened, GameEventType::OnKivoConsentPopupResult}) {
      root->GameEventManager()->SubscribeGameEvent(
          type, kivo::OnGameEventSent([this, type](const kivo::GameEventData& d) {
            journal.push_back(std::to_string(static_cast<int>(type)) + ":" +
                              measuretest::Joined(d.value_or(std::vector<std::string>{})));
          }));
    }
  }

  std::shared_ptr<kivo::SDKInitializationStep> Step(const std::string& path) {
    return std::dynamic_pointer_cast<kivo::SDKInitializationStep>(engine::AssetDatabase::Current().LoadAsset(path));
  }

  // Frames (1/60 s of game time each) until `done`, waiting on the stand-ins' threads; false after `seconds`.
  bool Pump(const std::function<bool()>& done, double seconds = 15.0) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
      if (done()) return true;
      engine->Frame();
      services::AppAnalyticsService::Current()->WaitIdle();
      services::RemoteConfigService::Current()->WaitIdle();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
  }

  bool PopupShown() { return engine::ScriptedInput::FindActive(kPopup) != nullptr; }
  bool ConsentDone() { return root->ConsentManager()->IsInitCompleted() && root->Started(); }

  std::vector<std::string> BackendNames() {
    std::vector<std::string> names;
    for (const auto& batch : server->Batches())
      for (const auto& e : batch) names.push_back(e.name);
    return names;
  }
  std::optional<kivo::orvel::AnalyticsEvent> BackendEvent(const std::string& name) {
    for (const auto& batch : server->Batches())
      for (const auto& e : batch)
        if (e.name == name) return e;
    return std::nullopt;
  }

  std::shared_ptr<engine::MemoryPreferenceStore> prefs = std::make_shared<engine::MemoryPreferenceStore>();
  std::shared_ptr<kivo::KivoPlatformSettings> settings;
  std::unique_ptr<kivo::backend::BackendServer> server;
  std::shared_ptr<engine::ScriptedInput> input = std::make_shared<engine::ScriptedInput>();
  std::unique_ptr<engine::Engine> engine;
  engine::LogCapture log;
  kivo::KivoGameManager* root = nullptr;
  std::shared_ptr<RecordingAdaptor> thirdParty;
  std::vector<std::string> journal;
};

TEST_F(ConsentFlow, NoThenYesThenStoredConsentAcrossThreeLaunches) {
  // --- Fresh install: the popup asks; "No" applies consent off and the run goes on without analytics.
  Launch();
  ASSERT_TRUE(Pump([&] { return PopupShown(); })) << log.Joined();
  EXPECT_THAT(journal, ElementsAre("39:1"));
  EXPECT_EQ(engine::PlayerPrefs::GetInt("_kivo_att_popup_open_count"), 1);
  EXPECT_FALSE(root->Started());  // the start-up waits for the answer
  input->TapOn(kNo);
  ASSERT_TRUE(Pump([&] { return ConsentDone(); })) << log.Joined();
  EXPECT_THAT(journal, ElementsAre("39:1", "40:False"));
  EXPECT_FALSE(PopupShown());
  EXPECT_TRUE(log.Contains("[Consent]Forced Kivo consent with false"));
  // The first login of the run carried the refusal to the backend.
  ASSERT_EQ(server->Logins().size(), 1u);
  EXPECT_FALSE(server->Logins()[0].properties.analyticsConsent);
  EXPECT_FALSE(server->Logins()[0].properties.adConsent);
  root->GameEventManager()->IntegrationEvents().StartLevel(1, 0);
  Pump([] { return false; }, 0.3);
  EXPECT_THAT(thirdParty->sent, IsEmpty());
  EXPECT_THAT(thirdParty->queued, IsEmpty());
  EXPECT_THAT(BackendNames(), IsEmpty());
  EXPECT_TRUE(engine::PlayerPrefs::HasKey("tracking_data"));  // the device keeps its session records

  // --- Second launch: asked again ("2"); events wait for the answer; "Yes" sends them in order.
  Launch();
  ASSERT_TRUE(Pump([&] { return PopupShown(); })) << log.Joined();
  EXPECT_THAT(journal, ElementsAre("39:2"));
  root->GameEventManager()->IntegrationEvents().StartLevel(3, 10, {{"uniqueLevelID", "Mirror"}});
  EXPECT_THAT(thirdParty->sent, IsEmpty());
  input->TapOn(kYes);
  ASSERT_TRUE(Pump([&] { return ConsentDone() && !WithoutNotificationStatus(thirdParty->sent).empty(); }))
      << log.Joined();
  EXPECT_THAT(journal, ElementsAre("39:2", "40:True"));
  EXPECT_TRUE(log.Contains("Forced Kivo consent with true"));
  // A launch soon after the last continues its session.
  const auto sent = WithoutNotificationStatus(thirdParty->sent);
  EXPECT_THAT(sent, ElementsAre("SessionContinue", "PopupOpened(2)", "LevelStart(3,10,uniqueLevelID,Mirror)",
                                "PopupResult(True)", StartsWith("Consent(0,")));
  EXPECT_THAT(sent.back(), ::testing::EndsWith(",on,on)"));
  ASSERT_TRUE(Pump([&] { return BackendEvent("Consent_Status_Change").has_value(); })) << log.Joined();
  auto names = BackendNames();
  EXPECT_THAT(names, Contains("SDKSession_Continue"));
  auto levelStart = BackendEvent("Level_Start");
  ASSERT_TRUE(levelStart);
  EXPECT_EQ(levelStart->data, (kivo::OrderedTextMap{{"level", "3"}, {"score", "10"}, {"uniqueLevelID", "Mirror"}}));
  auto popupOpened = std::find(names.begin(), names.end(), "Kivo_Consent_Popup_Opened");
  auto levelStarted = std::find(names.begin(), names.end(), "Level_Start");
  auto popupResult = std::find(names.begin(), names.end(), "Kivo_Consent_Popup_Result");
  EXPECT_TRUE(popupOpened < levelStarted && levelStarted < popupResult);

  // --- Third launch: the stored permission is reused, nothing is asked and nothing extra is tracked.
  Launch();
  ASSERT_TRUE(Pump([&] { return ConsentDone() && !WithoutNotificationStatus(thirdParty->sent).empty(); }))
      << log.Joined();
  EXPECT_THAT(journal, IsEmpty());
  EXPECT_FALSE(PopupShown());
  EXPECT_TRUE(log.Contains("Skipping Kivo consent with true"));
  EXPECT_TRUE(log.Contains("[TRACK] Applying already collected consent, skipping analytics event."));
  EXPECT_THAT(WithoutNotificationStatus(thirdParty->sent), ElementsAre("SessionContinue"));
  // With the login answer in and the same flags, applying consent again does not contact the backend.
  const auto loginsBefore = server->Logins().size();
  root->ConsentManager()->ApplyConsent(kivo::ConsentChangeReason::UserInitiated, true, true, false);
  Pump([] { return false; }, 0.3);
  EXPECT_EQ(server->Logins().size(), loginsBefore);
}

}  // namespace
