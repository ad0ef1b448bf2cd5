#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Delegate.h"
#include "core/DiContainer.h"
#include "core/KivoGlobalConfig.h"
#include "core/KivoMainThreadHost.h"
#include "core/SDKInitializationStep.h"
#include "platform/engine/Application.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace kivo {

class IModule;
class IGameEventManager;
class IGameEventSettings;
class IDataManager;
class IDataSettings;
class IGameModManager;
class IGameModSettings;
class IABTestingManager;
class IABTestingSettings;
class IGameStateManager;
class IGameStateSettings;
class IAdManager;
class IAdSettings;
class IAnalyticsManager;
class IAnalyticsSettings;
class IAttributionManager;
class IAttributionSettings;
class IUIManager;
class IUISettings;
class IGameEconomicsManager;
class IGameEconomicsSettings;
class IConsentManager;
class IConsentSettings;
class IKivoPlatform;

using OnKivoSDKStartedDelegate = Delegate<>;

// One module of the root with the settings record it was handed, in initialization order.
struct AppModuleEntry {
  std::string_view moduleKey;
  std::shared_ptr<IModule> module;
  std::shared_ptr<const void> settings;
};

// The root of the framework: one component in the first scene, kept across every load, owning the
// eleven modules. It hands each module its settings in the fixed order, runs the root start-up step,
// announces once that the framework has started, and from then on forwards frames, pauses and quits
// to the modules (before the start they are dropped).
class KivoGameManager : public engine::Component, public IInjectable {
 public:
  // A module with its settings record; part of the root's vocabulary, unused by the root itself.
  template <typename TManager, typename TSettings>
  struct AppModuleInfo {
    std::shared_ptr<TManager> Manager;
    std::shared_ptr<TSettings> Settings;
  };

  KivoGameManager();
  ~KivoGameManager() override;

  void Bind(engine::Fields& f) override;
  // Takes the modules and settings from the container; only the first call counts.
  void Inject(DiContainer& container) override;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;
  void OnDestroy() override;

  // The first root, or null.
  static KivoGameManager* Instance() { return instance.get(); }

  std::shared_ptr<IABTestingManager> ABTestingManager() const { return abTestingManager; }
  std::shared_ptr<IGameStateManager> GameStateManager() const { return gameStateManager; }
  std::shared_ptr<IDataManager> DataManager() const { return dataManager; }
  std::shared_ptr<IAdManager> AdManager() const { return adManager; }
  std::shared_ptr<IAnalyticsManager> AnalyticsManager() const { return analyticsManager; }
  std::shared_ptr<IAttributionManager> AttributionManager() const { return attributionManager; }
  std::shared_ptr<IUIManager> UIManager() const { return uiManager; }
  std::shared_ptr<IGameEventManager> GameEventManager() const { return gameEventManager; }
  std::shared_ptr<IGameModManager> GameModManager() const { return gameModManager; }
  std::shared_ptr<IGameEconomicsManager> GameEconomicsManager() const { return gameEconomicsManager; }
  std::shared_ptr<IConsentManager> ConsentManager() const { return consentManager; }
  const std::shared_ptr<kivo::KivoGlobalConfig>& KivoGlobalConfig() const { return kivoGlobalConfig; }
  void SetKivoGlobalConfig(std::shared_ptr<kivo::KivoGlobalConfig> config) { kivoGlobalConfig = std::move(config); }

  bool Started() const { return _started; }
  bool IdfaReceived() const { return _idfaReceived; }
  // True when the last sample is either reachable value; false before the first frame.
  static bool InternetReachable();

  // Calls back at once (on the caller's thread) when started, else adds to OnKivoSDKStartedEvent.
  void SubscribeToKivoSDKStartedEvent(const OnKivoSDKStartedDelegate& callback);
  void UnSubscribeToKivoSDKStartedEvent(const OnKivoSDKStartedDelegate& callback);
  engine::Multicast<>& OnKivoSDKStartedEvent() { return _onKivoSDKStartedEvent; }
  engine::Multicast<const std::string&>& ATTCallbackReceived() { return _attCallbackReceived; }

