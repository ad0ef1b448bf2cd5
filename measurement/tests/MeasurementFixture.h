/*
 * Builds the whole framework in one process for the measurement tests and records what its
 * analytics would send out. A test sets up the members it wants to change, calls Boot() and then
 * AdaptorsReady(), and dispatches game events; the analytics module passes them to its adaptors,
 * where RecordingAdaptor keeps them as text and BackendEvents listens to what the backend adaptor
 * hands on. Steps of type ManualStep stay open until the test completes them, which makes the
 * order of start-up a choice of the test. Much of the state is process-wide, so the fixture resets
 * it both before and after each test.
 */
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "ads/AdManager.h"
#include "ads/AdManagerInitializationStep.h"
#include "ads/AdSettings.h"
#include "core/ABTestingManager.h"
#include "core/CoreTypes.h"
#include "core/DataManager.h"
#include "core/GameEventManager.h"
#include "core/GameStateManager.h"
#include "core/IKivoPlatform.h"
#include "core/IServerTime.h"
#include "core/KivoGameManager.h"
#include "core/KivoMainThreadHost.h"
#include "core/TrackingData.h"
#include "core/platform/KivoPlatform.h"
#include "core/platform/KivoPlatformClient.h"
#include "measurement/AnalyticsManager.h"
#include "measurement/AttributionManager.h"
#include "measurement/AttributionSettings.h"
#include "measurement/ConsentManagementUI.h"
#include "measurement/ConsentManager.h"
#include "measurement/KivoPlatformAnalyticsAdaptor.h"
#include "measurement/MeasurementTypes.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/services/MediationSdk.h"
#include "platform/ui/UiTypes.h"
#include "ui/UIManager.h"
#include "ui/UISettings.h"
#include "ui/UiModuleTypes.h"

namespace measuretest {

// A step that completes only when the test says so.
class ManualStep : public kivo::SDKInitializationStep {
 public:
  // Opens the finishing call to tests; whatever waits for this step goes on from here.
  void Complete() { FinalizeStep(); }

 protected:
  // Empty on purpose: starting the step does no work and does not finish it, so it stays pending
  // until Complete().
  void InternalStep() override {}
};

// Joins with commas and no escaping: {"3", "10"} gives "3,10", an empty list gives an empty
// string, and an element with a comma in it looks like two.
inline std::string Joined(const std::vector<std::string>& items) {
  std::string out;
  for (size_t i = 0; i < items.size(); ++i) out += (i ? "," : "") + items[i];
  return out;
}

// The adaptor of an outside service, for tests: every call it gets becomes one line, which reaches its
// "service" (`sent`) only as the consent rules allow.
class RecordingAdaptor : public kivo::AnalyticsAdaptor {
 public:
  // Lines that passed the consent rules, in the order they went out.
  std::vector<std::string> sent;
  // Lines held back under Delivery::Hold; ClearQueue() later moves them to `sent` or discards
  // them.
  std::vector<std::string> queued;
  // Pauses and user ids are kept apart from the event lines and recorded at once, whatever the
  // delivery state is.
  std::vector<std::string> pauses;
  std::vector<std::string> userIds;
  // Makes TrackLevelStart throw before it records anything, which lets a test see how the caller
  // copes with a failing adaptor.
  bool failLevelStart = false;

