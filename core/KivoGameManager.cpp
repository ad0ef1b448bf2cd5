/*
 * Runs the life of the framework's root, from choosing the one instance to forwarding frames,
 * pauses and quits to its modules. Awake claims the instance and publishes its queue, and Start
 * initializes the modules and runs the root step. When that step completes, the started event is
 * raised and forwarding opens. Inject has to come before Start, because Start adds only the
 * modules that Inject resolved. Other threads reach the root through the inbox pointer, guarded by
 * a mutex, and through the atomic reachability sample.
 */
#include "core/KivoGameManager.h"

#include <mutex>

#include "core/GameEconomicsInitializer.h"
#include "core/IABTestingManager.h"
#include "core/IDataManager.h"
#include "core/IGameEventManager.h"
#include "core/IGameModManager.h"
#include "core/IGameStateManager.h"
#include "core/IKivoPlatform.h"
#include "core/ModuleFactory.h"
#include "core/NotificationInitializer.h"
#include "core/contracts/IAdManager.h"
#include "core/contracts/IAnalyticsManager.h"
#include "core/contracts/IAttributionManager.h"
#include "core/contracts/IConsentManager.h"
#include "core/contracts/IGameEconomicsManager.h"
#include "core/contracts/IUIManager.h"
#include "platform/assets/Resources.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"

namespace kivo {
namespace {

// Identities of the root's handlers in lists it does not own.
enum : std::uintptr_t { kLoginHandler = 1, kIdfaHandler, kRootStepHandler };

// This spelling goes into the IDFA event payload as well as the log, so changing it changes what
// subscribers receive.
const char* TrueFalse(bool b) {
  return b ? "True" : "False";
}

// The root's queue as posting threads reach it: set while a root with a queue is the instance.
std::mutex& InboxMutex() {
  // A function-local static is built on first use, and C++ makes that thread-safe, so a post from
  // another thread cannot find the mutex unconstructed.
  static std::mutex m;
  return m;
}
// Touch this pointer only with InboxMutex held. A copy taken under the lock keeps the queue alive
// after the root has cleared the pointer.
std::shared_ptr<MainThreadInbox>& RootInbox() {
  static std::shared_ptr<MainThreadInbox> inbox;
  return inbox;
}
void SetRootInbox(std::shared_ptr<MainThreadInbox> inbox) {
  std::lock_guard lock(InboxMutex());
  RootInbox() = std::move(inbox);
}

// The id contains a character of [a-zA-Z1-9] (zero is not in the class).
bool HasIdCharacter(std::string_view id) {
  // For example, "00-00" gives false and "00-01" gives true, so an identifier made only of zeros
  // and dashes does not count as one.
  for (char c : id)
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '1' && c <= '9')) return true;
  return false;
}

}  // namespace

KivoGameManager::KivoGameManager() {
  Expose("KivoATTCallback", &KivoGameManager::KivoATTCallback);
}

KivoGameManager::~KivoGameManager() = default;

void KivoGameManager::Bind(engine::Fields& f) {
  f("kivoGlobalConfig", kivoGlobalConfig);
  f("_mainThreadHost", _mainThreadHost);
  f("_rootInitStep", _rootInitStep);
}

void KivoGameManager::Inject(DiContainer& c) {
  // A second pass could swap in other managers after Start has already initialized and listed the
  // first ones.
  if (_injected) return;
  _injected = true;
  gameEventManager = c.Resolve<IGameEventManager>();
  gameEventSettings = c.Resolve<IGameEventSettings>();
  dataManager = c.Resolve<IDataManager>();
  dataSettings = c.Resolve<IDataSettings>();
  gameModManager = c.Resolve<IGameModManager>();
  gameModSettings = c.Resolve<IGameModSettings>();
  abTestingManager = c.Resolve<IABTestingManager>();
  abTestingSettings = c.Resolve<IABTestingSettings>();
  gameStateManager = c.Resolve<IGameStateManager>();
  gameStateSettings = c.Resolve<IGameStateSettings>();
  adManager = c.Resolve<IAdManager>();
  adSettings = c.Resolve<IAdSettings>();
  analyticsManager = c.Resolve<IAnalyticsManager>();
  analyticsSettings = c.Resolve<IAnalyticsSettings>();
  attributionManager = c.Resolve<IAttributionManager>();
  attributionSettings = c.Resolve<IAttributionSettings>();
  uiManager = c.Resolve<IUIManager>();
  uiSettings = c.Resolve<IUISettings>();
  gameEconomicsManager = c.Resolve<IGameEconomicsManager>();
  gameEconomicsSettings = c.Resolve<IGameEconomicsSettings>();
  consentManager = c.Resolve<IConsentManager>();
  consentSettings = c.Resolve<IConsentSettings>();
}