  // Posts to the root's queue (delay 0, real time); runs in a later drain, never inside the call.
  // Callable from any thread.
  static void RunFromMainThread(std::function<void()> action);
  // Waits frame by frame until `condition` holds, then calls `callback` once. Main thread only.
  engine::RoutineId DoAfter(std::function<bool()> condition, std::function<void()> callback);

  void RequestData(const std::string& email, const std::string& phoneNumber, const std::string& identifier);
  void DeleteData(const std::string& email, const std::string& identifier);
  // The native tracking-authorization prompt's answer, by message.
  void KivoATTCallback(const std::string& status);

  engine::Routine CreateDebugPanel();
  void InstantiateDebugPanel();

  const std::vector<AppModuleEntry>& AppModules() const { return appModules; }
  const std::shared_ptr<SDKInitializationStep>& RootInitStep() const { return _rootInitStep; }
  void SetRootInitStep(std::shared_ptr<SDKInitializationStep> step) { _rootInitStep = std::move(step); }
  void SetMainThreadHost(KivoMainThreadHost* host) { _mainThreadHost = host; }

  // Process state back to its start (tests).
  static void ResetStatics();

  // Scene fields.
  std::shared_ptr<kivo::KivoGlobalConfig> kivoGlobalConfig;

 private:
  template <typename M, typename S>
  void AddModule(std::string_view key, const std::shared_ptr<M>& module, const std::shared_ptr<S>& settings);
  void OnRootInitialized();
  void OnIDFAResponseReceived(const std::optional<std::string>& advertisementId, bool trackingEnabled,
                              const std::string& errorMsg);

  engine::Ref<KivoMainThreadHost> _mainThreadHost;
  std::shared_ptr<SDKInitializationStep> _rootInitStep;

  std::shared_ptr<IGameEventManager> gameEventManager;
  std::shared_ptr<IGameEventSettings> gameEventSettings;
  std::shared_ptr<IDataManager> dataManager;
  std::shared_ptr<IDataSettings> dataSettings;
  std::shared_ptr<IGameModManager> gameModManager;
  std::shared_ptr<IGameModSettings> gameModSettings;
  std::shared_ptr<IABTestingManager> abTestingManager;
  std::shared_ptr<IABTestingSettings> abTestingSettings;
  std::shared_ptr<IGameStateManager> gameStateManager;
  std::shared_ptr<IGameStateSettings> gameStateSettings;
  std::shared_ptr<IAdManager> adManager;
  std::shared_ptr<IAdSettings> adSettings;
  std::shared_ptr<IAnalyticsManager> analyticsManager;
  std::shared_ptr<IAnalyticsSettings> analyticsSettings;
  std::shared_ptr<IAttributionManager> attributionManager;
  std::shared_ptr<IAttributionSettings> attributionSettings;
  std::shared_ptr<IUIManager> uiManager;
  std::shared_ptr<IUISettings> uiSettings;
  std::shared_ptr<IGameEconomicsManager> gameEconomicsManager;
  std::shared_ptr<IGameEconomicsSettings> gameEconomicsSettings;
  std::shared_ptr<IConsentManager> consentManager;
  std::shared_ptr<IConsentSettings> consentSettings;

  std::vector<AppModuleEntry> appModules;
  bool _started = false;
  bool _idfaReceived = false;
  bool _injected = false;
  bool _isInstance = false;
  engine::Ref<engine::GameObject> _debugPanel;
  std::shared_ptr<IKivoPlatform> _platform;
  engine::Multicast<> _onKivoSDKStartedEvent;
  engine::Multicast<const std::string&> _attCallbackReceived;

  static inline engine::Ref<KivoGameManager> instance;
  static inline std::atomic<engine::NetworkReachability> reachabilitySample{engine::NetworkReachability::NotReachable};
};

}  // namespace kivo