  // Settles the held lines by the delivery state at the time of the call: Hold leaves them for a
  // later call, Drop loses them for good, Send moves them out.
  void ClearQueue() override {
    switch (CurrentDelivery()) {
      case Delivery::Hold:
        return;
      case Delivery::Drop:
        queued.clear();
        return;
      case Delivery::Send:
        // Held lines go behind those already sent, in their own order; the clear afterwards keeps
        // a second call from sending them again.
        sent.insert(sent.end(), queued.begin(), queued.end());
        queued.clear();
    }
  }
  void SetUserId(const std::string& userId) override { userIds.push_back(userId); }
  void OnPause(bool pauseStatus) override { pauses.push_back(pauseStatus ? "pause" : "continue"); }
  void TrackLevelStart(const EventData& d) override {
    if (failLevelStart) throw std::runtime_error("service down");
    Deliver("LevelStart(" + Joined(d) + ")");
  }
  void TrackLevelComplete(const EventData& d) override { Deliver("LevelComplete(" + Joined(d) + ")"); }
  void TrackCustomEvent(const EventData& d) override { Deliver("Custom(" + Joined(d) + ")"); }
  // The unnamed third and fourth arguments stay out of the line, so expectations need only the
  // version, the session id and the session number.
  void TrackSessionStart(const std::string& v, const std::string& id, const std::string&, const std::string&,
                         const std::string& no) override {
    Deliver("SessionStart(" + v + "," + id + "," + no + ")");
  }
  // Pause and continue leave out their values altogether; tests can check that they happened and
  // in which order, not with what.
  void TrackSessionPause(const std::string&, const std::string&, const std::string&, const std::string&,
                         const std::string&) override {
    Deliver("SessionPause");
  }
  void TrackSessionContinue(const std::string&, const std::string&, const std::string&, const std::string&,
                            const std::string&, const std::string&) override {
    Deliver("SessionContinue");
  }
  void TrackRewardedAdTrigger(const std::string& type, const std::string& unit) override {
    Deliver("RewardedTrigger(" + type + "," + unit + ")");
  }
  void TrackRewardedAdDismiss(const std::string& type, const std::string& unit) override {
    Deliver("RewardedDismiss(" + type + "," + unit + ")");
  }
  void TrackConsentStatusChange(kivo::ConsentChangeReason reason, kivo::ConsentApplicability applicability,
                                bool analytics, bool ad) override {
    // The enums are written as their integer values, so reordering the enumerators changes the
    // expected text. The two consents follow as on or off: analytics allowed and ads refused ends
    // in ",on,off)".
    Deliver("Consent(" + std::to_string(static_cast<int>(reason)) + "," +
            std::to_string(static_cast<int>(applicability)) + "," + (analytics ? "on" : "off") + "," +
            (ad ? "on" : "off") + ")");
  }
  void TrackConsentPopupOpen(const std::string& reason) override { Deliver("ConsentPopupOpen(" + reason + ")"); }
  void TrackKivoConsentPopupOpened(const EventData& d) override { Deliver("PopupOpened(" + Joined(d) + ")"); }
  void TrackKivoConsentPopupResult(const EventData& d) override { Deliver("PopupResult(" + Joined(d) + ")"); }
  // Features follow the first argument in the order the container yields them: "0.4" with k=v
  // becomes "Hardcore(0.4,k=v)".
  void TrackHardcoreUserModel(const std::string& p, const FeatureValues& features) override {
    std::string line = "Hardcore(" + p;
    for (const auto& [k, v] : features) line += "," + k + "=" + v;
    Deliver(line + ")");
  }
  void TrackExternalEvent(const EventData& d) override { Deliver("External(" + Joined(d) + ")"); }

  // Everything this adaptor was asked to track, sent or not.
  std::vector<std::string> All() const {
    // Sent lines come first, then those still held. A line that met Delivery::Drop is in neither
    // list and so is missing here, as are pauses and user ids.
    auto all = sent;
    all.insert(all.end(), queued.begin(), queued.end());
    return all;
  }

 private:
  // Decides for each line at the moment it is tracked. Under Send it does not flush older held
  // lines first, so ClearQueue() has to run when the state changes if the order is to be kept.
  void Deliver(std::string line) {
    switch (CurrentDelivery()) {
      case Delivery::Send:
        sent.push_back(std::move(line));
        return;
      case Delivery::Hold:
        queued.push_back(std::move(line));
        return;
      case Delivery::Drop:
        return;
    }
  }
};

// What the backend adaptor handed to the backend wrapper, in order: "Name{key=value,...}" with the keys
// in the order sent, "Name" alone for an event without a parameter map.
class BackendEvents {
 public:
  BackendEvents() {
    // The listener captures `this`, so the object must stay at its address and remove the listener
    // before it goes; the key is what identifies it for that.
    _key = kivo::KivoPlatform::AnalyticsEventRequested.Add([this](const kivo::orvel::AnalyticsEvent& e) {
      std::string line = e.name;
      // The flag tells a map that was never set from one that is set but empty: the first gives
      // "Name", the second "Name{}".
      if (e.__isset.data) {
        line += "{";
        bool first = true;
        for (const auto& [k, v] : e.data) {
          line += (first ? "" : ",") + k + "=" + v;
          first = false;
        }
        line += "}";
      }
      // Both lists grow together, so the same index in `lines` and `names` means the same event.
      // Tests that care only about order can use the names.
      lines.push_back(line);
      names.push_back(e.name);
    });
  }
  ~BackendEvents() { kivo::KivoPlatform::AnalyticsEventRequested.Remove(_key); }
  // A copy would share the key, remove the listener of the original when destroyed, and receive no
  // events itself.
  BackendEvents(const BackendEvents&) = delete;
  BackendEvents& operator=(const BackendEvents&) = delete;

