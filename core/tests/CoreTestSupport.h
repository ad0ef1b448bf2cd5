#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/CoreTypes.h"
#include "core/FrameworkBridge.h"
#include "core/GameEventManager.h"
#include "core/GameStateManager.h"
#include "core/IABTestingManager.h"
#include "core/IDataManager.h"
#include "core/IGameModManager.h"
#include "core/IKivoPlatform.h"
#include "core/KivoGameManager.h"
#include "core/KivoMainThreadHost.h"
#include "core/KivoSDKInitializationStep.h"
#include "core/ModuleRegistry.h"
#include "core/contracts/IAdManager.h"
#include "core/contracts/IAnalyticsManager.h"
#include "core/contracts/IAttributionManager.h"
#include "core/contracts/IConsentManager.h"
#include "core/contracts/IGameEconomicsManager.h"
#include "core/contracts/IUIManager.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/services/AppAnalyticsService.h"
#include "platform/services/NativeBridge.h"
#include "platform/services/RemoteConfigService.h"

namespace coretest {

// What fake modules and listeners did, in order.
using Journal = std::vector<std::string>;

// A module of any interface that notes every call of the module contract. It completes inside
// Initialize, or (completeOnStep) when its settings' step completes, the way the real modules do.
template <typename I, typename S>
class FakeModule : public I {
 public:
  // Several fakes can share one journal, which is what makes the order of calls across modules
  // visible. A null journal turns recording off.
  FakeModule(std::string name, std::shared_ptr<Journal> journal)
      : _name(std::move(name)), _journal(std::move(journal)) {}

  void Initialize(std::shared_ptr<S> settings) override {
    Note("Initialize");
    _settings = std::move(settings);
    // Set before any completion, so a listener that runs inside Complete already sees the module
    // as requested.
    _requested = true;
    // S is only the settings interface, so the step is reached by a cast to ModuleSettings.
    // Settings that are null or of another kind give a null record and therefore no step.
    auto record = std::dynamic_pointer_cast<kivo::ModuleSettings>(_settings);
    auto step = record ? record->ModuleInitializationStep() : nullptr;
    // With completeOnStep set but no step available, neither branch runs and the module stays
    // incomplete until the test calls Complete itself.
    if (completeOnStep && step) {
      // The handler captures this module, so the module has to outlive the step's completion.
      step->Initialized().Add({this, 1}, [this] { Complete(); });
    } else if (!completeOnStep) {
      Complete();
    }
  }
  std::shared_ptr<S> GetSettings() const override { return _settings; }
  engine::Multicast<>& InitCompleted() override { return _initCompleted; }
  bool IsInitRequested() const override { return _requested; }
  bool IsInitCompleted() const override { return _completed; }
  void Dispose() override { Note("Dispose"); }
  void Update(float) override {
    // The count and the note come before the throw, so an update that fails still shows up in both
    // and a test can tell that it was called.
    ++updates;
    if (recordUpdates) Note("Update");
    if (throwOnUpdate) throw std::runtime_error(_name + " update failed");
  }
  void OnAppPause(bool pause) override { Note(pause ? "Pause" : "Resume"); }
  void OnAppQuit() override { Note("Quit"); }
  // Null before Initialize, since the step is read from the settings that were handed over there.
  std::shared_ptr<kivo::SDKInitializationStep> GetInitializationStep() const override {
    auto record = std::dynamic_pointer_cast<kivo::ModuleSettings>(_settings);
    return record ? record->ModuleInitializationStep() : nullptr;
  }

  // Public so that a test can finish a module at a chosen moment. The flag is set before the event
  // is raised, so listeners that query the module see it completed; a second call raises the event
  // again.
  void Complete() {
    _completed = true;
    _initCompleted.Raise();
  }
  void Note(const std::string& what) {
    if (_journal) _journal->push_back(_name + "." + what);
  }

  // Set before Initialize, which reads it once; changing it later does not alter how the module
  // completes.
  bool completeOnStep = false;
  // Turn off when a test runs many frames and wants only lifecycle calls in the journal; updates
  // keeps counting either way.
  bool recordUpdates = true;
  bool throwOnUpdate = false;
  int updates = 0;

