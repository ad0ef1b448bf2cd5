/*
 * Owns the UI event bus, the consent popups, the banner and the framework screens. Initialize
 * opens the bus and waits for the start-up step named by the settings; OnModulesLoaded then
 * applies the game state, prepares the screens and completes the module. Screens, popups and
 * canvases are made on first use and kept in slots that later calls reuse. Work that can outlast
 * the manager checks a weak reference to _life before touching it.
 */
#include "ui/UIManager.h"

#include "core/IABTestingManager.h"
#include "core/IGameEventManager.h"
#include "core/KivoGameManager.h"
#include "core/contracts/ConsentScreens.h"
#include "core/contracts/IAnalyticsManager.h"
#include "platform/assets/Resources.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/prefs/PlayerPrefs.h"
#include "ui/GlobalUIConfigurations.h"
#include "ui/UIScreenSupport.h"

namespace kivo {
namespace {

using engine::Log;

// Identities of the module's handlers in lists it does not own.
enum : std::uintptr_t { kStepHandler = 1, kStateHandler };

// Initialize casts 0 up to this count to UIEventType, so the enum's values must run from 0 without
// gaps, in step with the name table. A type outside that range gets no event, and Event returns
// null for it.
constexpr int kUIEventTypeCount = static_cast<int>(kUIEventTypeNames.size());

}  // namespace

UIManager::UIManager() = default;

UIManager::~UIManager() {
  // The step can outlive this manager and its handler captures `this`, so the handler has to go
  // here if the step has not fired yet.
  if (_initializationStep) _initializationStep->Initialized().Remove({this, kStepHandler});
}

// --- Life cycle --------------------------------------------------------------------------------------------

void UIManager::Initialize(std::shared_ptr<IUISettings> uiSettings) {
  settings = std::move(uiSettings);
  // try_emplace keeps an event that already exists, so its listeners survive if this runs again.
  for (int t = 0; t < kUIEventTypeCount; ++t) uiEventCache.try_emplace(static_cast<UIEventType>(t));
  // Set before the settings check, so the bus works even when the module cannot complete.
  _eventsReady = true;
  if (!settings) {
    Log::Error("[UI] No UI settings were bound; the UI module will not complete.");
    return;
  }
  if (auto config = settings->GetGlobalConfig()) {
    // Popups are indexed by item name; when two IDs share a name, the later one replaces the
    // earlier.
    for (int32_t id : settings->GetUIPopupItemIds())
      if (auto item = config->GetContentItemById(id)) popupNameCache[item->ItemName()] = item;
  }
  initRequested = true;
  _initializationStep = GetInitializationStep();
  if (_initializationStep) {
    _initializationStep->Initialized().Add({this, kStepHandler}, [this] { OnModulesLoaded(); });
  } else {
    Log::Error("[UI] The UI settings name no start-up step; the UI module will not complete.");
  }
}

void UIManager::OnModulesLoaded() {
  // Removed first, so that this runs once even if the step signals again.
  if (_initializationStep) _initializationStep->Initialized().Remove({this, kStepHandler});
  auto* root = KivoGameManager::Instance();
  if (auto states = root ? root->GameStateManager() : nullptr) {
    // The present state is applied directly; the handler registered below takes care of later
    // changes.
    SwitchToState(states->GetCurrentState());
    std::weak_ptr<int> life = _life;
    states->SubscribeStateChange(OnStateChanged(this, kStateHandler, [this, life](GameState state) {
      if (!life.expired()) SwitchToState(state);
    }));
  }
  // A retry screen listens to the level progress from the start, so it is made now.
  if (auto* shop = ShopPanel()) shop->InitializeShopPanel();
  // initCompleted is still false, so RetryScreen() leaves the initializing to this call and it is
  // not done twice.
  if (auto* retry = RetryScreen()) retry->InitializeRetryScreen();
  // Uses the slot and not ResultScreen(), so no result screen is made just for this. One made
  // after completion is initialized by ResultScreen().
  if (resultScreen) resultScreen->InitializeResultScreen();
  CompleteInit();
}

// --- Event bus ---------------------------------------------------------------------------------------------

UIEvent* UIManager::Event(UIEventType eventType) {
  // Before Initialize, subscribing and dispatching have no effect beyond this warning, so an early
  // subscriber has to subscribe again later.
  if (!_eventsReady) {
    Log::Warning("[UI] UI events are not ready before the UI module is initialized.");
    return nullptr;
  }
  auto it = uiEventCache.find(eventType);
  return it == uiEventCache.end() ? nullptr : &it->second;
}

void UIManager::SubscribeUIEvent(UIEventType eventType, const OnEventSent& callback) {
  if (auto* event = Event(eventType)) *event + callback;
}

void UIManager::UnsubscribeUIEvent(UIEventType eventType, const OnEventSent& callback) {
  if (auto* event = Event(eventType)) *event - callback;
}

void UIManager::DispatchUIEvent(UIEventType eventType, const std::vector<std::string>& eventData) {
  if (auto* event = Event(eventType)) event->Invoke(eventData);
}

// --- Consent popups ----------------------------------------------------------------------------------------

engine::Canvas& UIManager::MakeOverlayCanvas(std::string_view name) {
  auto& engine = engine::Engine::Current();
  auto& object = engine.CreateObject(name);
  engine::RequireRectTransform(object);
  auto& canvas = object.AddComponent<engine::Canvas>();
  canvas.SetRenderMode(engine::RenderMode::ScreenSpaceOverlay);
  // Overlay canvases with a higher sorting order draw on top, so this one covers those below
  // 30000.
  canvas.SetSortingOrder(30000);
  object.AddComponent<engine::GraphicRaycaster>();
  auto& scaler = object.AddComponent<engine::CanvasScaler>();
  scaler.uiScaleMode = engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
  scaler.referenceResolution = {1242.0f, 2208.0f};
  scaler.screenMatchMode = engine::CanvasScaler::ScreenMatchMode::MatchWidthOrHeight;
  // Midway between matching the width and matching the height, so both count equally in the scale.
  scaler.matchWidthOrHeight = 0.5f;
  scaler.referencePixelsPerUnit = 120.0f;
  // Keeps the canvas, and with it the cached popups beneath it, across scene loads.
  engine.DontDestroyOnLoad(object);
  return canvas;
}

engine::GameObject* UIManager::CachedPopup(std::string_view prefabName, engine::Canvas& canvas) {
  auto it = _consentPopupCache.find(prefabName);
  // A cached popup that something destroyed is made again rather than handed out dead.
  if (it != _consentPopupCache.end() && it->second) return it->second.get();
  auto* popupObject = engine::Resources::Instantiate(prefabName, &canvas.gameObject());
  // A failure is not cached, so the next request tries again.
  if (!popupObject) {
    Log::Error("[UI] The popup \"" + std::string(prefabName) + "\" could not be made.");
    return nullptr;
  }
  _consentPopupCache[std::string(prefabName)] = popupObject;
  return popupObject;
}

// The canvas only matters when the page is first made; a cached page is simply activated again.
void UIManager::OpenConsentPopupPageByName(const std::string& prefabName) {
  if (!consentCanvas) consentCanvas = &MakeOverlayCanvas("ConsentCanvas");
  if (auto* page = CachedPopup(prefabName, *consentCanvas)) page->SetActive(true);
}

void UIManager::OpenConsentManagementPopup(ConsentChangeReason reason) {
  // Set before the page opens, so code that runs on opening already sees the new reason.
  ConsentManagementPopupState::PopupOpenReason = reason;
  OpenConsentPopupPageByName(std::string(kConsentManagementPopup));
  if (_consentPopupEventWaiter) return;  // the pending wait raises one event, with its own reason
  auto* root = KivoGameManager::Instance();
  // The popup is open by now; without a root only the event is left out.
  if (!root) return;
  Log::Info("[CONSENT EVENT] Waiting UI Module init to dispatch Consent Popup Open event.");
  std::weak_ptr<int> life = _life;
  engine::Ref<KivoGameManager> self(root);
  // The popup may open before the module or the analytics is ready, so the event is held back
  // until both are. The first function is the condition, the second the action.
  _consentPopupEventWaiter = root->DoAfter(
      [this, life, self] {
        // If the manager or the root is gone, the condition stays false and the action does not
        // run.
        if (life.expired() || !self) return false;
        auto analytics = self->AnalyticsManager();
        return initCompleted && analytics && analytics->IsReadyToTrack();
      },
      [this, life, reason] {
        if (life.expired()) return;
        const auto i = static_cast<size_t>(reason);
        // A reason beyond the name table is sent as an empty string.
        const std::string name = i < kConsentChangeReasonNames.size() ? std::string(kConsentChangeReasonNames[i]) : "";
        DispatchUIEvent(UIEventType::OnConsentPopupOpened, {name});
        Log::Info("[CONSENT EVENT] Consent Popup Open event dispatched.");
        // Cleared after the dispatch, so a listener that reopens the popup during it starts no
        // second wait; later openings can.
        _consentPopupEventWaiter.reset();
      });
}

void UIManager::OpenNewConsentPopUp(bool shouldShowNativePopUp) {
  if (!newConsentCanvas) newConsentCanvas = &MakeOverlayCanvas("NewConsentCanvas");
  auto* popupObject = CachedPopup(kNewConsentPopUp, *newConsentCanvas);
  // Nothing opened, so nothing is counted or reported.
  if (!popupObject) return;
  // Read before the popup is activated and raised by one afterwards: a stored 2 becomes 3, and the
  // event carries "3".
  const int n = GetPopUpOpenCount();
  auto* root = KivoGameManager::Instance();
  // Only this variant replaces the texts, and it does so before activation. The content text is
  // empty without an A/B testing manager.
  if (shouldShowNativePopUp) {
    auto ab = root ? root->ABTestingManager() : nullptr;
    if (auto* texts = popupObject->GetComponent<INewConsentPopUp>())
      texts->SetButtonTexts("Next", "Later", ab ? ab->GetString("kivoConsentPopupContent") : std::string());
  }
  popupObject->SetActive(true);
  SetPopUpOpenCount(n + 1);
  if (auto events = root ? root->GameEventManager() : nullptr) {
    events->DispatchGameEvent(GameEventType::OnKivoConsentPopupOpened, std::vector<std::string>{std::to_string(n + 1)});
  }
}

int UIManager::GetPopUpOpenCount() {
  // The first read also stores the 0, so the key exists from then on.
  if (!engine::PlayerPrefs::HasKey(kPopUpOpenCountKey)) engine::PlayerPrefs::SetInt(kPopUpOpenCountKey, 0);
  return engine::PlayerPrefs::GetInt(kPopUpOpenCountKey);
}

void UIManager::SetPopUpOpenCount(int count) {
  engine::PlayerPrefs::SetInt(kPopUpOpenCountKey, count);
}

std::shared_ptr<KivoContentItem> UIManager::PopupItemByName(const std::string& name) const {
  auto it = popupNameCache.find(name);
  return it == popupNameCache.end() ? nullptr : it->second;
}

// --- Navigation and banner -----------------------------------------------------------------------------------

void UIManager::SwitchToState(GameState state) {
  // Each live target is shown or hidden on every change. One with an empty visibleStates list is
  // hidden in all states.
  for (const auto& target : navigationTargets) {
    if (!target) continue;
    const auto& states = target->visibleStates;
    if (std::find(states.begin(), states.end(), state) != states.end()) {
      target->ShowUI();
    } else {
      target->HideImmidieate();
    }
  }
}

void UIManager::ShowBannerCanvas() {
  if (!settings) return;
  // A hidden banner is switched on again; the prefab is instantiated only when there is no banner
  // yet.
  if (bannerCanvas) {
    bannerCanvas->gameObject().SetActive(true);
    return;
  }
  auto config = settings->GetGlobalConfig();
  auto* prefab = config ? config->BannerCanvasPrefab() : nullptr;
  if (!prefab) return;
  if (auto* made = engine::Engine::Current().Instantiate(*prefab)) bannerCanvas = made->GetComponent<engine::Canvas>();
}

void UIManager::HideBannerCanvas() {
  if (bannerCanvas) bannerCanvas->gameObject().SetActive(false);
}

void UIManager::ToggleBannerCanvas(bool visible) {
  if (visible) {
    ShowBannerCanvas();
  } else {
    HideBannerCanvas();
  }
}

// --- Framework screens ---------------------------------------------------------------------------------------

template <typename T>
T* UIManager::Screen(engine::Ref<T>& slot, engine::GameObject* prefab, engine::GameObject* parent) {
  // The shared getter behind the screens: it returns the slot's live object, or makes one from the
  // prefab if the slot is empty.
  if (slot) return slot.get();
  if (!prefab) return nullptr;
  auto& engine = engine::Engine::Current();
  auto* made = engine.Instantiate(*prefab, parent);
  if (!made) return nullptr;
  // Only a top-level object is kept across scene loads this way; one with a parent shares its
  // parent's lifetime.
  if (!parent) engine.DontDestroyOnLoad(*made);
  // The argument true includes inactive children, so a template saved switched off is still found.
  slot = made->GetComponentInChildren<T>(true);
  if (!slot) Log::Error("[UI] The template \"" + prefab->name() + "\" holds no screen of its kind.");
  return slot.get();
}

UIRetryScreen* UIManager::RetryScreen() {
  const bool made = !retryScreen;
  auto* screen = Screen(retryScreen, settings ? settings->RetryScreenPrefab() : nullptr);
  // Initialized only when just made and the module is complete. Before completion, OnModulesLoaded
  // does it.
  if (screen && made && initCompleted) screen->InitializeRetryScreen();
  return screen;
}

UIResultScreen* UIManager::ResultScreen() {
  const bool made = !resultScreen;
  auto* screen = Screen(resultScreen, settings ? settings->ResultScreenPrefab() : nullptr);
  if (screen && made && initCompleted) screen->InitializeResultScreen();
  return screen;
}

UIShopPanel* UIManager::ShopPanel() {
  return Screen(shopPanel, settings ? settings->ShopPanelPrefab() : nullptr);
}

UIRewardEntry* UIManager::RewardEntry() {
  if (rewardEntry) return rewardEntry.get();
  auto* result = ResultScreen();
  auto* container = result ? result->RewardContainer() : nullptr;
  // An entry already placed in the result screen's container wins over the template; otherwise a
  // new one is made inside that container. Asking for the entry can therefore create the result
  // screen.
  if (auto* placed = container ? container->GetComponentInChildren<UIRewardEntry>(true) : nullptr) {
    rewardEntry = placed;
    return placed;
  }
  return Screen(rewardEntry, settings ? settings->RewardEntryPrefab() : nullptr, container);
}

void UIManager::ShowRetryScreen(int score) {
  ShowRetryScreen(score, "CONTINUE", "No, thanks");
}

namespace {

int BestScore() {
  auto player = screens::Player();
  // Without player data the screens get a best score of 0.
  return player ? player->bestScore : 0;
}

int RetryWaitingSeconds() {
  auto catalog = screens::Catalog();
  auto catalogSettings = catalog ? catalog->GetSettings() : nullptr;
  return catalogSettings ? catalogSettings->GetRetryScreenWaitingSeconds() : 0;
}

}  // namespace

void UIManager::ShowRetryScreen(int score, const std::string& retryButtonText, const std::string& rejectButtonText) {
  // Best score and waiting time are read at each showing, so the screen gets current values.
  if (auto* screen = RetryScreen())
    screen->Show(score, BestScore(), RetryWaitingSeconds(), retryButtonText, rejectButtonText);
}

void UIManager::ShowNoScoreRetryScreen(const std::string& retryButtonText, const std::string& rejectButtonText) {
  if (auto* screen = RetryScreen()) screen->ShowNoScore(RetryWaitingSeconds(), retryButtonText, rejectButtonText);
}

void UIManager::ShowResultScreen(int score, int rewardAmount, int rewardContentItemID, bool success,
                                 bool rewardedWatched, bool skip, float autoCloseSeconds) {
  auto* screen = ResultScreen();
  if (!screen) return;
  // An ID of -1 means no reward, and the entry is left untouched. Otherwise it is filled before
  // the screen is shown; without a catalog it receives a null item.
  if (rewardContentItemID != -1) {
    auto catalog = screens::Catalog();
    if (auto* entry = RewardEntry())
      entry->Setup(catalog ? catalog->GetRewardItem(rewardContentItemID) : nullptr, rewardAmount);
  }
  screen->Show(score, BestScore(), success, rewardedWatched, skip, autoCloseSeconds);
}

void UIManager::MultiplyReward(int multiplier) {
  // Acts on the entry ShowResultScreen filled, because RewardEntry returns the same one while it
  // lives; CollectReward relies on this too.
  if (auto* entry = RewardEntry()) entry->MultiplyReward(multiplier);
}

void UIManager::CollectReward() {
  if (auto* entry = RewardEntry()) entry->CollectReward();
}

}  // namespace kivo