// --- Creation -------------------------------------------------------------------------------------

void KivoGameManager::Awake() {
  // On a duplicate, _isInstance and _started stay false, so its Start and OnDestroy return at once
  // and it forwards nothing to modules.
  if (instance) {
    // A second root removes its own object and does nothing else.
    engine::Destroy(&gameObject());
    return;
  }
  _started = false;
  instance = this;
  _isInstance = true;
  engine::Engine::Current().DontDestroyOnLoad(gameObject());
  if (_mainThreadHost) {
    SetRootInbox(_mainThreadHost->Inbox());
  } else {
    engine::Log::Error("[INITIALIZER] The root has no main-thread queue: start-up steps cannot complete.");
  }

  _platform = IKivoPlatform::Current();
  if (_platform) {
    // Raised on the backend client's worker: only log and post, the rest runs on the main thread.
    std::weak_ptr<IKivoPlatform> platform = _platform;
    // The handler can fire on the worker after the root is gone, so it holds a Ref and resolves it
    // only inside the posted action. The platform is held weakly because it stores this handler
    // itself; a shared pointer here would make it own itself.
    engine::Ref<KivoGameManager> self(this);
    _platform->LoginSuccessfulEvent().Add({this, kLoginHandler}, [platform, self] {
      auto p = platform.lock();
      if (!p) return;
      engine::Log::Info(std::string("[[AdminPanel]]") + TrueFalse(p->LoginResponseDebugPanel()));
      p->RunFromMainThread([self] {
        if (auto* root = self.get()) root->StartCoroutine(root->CreateDebugPanel());
      });
    });
  }
  NotificationInitializer::Init();
  GameEconomicsInitializer::Init();
}

void KivoGameManager::OnDestroy() {
  // Without this test, a duplicate root being destroyed would clear the queue of the root that
  // stays.
  if (!_isInstance) return;
  // From here on, RunFromMainThread drops actions with a warning.
  SetRootInbox(nullptr);
  if (_platform) {
    _platform->LoginSuccessfulEvent().Remove({this, kLoginHandler});
    // The identifier handler captures a raw this, so it must be gone before the root is. The key
    // has to match the one used in Start.
    _platform->IDFAResponseReceived().Remove({this, kIdfaHandler});
  }
  if (_rootInitStep) _rootInitStep->Initialized().Remove({this, kRootStepHandler});
}

// --- Start-up ---------------------------------------------------------------------------------------

template <typename M, typename S>
void KivoGameManager::AddModule(std::string_view key, const std::shared_ptr<M>& module,
                                const std::shared_ptr<S>& settings) {
  // Missing modules never enter appModules, so the forwarding loops need no null test.
  if (!module) {
    engine::Log::Warning("[INITIALIZER] No module is bound for " + std::string(key) + "; going on without it.");
    return;
  }
  // The entry keeps the key as a view, so its text must outlive the entry. The settings pointer
  // loses its type but still shares ownership.
  appModules.push_back({key, module, settings});
  module->Initialize(settings);
}