 private:
  std::string _name;
  std::shared_ptr<Journal> _journal;
  std::shared_ptr<S> _settings;
  bool _requested = false;
  bool _completed = false;
  engine::Multicast<> _initCompleted;
};

class FakeAnalytics : public FakeModule<kivo::IAnalyticsManager, kivo::IAnalyticsSettings> {
 public:
  using FakeModule::FakeModule;
  bool IsReadyToTrack() const override { return readyToTrack; }
  void SetConsent(bool) override {}
  // Independent of completion: a module can be completed and still not ready, until the test sets
  // this.
  bool readyToTrack = false;
};

// The A/B module as the root sees it: a module that completes when its step does.
class FakeABTesting : public FakeModule<kivo::IABTestingManager, kivo::IABTestingSettings> {
 public:
  using FakeModule::FakeModule;
  engine::Multicast<>& RemoteConfigsFetched() override { return remoteConfigsFetched; }
  // The getters answer empty, zero or false while the Has methods deny every key, so code under
  // test sees a module without any configured value.
  std::string GetString(const std::string&) override { return {}; }
  int32_t GetInt(const std::string&) override { return 0; }
  float GetFloat(const std::string&) override { return 0; }
  bool GetBool(const std::string&) override { return false; }
  int64_t GetLong(const std::string&) override { return 0; }
  bool HasString(const std::string&) const override { return false; }
  bool HasInt(const std::string&) const override { return false; }
  bool HasFloat(const std::string&) const override { return false; }
  bool HasBool(const std::string&) const override { return false; }
  bool HasLong(const std::string&) const override { return false; }
  bool SetMLOverrides(kivo::MLConfigKeys) override { return false; }
  std::string GetRemoteConfigJSON() override { return {}; }
  // Nothing in this class raises it; the test does so to act out a fetch.
  engine::Multicast<> remoteConfigsFetched;
};

class FakeAttribution : public FakeModule<kivo::IAttributionManager, kivo::IAttributionSettings> {
 public:
  using FakeModule::FakeModule;
  void SetConsent(bool) override {}
};

class FakeConsent : public FakeModule<kivo::IConsentManager, kivo::IConsentSettings> {
 public:
  using FakeModule::FakeModule;
  engine::Multicast<kivo::ConsentChangeReason, kivo::ConsentApplicability, bool, bool>& ConsentApplied() override {
    return consentApplied;
  }
  // Applying consent does not raise consentApplied, so a test that needs listeners to react must
  // raise the event with its own arguments.
  void ApplyConsent(kivo::ConsentChangeReason, bool, bool, bool) override {}
  engine::Routine RequestConsent() override { return {}; }
  engine::Multicast<kivo::ConsentChangeReason, kivo::ConsentApplicability, bool, bool> consentApplied;
};

// A/B settings that declare only the defaults the remote-configuration step hands on.
class FakeABSettings : public kivo::ModuleSettings, public kivo::IABTestingSettings {
 public:
  std::shared_ptr<kivo::ABTestingAdapter> ABtestingAdapter() const override { return nullptr; }
  // The variant lists are private and stay empty; they exist because the interface returns
  // references, which need storage that lives as long as the object.
  const std::vector<kivo::ABVariantBool>& BoolVariants() const override { return bools; }
  const std::vector<kivo::ABVariantFloat>& FloatVariants() const override { return floats; }
  const std::vector<kivo::ABVariantInt>& IntVariants() const override { return ints; }
  const std::vector<kivo::ABVariantString>& StringVariants() const override { return strings; }
  const std::vector<kivo::ABVariantLong>& LongVariants() const override { return longs; }
  const std::vector<kivo::ABVariantBool>& DefaultBoolVariants() const override { return bools; }
  const std::vector<kivo::ABVariantFloat>& DefaultFloatVariants() const override { return floats; }
  const std::vector<kivo::ABVariantInt>& DefaultIntVariants() const override { return ints; }
  const std::vector<kivo::ABVariantString>& DefaultStringVariants() const override { return strings; }
  const std::vector<kivo::ABVariantLong>& DefaultLongVariants() const override { return longs; }
  // Returns a copy of the public map, so later edits to defaults do not reach a caller that has
  // already asked. With no custom values, GetAllValues gives the same result.
  std::map<std::string, kivo::ABBoxedValue> GetAllDefaultValues() const override { return defaults; }
  std::map<std::string, kivo::ABBoxedValue> GetAllCustomValues() const override { return {}; }
  std::map<std::string, kivo::ABBoxedValue> GetAllValues() const override { return defaults; }
  std::map<std::string, kivo::ABBoxedValue> defaults;

 private:
  std::vector<kivo::ABVariantBool> bools;
  std::vector<kivo::ABVariantFloat> floats;
  std::vector<kivo::ABVariantInt> ints;
  std::vector<kivo::ABVariantString> strings;
  std::vector<kivo::ABVariantLong> longs;
};

// The backend wrapper as the root and the backend step see it.
class FakeKivoPlatform : public kivo::IKivoPlatform {
 public:
  // Only records the call and keeps the session source for the test to use. It does not raise
  // platformInitialized, so anything waiting on the backend stays waiting until the test raises
  // it.
  void Initialize(const kivo::AppProperties& properties, kivo::SessionPropertyDelegate source) override {
    ++initializeCalls;
    appProperties = properties;
    sessionSource = std::move(source);
  }
  engine::Multicast<>& KivoPlatformInitialized() override { return platformInitialized; }
  engine::Multicast<const std::optional<std::string>&, bool, const std::string&>& IDFAResponseReceived() override {
    return idfaResponseReceived;
  }
  void RunFromMainThread(std::function<void()> action) override {
    // The action is queued instead of being run here. The host starts out null and is dereferenced
    // without a check, so a test must assign it before anything calls this.
    host->AddMainThreadCallback(std::move(action), 0, false);
  }
  engine::Multicast<>& LoginSuccessfulEvent() override { return loginSuccessful; }
  bool LoginResponseDebugPanel() const override { return debugPanel; }
  void RequestDataDownload(const std::string& email, const std::string& phone) override {
    // Arguments are written without spaces or quotes: "a" and "b" give RequestDataDownload(a,b).
    calls.push_back("RequestDataDownload(" + email + "," + phone + ")");
  }
  void RequestDataRemoval(const std::string& email, const std::string& phone) override {
    calls.push_back("RequestDataRemoval(" + email + "," + phone + ")");
  }