  std::vector<std::string> lines;
  std::vector<std::string> names;

 private:
  engine::ListenerKey _key;
};

// The framework as the first scene builds it, in code: the real event, data, game state, A/B, ad,
// analytics, attribution, UI and consent modules on one root (attribution switched off unless a test
// switches it on). The analytics module reports to a recording adaptor of an outside service and to
// the backend adaptor; both become ready on `adaptorStep`, which the test completes. The backend wrapper
// runs offline (no login); the ad module completes its set-up only when a test runs `adStep`.
class MeasurementFixture : public ::testing::Test {
 protected:
  // The members are already built when this body runs, so the store, clock and input can be
  // installed straight away. Statics left by an earlier test are cleared before the types are
  // registered and before Boot() creates the root.
  MeasurementFixture() {
    engine::PlayerPrefs::SetStore(prefs);
    kivo::ServerTime::SetSource(clock);
    kivo::TrackingData::ResetProcessState();
    kivo::KivoGameManager::ResetStatics();
    kivo::IKivoPlatform::SetCurrent(nullptr);
    kivo::KivoPlatform::ResetForTests();
    kivo::KivoPlatform::SetOffline(true);
    kivo::ConsentManagementUI::ResetStatics();
    services::MediationSdk::Reset();
    kivo::RegisterCoreTypes();
    kivo::RegisterMeasurementTypes();
    kivo::RegisterUiModuleTypes();
    engine::RegisterUiTypes();
    engine::AssetDatabase::Current().SetRoot(KIVO_ASSETS_DIR);
    engine::InputSystem::Current().SetSource(input);
    // Set here and handed to the root only in Boot(), so a test can still switch either module off
    // in between.
    config->analyticsEnabled = true;
    config->advertisementEnabled = true;
  }

  ~MeasurementFixture() override {
    // The engine goes first, while the store, the clock and the services its objects may use are
    // still in place. `root` points into it and must not be used after this.
    engine.reset();
    kivo::KivoGameManager::ResetStatics();
    kivo::KivoPlatform::ResetForTests();
    kivo::KivoPlatform::SetOffline(false);
    kivo::ConsentManagementUI::ResetStatics();
    services::MediationSdk::Reset();
    kivo::ServerTime::SetSource(nullptr);
    engine::PlayerPrefs::SetStore(nullptr);
  }