void KivoGameManager::Start() {
  if (!_isInstance) return;
  if (_platform) {
    // Subscribed before the modules are initialized, so a response raised during their start-up is
    // still caught. The handler itself waits until analytics is ready.
    _platform->IDFAResponseReceived().Add(
        {this, kIdfaHandler}, [this](const std::optional<std::string>& id, bool tracking, const std::string& error) {
          OnIDFAResponseReceived(id, tracking, error);
        });
  }

  // Each Initialize returns before the next module is added, so a module may rely on every module
  // above it having its settings.
  AddModule(ModuleKeys::GameEvent, gameEventManager, gameEventSettings);
  AddModule(ModuleKeys::Data, dataManager, dataSettings);
  AddModule(ModuleKeys::GameMod, gameModManager, gameModSettings);
  AddModule(ModuleKeys::ABTesting, abTestingManager, abTestingSettings);
  AddModule(ModuleKeys::GameState, gameStateManager, gameStateSettings);
  AddModule(ModuleKeys::Advertisement, adManager, adSettings);
  AddModule(ModuleKeys::Analytics, analyticsManager, analyticsSettings);
  AddModule(ModuleKeys::Attribution, attributionManager, attributionSettings);
  AddModule(ModuleKeys::UI, uiManager, uiSettings);
  AddModule(ModuleKeys::GameEconomics, gameEconomicsManager, gameEconomicsSettings);
  AddModule(ModuleKeys::Consent, consentManager, consentSettings);

  // The modules are initialized by now, but without the step OnRootInitialized is not called, so
  // _started stays false and no frames reach them.
  if (!_rootInitStep) {
    engine::Log::Error("[INITIALIZER] The root has no start-up step: the framework cannot start.");
    return;
  }
  engine::Ref<KivoGameManager> self(this);
  // Added before Run, because a step that completes inside Run would otherwise raise its event
  // with nobody listening.
  _rootInitStep->Initialized().Add({this, kRootStepHandler}, [self] {
    if (auto* root = self.get()) root->OnRootInitialized();
  });
  _rootInitStep->Run();
}

void KivoGameManager::OnRootInitialized() {
  // A step that reports completion again must not announce the start twice.
  if (_started) return;
  // A subscriber that throws ends the event here: Started stays false and the queue logs the error.
  _onKivoSDKStartedEvent.Raise();
  // From now on new subscribers are called at once, and frames, pauses and quits reach the
  // modules.
  _started = true;
}

// --- Frames, pauses, quit ----------------------------------------------------------------------------

void KivoGameManager::Update() {
  // Sampled even before the start, so InternetReachable has an answer early. Relaxed order is
  // enough because the value stands alone and no other data is published with it.
  reachabilitySample.store(engine::Application::internetReachability(), std::memory_order_relaxed);
  if (!_started) return;
  const float dt = engine::Time::deltaTime();
  for (const auto& entry : appModules) entry.module->Update(dt);
}

void KivoGameManager::OnApplicationPause(bool paused) {
  if (!_started) return;
  for (const auto& entry : appModules) entry.module->OnAppPause(paused);
}

void KivoGameManager::OnApplicationQuit() {
  if (!_started) return;
  for (const auto& entry : appModules) entry.module->OnAppQuit();
}

bool KivoGameManager::InternetReachable() {
  // Reads the stored sample instead of asking the engine, which lets other threads call this; the
  // answer dates from the last Update.
  return reachabilitySample.load(std::memory_order_relaxed) != engine::NetworkReachability::NotReachable;
}

// --- Services of the root ------------------------------------------------------------------------------

void KivoGameManager::SubscribeToKivoSDKStartedEvent(const OnKivoSDKStartedDelegate& callback) {
  if (!callback) return;
  // The started event is not raised again after the start, so a callback merely added to it now
  // would wait forever.
  if (_started) {
    callback();
    return;
  }
  callback.AddTo(_onKivoSDKStartedEvent);
}

void KivoGameManager::UnSubscribeToKivoSDKStartedEvent(const OnKivoSDKStartedDelegate& callback) {
  callback.RemoveFrom(_onKivoSDKStartedEvent);
}

void KivoGameManager::RunFromMainThread(std::function<void()> action) {
  if (!action) return;
  std::shared_ptr<MainThreadInbox> inbox;
  {
    std::lock_guard lock(InboxMutex());
    // Only the pointer copy happens under the lock. Posting works on the copy, which stays valid
    // even if OnDestroy clears the shared pointer meanwhile.
    inbox = RootInbox();
  }
  // This is the case before Awake and after OnDestroy. The action is lost, not kept for a later
  // root, so callers must not block waiting for it.
  if (!inbox) {
    engine::Log::Warning("[KIVO-PLATFORM] No root queue to run on the main thread; action dropped.");
    return;
  }
  inbox->Post(MainThreadCallback{0.0f, false, std::move(action)});
}