  kivo::KivoMainThreadHost* host = nullptr;  // the wrapper's own queue
  engine::Multicast<> platformInitialized;
  engine::Multicast<const std::optional<std::string>&, bool, const std::string&> idfaResponseReceived;
  engine::Multicast<> loginSuccessful;
  bool debugPanel = false;
  int initializeCalls = 0;
  kivo::AppProperties appProperties;
  kivo::SessionPropertyDelegate sessionSource;
  std::vector<std::string> calls;
};

// A step whose own work ends only when the test says so (from any thread).
class ManualStep : public kivo::SDKInitializationStep {
 public:
  // Shows that the step's own work has begun, for example that its dependencies no longer hold it
  // back.
  bool working = false;

 protected:
  // Replaces the base work with a marker and reports no completion, which is what keeps the step
  // open.
  void InternalStep() override { working = true; }
};

inline std::shared_ptr<kivo::SDKInitializationStep> MakeStep(
    const std::string& name, std::vector<std::shared_ptr<kivo::SDKInitializationStep>> deps = {},
    std::shared_ptr<kivo::SDKInitializationStep> step = nullptr) {
  // Without a step a plain one is made; passing one, such as a ManualStep, gives it the name and
  // dependencies and returns that same object.
  if (!step) step = std::make_shared<kivo::SDKInitializationStep>();
  step->SetName(name);
  step->SetDependencies(std::move(deps));
  return step;
}

// A fresh engine per case on a 1/60 s clock, clean process state, and the log captured.
class CoreFixture : public ::testing::Test {
 protected:
  // Statics outlive a test case, so they are cleared before each one; otherwise an installer flag
  // or a service from the previous case would show up here. Only the event and state installers
  // are reset, so a case that uses another installer has to reset that one too.
  CoreFixture() {
    kivo::KivoGameManager::ResetStatics();
    kivo::IKivoPlatform::SetCurrent(nullptr);
    kivo::GameEventSettingsInstaller::ResetInstalled();
    kivo::GameStateSettingsInstaller::ResetInstalled();
    services::AppAnalyticsService::Reset();
    services::RemoteConfigService::Reset();
    services::NativeBridge::Reset();
    kivo::KivoSDKInitializationStep::SetTrackingReadout({});
    kivo::RegisterCoreTypes();
    engine::AssetDatabase::Current().SetRoot(KIVO_ASSETS_DIR);
  }
  // The body runs before the members are destroyed, so the engine still exists while the services
  // are reset.
  ~CoreFixture() override {
    services::AppAnalyticsService::Reset();
    services::RemoteConfigService::Reset();
    kivo::IKivoPlatform::SetCurrent(nullptr);
  }

  // The root on one object and its queue on a second one after it, so the queue drains after the
  // root's own frame work; both inactive until wired. `rootStep` may be null.
  kivo::KivoGameManager& MakeRoot(std::shared_ptr<kivo::SDKInitializationStep> rootStep,
                                  kivo::DiContainer* container = nullptr) {
    auto& rootObject = engine.CreateObject("KivoGameManager");
    rootObject.SetActive(false);
    auto& root = rootObject.AddComponent<kivo::KivoGameManager>();
    auto& hostObject = engine.CreateObject("MainThreadHost");
    hostObject.SetActive(false);
    auto& h = hostObject.AddComponent<kivo::KivoMainThreadHost>();
    // The root keeps a pointer to a component on the second object, so both objects must stay in
    // the engine together.
    root.SetMainThreadHost(&h);
    root.SetRootInitStep(std::move(rootStep));
    root.kivoGlobalConfig = config;
    // Without a container the root is activated with no modules from here, which suits tests where
    // something else injects it.
    if (container) root.Inject(*container);
    // Kept for tests that queue work directly; another call to MakeRoot makes this point to the
    // newer queue.
    host = &h;
    rootObject.SetActive(true);
    hostObject.SetActive(true);
    return root;
  }

  // Frames until `done` holds; answers the frame count at which it first held (-1 when it never did).
  int FrameWhen(const std::function<bool()>& done, int maxFrames = 20) {
    // A frame runs before the first check, so a condition that already holds still costs one
    // frame. The result is the engine's own frame counter, not the number of loops made here; a
    // maxFrames of 0 gives -1 without running any.
    for (int i = 0; i < maxFrames; ++i) {
      engine.Frame();
      if (done()) return static_cast<int>(engine.time().frameCount);
    }
    return -1;
  }

  engine::Engine engine;
  engine::LogCapture log;
  std::shared_ptr<kivo::KivoGlobalConfig> config = std::make_shared<kivo::KivoGlobalConfig>();
  kivo::KivoMainThreadHost* host = nullptr;
};

}  // namespace coretest