  // Builds the root and starts it; with `completeModuleStep` the analytics and UI modules complete too.
  void Boot(bool completeModuleStep = true) {
    moduleStep->SetName("ModuleStep");
    adaptorStep->SetName("AdaptorStep");
    consentStep->SetName("ConsentStep");
    auto dataStep = std::make_shared<kivo::SDKInitializationStep>();
    dataStep->SetName("DataStep");
    auto abStep = std::make_shared<kivo::SDKInitializationStep>();
    abStep->SetName("ABStep");
    auto rootStep = std::make_shared<kivo::SDKInitializationStep>();
    rootStep->SetName("RootStep");
    // The root step depends on the data and A/B steps alone. The manual steps are left out because
    // they stay open until a test completes them.
    rootStep->SetDependencies({dataStep, abStep});

    auto dataSettings = std::make_shared<kivo::DataSettings>();
    dataSettings->SetModuleInitializationStep(dataStep);
    abSettings->SetModuleInitializationStep(abStep);
    adStep->SetName("AdStep");
    // The provider's step does no work of its own, so setting up the ad module waits on nothing
    // outside the process.
    adStep->SetProviderInitStep(std::make_shared<ManualStep>());
    auto adSettings = std::make_shared<kivo::AdSettings>();
    adSettings->SetModuleInitializationStep(adStep);
    recording->SetName("RecordingAdaptor");
    recording->SetInitStep(adaptorStep);
    backend->SetName("KivoPlatformAnalyticsAdaptor");
    backend->SetInitStep(adaptorStep);
    analyticsSettings->SetModuleInitializationStep(moduleStep);
    // A test may put its own adaptors into the settings before Boot(); the standard pair is used
    // only if the list is still empty.
    if (analyticsSettings->GetAnalyticsAdapters().empty())
      analyticsSettings->SetAnalyticsAdaptors({recording, backend});
    // Shares its step with the analytics module, so completing moduleStep releases both.
    uiSettings->SetModuleInitializationStep(moduleStep);
    consentSettings->SetModuleInitializationStep(consentStep);
    attributionStep->SetName("AttributionStep");
    attributionSettings->SetModuleInitializationStep(attributionStep);

    // Managers and settings are bound under their interfaces. The casts go up to the interface and
    // share ownership, so the members of the fixture are the very objects the root works with.
    kivo::DiContainer c;
    c.BindInstance<kivo::IGameEventManager>(events);
    c.BindInstance<kivo::IGameEventSettings>(std::make_shared<kivo::GameEventSettings>());
    c.BindInstance<kivo::IDataManager>(data);
    c.BindInstance<kivo::IDataSettings>(std::static_pointer_cast<kivo::IDataSettings>(dataSettings));
    c.BindInstance<kivo::IGameStateManager>(states);
    c.BindInstance<kivo::IGameStateSettings>(std::make_shared<kivo::GameStateSettings>());
    c.BindInstance<kivo::IABTestingManager>(ab);
    c.BindInstance<kivo::IABTestingSettings>(std::static_pointer_cast<kivo::IABTestingSettings>(abSettings));
    c.BindInstance<kivo::IAdManager>(ads);
    c.BindInstance<kivo::IAdSettings>(std::static_pointer_cast<kivo::IAdSettings>(adSettings));
    c.BindInstance<kivo::IAnalyticsManager>(analytics);
    c.BindInstance<kivo::IAnalyticsSettings>(std::static_pointer_cast<kivo::IAnalyticsSettings>(analyticsSettings));
    c.BindInstance<kivo::IUIManager>(ui);
    c.BindInstance<kivo::IUISettings>(std::static_pointer_cast<kivo::IUISettings>(uiSettings));
    c.BindInstance<kivo::IAttributionManager>(attribution);
    c.BindInstance<kivo::IAttributionSettings>(
        std::static_pointer_cast<kivo::IAttributionSettings>(attributionSettings));
    c.BindInstance<kivo::IConsentManager>(consent);
    c.BindInstance<kivo::IConsentSettings>(std::static_pointer_cast<kivo::IConsentSettings>(consentSettings));
    // Runs after the standard bindings and before Inject(), so it has to be set before Boot(); an
    // empty function is skipped.
    if (bindMore) bindMore(c);

    auto& rootObject = engine->CreateObject("KivoGameManager");
    // Kept inactive while it is put together: the object is switched on only once the root has its
    // host, step, configuration and modules.
    rootObject.SetActive(false);
    root = &rootObject.AddComponent<kivo::KivoGameManager>();
    auto& host = engine->CreateObject("MainThreadHost", &rootObject).AddComponent<kivo::KivoMainThreadHost>();
    root->SetMainThreadHost(&host);
    root->SetRootInitStep(rootStep);
    root->kivoGlobalConfig = config;
    root->Inject(c);
    rootObject.SetActive(true);
    // Waits for the tracking data as well, so Tracking() is not null after a successful Boot(). A
    // failed assertion returns from Boot() only; the calling test carries on unless it checks for
    // the failure.
    ASSERT_TRUE(engine->RunUntil([this] { return root->Started() && data->GetTracking()->Data(); }, 60))
        << log.Joined();
    if (completeModuleStep) CompleteModuleStep();
  }

  // Called directly by a test that booted with false and wanted to act while the analytics and UI
  // modules were still pending.
  void CompleteModuleStep() {
    moduleStep->Complete();
    ASSERT_TRUE(engine->RunUntil([this] { return analytics->IsInitCompleted() && ui->IsInitCompleted(); }, 60));
  }