engine::RoutineId KivoGameManager::DoAfter(std::function<bool()> condition, std::function<void()> callback) {
  // The lambda captures nothing and takes both functions as parameters, because a coroutine frame
  // keeps its parameters, while captures would die with the lambda when DoAfter returns.
  auto routine = [](std::function<bool()> cond, std::function<void()> cb) -> engine::Routine {
    co_await engine::WaitUntil(std::move(cond));
    if (cb) cb();
  };
  return StartCoroutine(routine(std::move(condition), std::move(callback)));
}

void KivoGameManager::RequestData(const std::string& email, const std::string& phoneNumber,
                                  const std::string& /*identifier*/) {
  // Without a platform the request is dropped silently, and the caller gets no sign of it.
  if (_platform) _platform->RequestDataDownload(email, phoneNumber);
}

void KivoGameManager::DeleteData(const std::string& email, const std::string& /*identifier*/) {
  if (_platform) _platform->RequestDataRemoval(email, "");
}

void KivoGameManager::KivoATTCallback(const std::string& status) {
  _attCallbackReceived.Raise(status);
}

// --- Developer panel ---------------------------------------------------------------------------------------

engine::Routine KivoGameManager::CreateDebugPanel() {
  // The wait ends only once an A/B testing module exists and has finished its initialization;
  // without that module neither branch below runs.
  co_await engine::WaitUntil([this] { return abTestingManager && abTestingManager->IsInitCompleted(); });
  // The login answer is read after the wait, so the value current at that moment decides, not the
  // one that started this routine.
  if (_platform && _platform->LoginResponseDebugPanel()) {
    InstantiateDebugPanel();
  } else {
    engine::Log::Info("[AdminPanel] Debug Mode false");
    // A later login that no longer allows the panel takes it away.
    if (auto* panel = _debugPanel.get()) {
      // Destroy takes effect at the end of the frame, so the panel is switched off first to
      // disappear at once.
      panel->SetActive(false);
      engine::Destroy(panel);
      // Clearing the reference lets a later login that allows the panel create a new one.
      _debugPanel = nullptr;
    }
  }
}

void KivoGameManager::InstantiateDebugPanel() {
  // One panel at a time, however many logins succeed.
  if (_debugPanel) return;
  _debugPanel = engine::Resources::Instantiate("AdminPanelCanvas");
  // A failed load leaves the reference empty, so the next successful login tries again.
  if (!_debugPanel) return;
  engine::Log::Info("[AdminPanel] Initialized");
}

// --- Advertising identifier ------------------------------------------------------------------------------------

void KivoGameManager::OnIDFAResponseReceived(const std::optional<std::string>& advertisementId, bool trackingEnabled,
                                             const std::string& errorMsg) {
  const bool isNull = !advertisementId.has_value();
  const std::string id = advertisementId.value_or("");
  const bool isEmpty = !isNull && id.empty();
  const bool hasChar = HasIdCharacter(id);
  // The id "00-00" is neither null nor empty but has no counted character, so the result is false.
  // The three parts are kept apart for the log line below.
  _idfaReceived = !isNull && !isEmpty && hasChar;
  engine::Log::Info(std::string("[IDFA] null:") + TrueFalse(isNull) + ":empty_string:" + TrueFalse(isEmpty) +
                    ":character_condition:" + TrueFalse(hasChar));
  engine::Log::Info(std::string("[IDFA] idfa received:") + TrueFalse(_idfaReceived));

  // An absent id travels as empty text: payload elements are texts.
  std::vector<std::string> payload{id, TrueFalse(trackingEnabled), errorMsg};
  // Each response starts its own wait, and the event goes out for unusable ids too. Subscribers
  // get the id, "True" or "False" for tracking, and the error text, in that order. Without an
  // analytics module the condition never holds and nothing is dispatched.
  DoAfter([this] { return analyticsManager && analyticsManager->IsReadyToTrack(); },
          [this, id, payload = std::move(payload)] {
            engine::Log::Info("[IDFA] Dispatching IDFA response event:" + id);
            if (gameEventManager) gameEventManager->DispatchGameEvent(GameEventType::IDFAResponse, payload);
          });
}

void KivoGameManager::ResetStatics() {
  // Only static state is reset. A root still alive keeps _isInstance, and its OnDestroy would
  // clear the queue of a newer root, so destroy the old one first.
  instance.reset();
  reachabilitySample.store(engine::NetworkReachability::NotReachable);
  SetRootInbox(nullptr);
}

}  // namespace kivo