  // The adaptors' start-up step completes: they become ready and send what they may.
  void AdaptorsReady() {
    adaptorStep->Complete();
    ASSERT_TRUE(engine->RunUntil(
        [this] {
          // Asks the adaptors in the settings, not the two members, so it also holds for a test
          // that brought its own list.
          for (const auto& a : analyticsSettings->GetAnalyticsAdapters())
            if (!a->IsAdaptorReady()) return false;
          return true;
        },
        60));
  }

  void Dispatch(kivo::GameEventType type, std::vector<std::string> payload) {
    events->DispatchGameEvent(type, std::move(payload));
  }

  // Lets work that was put off to a later frame happen before a test looks at the result.
  void Frames(int n) { engine->RunFrames(n); }

  std::shared_ptr<kivo::TrackingData> Tracking() { return data->GetTracking()->Data(); }

  std::shared_ptr<engine::MemoryPreferenceStore> prefs = std::make_shared<engine::MemoryPreferenceStore>();
  std::shared_ptr<kivo::ManualServerTime> clock = std::make_shared<kivo::ManualServerTime>(1'700'000'000'000);
  std::shared_ptr<engine::ScriptedInput> input = std::make_shared<engine::ScriptedInput>();
  // A pointer so that the destructor can end the engine before it resets the process-wide state.
  std::unique_ptr<engine::Engine> engine = std::make_unique<engine::Engine>();
  engine::LogCapture log;
  std::shared_ptr<kivo::KivoGlobalConfig> config = std::make_shared<kivo::KivoGlobalConfig>();

  std::shared_ptr<ManualStep> moduleStep = std::make_shared<ManualStep>();
  std::shared_ptr<ManualStep> adaptorStep = std::make_shared<ManualStep>();
  std::shared_ptr<ManualStep> consentStep = std::make_shared<ManualStep>();
  std::shared_ptr<RecordingAdaptor> recording = std::make_shared<RecordingAdaptor>();
  std::shared_ptr<kivo::KivoPlatformAnalyticsAdaptor> backend = std::make_shared<kivo::KivoPlatformAnalyticsAdaptor>();
  std::shared_ptr<kivo::AnalyticsSettings> analyticsSettings = std::make_shared<kivo::AnalyticsSettings>();
  std::shared_ptr<kivo::UISettings> uiSettings = std::make_shared<kivo::UISettings>();
  std::shared_ptr<kivo::ConsentSettings> consentSettings = std::make_shared<kivo::ConsentSettings>();
  // The ad module's step: its own work completes it at once, when a test runs it.
  std::shared_ptr<kivo::AdManagerInitializationStep> adStep = std::make_shared<kivo::AdManagerInitializationStep>();
  std::shared_ptr<ManualStep> attributionStep = std::make_shared<ManualStep>();
  std::shared_ptr<kivo::ABTestingSettings> abSettings = std::make_shared<kivo::ABTestingSettings>();
  std::shared_ptr<kivo::AttributionSettings> attributionSettings = std::make_shared<kivo::AttributionSettings>();

  // The managers are created unconnected and get their dependencies through the container in
  // Boot().
  std::shared_ptr<kivo::GameEventManager> events = std::make_shared<kivo::GameEventManager>();
  std::shared_ptr<kivo::DataManager> data = std::make_shared<kivo::DataManager>();
  std::shared_ptr<kivo::GameStateManager> states = std::make_shared<kivo::GameStateManager>();
  std::shared_ptr<kivo::ABTestingManager> ab = std::make_shared<kivo::ABTestingManager>();
  std::shared_ptr<kivo::AdManager> ads = std::make_shared<kivo::AdManager>();
  std::shared_ptr<kivo::AnalyticsManager> analytics = std::make_shared<kivo::AnalyticsManager>();
  std::shared_ptr<kivo::UIManager> ui = std::make_shared<kivo::UIManager>();
  std::shared_ptr<kivo::AttributionManager> attribution = std::make_shared<kivo::AttributionManager>();
  std::shared_ptr<kivo::ConsentManager> consent = std::make_shared<kivo::ConsentManager>();
  // Owned by the engine; null until Boot() has created it.
  kivo::KivoGameManager* root = nullptr;
  // Further modules a test suite puts on the root (bound before the root takes its modules).
  std::function<void(kivo::DiContainer&)> bindMore;
};

}  // namespace measuretest
