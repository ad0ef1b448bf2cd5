/*
 * Runs the game's coin purse, its result, retry and shop screens, and the rate-us popup. Awake
 * claims the single instance and builds the canvas; Start needs that canvas to create the screens,
 * and also fills a first-time purse and loads the items. The purse lives in PlayerPrefs, and
 * changes to it are announced through TotalCoinsChanged. Item calls are passed on to the shop
 * screen and answer with an empty result while there is none. Once everything is built, a
 * coroutine waits for analytics and A/B testing and may then attach the rate-us popup to the
 * result screen.
 */
#include "ui/GameEconomicsController.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <system_error>

#include "core/IABTestingManager.h"
#include "core/contracts/IAnalyticsManager.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/assets/Resources.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "ui/UIScreenSupport.h"

namespace kivo {
namespace {

using engine::Log;
using engine::PlayerPrefs;

// Together with `this`, these numbers form the key under which a handler is added, so that the
// same handler can be found again for removal.
enum : std::uintptr_t { kRateUsOpenedHandler = 1, kRateUsClosedHandler };

// This array and the two below are indexed by the selected style: 0 for the HC prefabs, 1 for the
// Realistic ones. They must keep the same order and length, because Start checks the index against
// this one alone.
constexpr const char* kResultScreens[] = {"KivoGameEconomics/HyperCasualUIPrefabs/KivoLevelCompletedScreenHC",
                                          "KivoGameEconomics/RealisticUIPrefabs/KivoLevelCompletedScreenRealistic"};
constexpr const char* kRetryScreens[] = {"KivoGameEconomics/HyperCasualUIPrefabs/KivoLevelFailedScreenHC",
                                         "KivoGameEconomics/RealisticUIPrefabs/KivoLevelFailedScreenRealistic"};
constexpr const char* kShopScreens[] = {"KivoGameEconomics/HyperCasualUIPrefabs/KivoShopScreenHC",
                                        "KivoGameEconomics/RealisticUIPrefabs/KivoShopScreenRealistic"};
constexpr const char* kItemFolder = "KivoGameEconomics/ItemData";
constexpr const char* kRateUsPopupPath = "KivoGameEconomics/RateUsPrefabs/UIRateUs";

// Every item asset in the item folder, by id.
std::vector<GameEconomicsController::Item> LoadItems() {
  std::vector<std::string> paths;
  std::error_code error;
  const auto folder = engine::AssetDatabase::Current().root() / "resources" / kItemFolder;
  // With the error code passed in, a missing folder gives an empty range instead of an exception,
  // and so an empty item list.
  for (const auto& entry : std::filesystem::directory_iterator(folder, error))
    if (entry.is_regular_file(error) && entry.path().extension() == ".json")
      paths.push_back(std::string(kItemFolder) + "/" + entry.path().stem().string());
  // A directory is listed in no fixed order. Sorting the paths first and then sorting stably by id
  // keeps items that share an id in path order on each run.
  std::sort(paths.begin(), paths.end());
  std::vector<GameEconomicsController::Item> items;
  for (const auto& path : paths)
    if (auto item = engine::Resources::Load<EconomicsItemData>(path)) items.push_back(item);
  std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return a->ItemId < b->ItemId; });
  return items;
}

}  // namespace

void GameEconomicsController::Awake() {
  // A second controller removes itself and leaves the first in charge. It can still receive Start
  // and OnDestroy, which is why both compare themselves with `_instance`.
  if (_instance) {
    engine::Destroy(&gameObject());
    return;
  }
  _instance = this;
  _gameEconomicsData = engine::Resources::Load<kivo::GameEconomicsData>(kDataPath);
  // Missing data is replaced by a default object, so the code below and Start can read it without
  // a null test.
  if (!_gameEconomicsData) _gameEconomicsData = std::make_shared<kivo::GameEconomicsData>();

  auto& engine = engine::Engine::Current();
  _gameEconomicsParent = &engine.CreateObject("KivoGameEconomics");
  _gameEconomicsParent->transform().SetLocalPosition(engine::Vec3(0.0f, 30000.0f, -30000.0f));
  engine.DontDestroyOnLoad(*_gameEconomicsParent);

  auto& canvasObject = engine.CreateObject("GameEconomicsCanvas", _gameEconomicsParent);
  canvasObject.AddComponent<engine::RectTransform>();
  _economicsCanvas = &canvasObject.AddComponent<engine::Canvas>();
  _economicsCanvas->SetRenderMode(engine::RenderMode::ScreenSpaceOverlay);
  _economicsCanvas->SetSortingOrder(_gameEconomicsData->GameEconomicsCanvasOrder);
  auto& scaler = canvasObject.AddComponent<engine::CanvasScaler>();
  scaler.uiScaleMode = engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
  scaler.referenceResolution = {1242.0f, 2208.0f};
  scaler.matchWidthOrHeight = 0.5f;
  scaler.referencePixelsPerUnit = 120.0f;
  canvasObject.AddComponent<engine::GraphicRaycaster>();
  // The screens hang under the parent object while the pointers to them live here, so both objects
  // have to outlast a scene change.
  engine.DontDestroyOnLoad(gameObject());
}

void GameEconomicsController::OnDestroy() {
  // A duplicate being destroyed must not clear the pointer to the controller in use.
  if (_instance == this) _instance = nullptr;
}

// Copies a prefab under the canvas and finds its T. A missing prefab and one without that
// component end in the same logged error and null; Init runs before the caller gets the pointer.
template <typename T>
T* GameEconomicsController::CreateScreen(const char* path) {
  auto* copy = engine::Resources::Instantiate(path, &_economicsCanvas->gameObject());
  if (copy) copy->SetName(engine::Resources::LoadPrefab(path)->name());
  T* screen = copy ? copy->GetComponent<T>() : nullptr;
  if (!screen) {
    Log::Error(std::string("[Kivo Game Economics] Missing screen template ") + path);
    return nullptr;
  }
  screen->Init();
  return screen;
}

void GameEconomicsController::Start() {
  if (_instance != this) return;
  // Only the presence of the key counts, so the starting coins are given once per set of
  // preferences. Later starts leave the purse alone and raise no change.
  if (!PlayerPrefs::HasKey(kSetupKey)) {
    PlayerPrefs::SetInt(kSetupKey, 1);
    PlayerPrefs::SetInt(kCoinKey, DefaultCoinAmount);
    TotalCoinsChanged.Raise(0, DefaultCoinAmount);
  }
  _allEconomicsItems = LoadItems();
  // A negative style turns into a huge unsigned number, so the single comparison below catches
  // values on both sides of the range.
  const auto style = static_cast<size_t>(_gameEconomicsData->SelectedStyle);
  if (style >= std::size(kResultScreens)) {
    Log::Error("[Kivo Game Economics] Unknown screen style");
    return;
  }
  _kivoResultScreen = CreateScreen<kivo::KivoResultScreen>(kResultScreens[style]);
  _kivoRetryScreen = CreateScreen<kivo::KivoRetryScreen>(kRetryScreens[style]);
  _kivoShopScreen = CreateScreen<kivo::KivoShopScreen>(kShopScreens[style]);
  if (_kivoShopScreen && _kivoShopScreen->_previewCamera) _shopCamera = _kivoShopScreen->_previewCamera.get();
  _kivoRateUsPopup = CreateScreen<kivo::KivoRateUsPopup>(kRateUsPopupPath);
  // One missing template leaves the controller uninitialized: InitCompleted is not raised and the
  // watcher does not start. The screens that did load can still be shown. The rate-us code relies
  // on this return, as it uses the result screen and the popup without null tests.
  if (!_kivoResultScreen || !_kivoRetryScreen || !_kivoShopScreen || !_kivoRateUsPopup) return;
  _developmentMode = _gameEconomicsData->DevelopmentMode;
  // Set before the event so that a listener already finds the controller initialized.
  _isInitialized = true;
  InitCompleted.Raise();
  StartCoroutine(RateUsWatcher());
}

// --- Screens -----------------------------------------------------------------------------------------------

void GameEconomicsController::ShowResultScreen(bool success, int currentLevel) {
  if (!_kivoResultScreen) return;
  // Set before Setup, so a close requested while the screen is being set up already finds it. Only
  // the screen shown last is remembered.
  _activeScreen = _kivoResultScreen;
  _kivoResultScreen->Setup(success, currentLevel, currentLevel);
}

void GameEconomicsController::ShowRetryScreen(int level, kivo::KivoRetryScreen::RewardType rewardType) {
  if (!_kivoRetryScreen) return;
  _activeScreen = _kivoRetryScreen;
  _kivoRetryScreen->Setup(level, rewardType);
}

void GameEconomicsController::ShowShopScreen() {
  if (!_kivoShopScreen) return;
  _activeScreen = _kivoShopScreen;
  _kivoShopScreen->Setup();
  ReportExternalEvent({"GEM_Shop_Screen_Opened"});
}

void GameEconomicsController::CloseActiveScreen() {
  if (!_activeScreen) return;
  auto* screen = _activeScreen;
  // Cleared before CloseScreen, so a call that comes back here while the screen closes returns at
  // once instead of closing it twice.
  _activeScreen = nullptr;
  screen->CloseScreen();
}

// --- Purse -------------------------------------------------------------------------------------------------

int GameEconomicsController::GetTotalCoins() const {
  // Falls back to the starting amount, so a read before Start has filled the purse gives the same
  // figure as one after it.
  return PlayerPrefs::GetInt(kCoinKey, DefaultCoinAmount);
}

void GameEconomicsController::SetCoins(int oldAmount, int newAmount) {
  // Stored before the event is raised, so a listener that calls GetTotalCoins sees the new amount.
  PlayerPrefs::SetInt(kCoinKey, newAmount);
  TotalCoinsChanged.Raise(oldAmount, newAmount);
}

void GameEconomicsController::AddCoins(int amount) {
  if (amount < 1) return;
  // The amount is compared with the room left, because adding first could already overflow. With
  // 2147483600 in the purse the room is 47, so adding 100 gives 2147483647.
  const int purse = GetTotalCoins();
  // A purse near the integer limit stays at the limit rather than wrapping to a debt.
  const int added = amount > std::numeric_limits<int>::max() - purse ? std::numeric_limits<int>::max() : purse + amount;
  SetCoins(purse, added);
}

int GameEconomicsController::RemoveCoins(int amount) {
  const int purse = GetTotalCoins();
  // A removal happens in full or not at all: from 50 coins, taking 30 returns 20, while taking 80
  // returns 50 and changes nothing. A caller has to compare the result with the earlier purse to
  // see whether it was paid.
  if (amount < 1 || amount > purse) return purse;
  SetCoins(purse, purse - amount);
  return purse - amount;
}

// The payout grows by a constant factor per level and is rounded to a multiple of
// PayoutRoundingFactor. If the base were 100, the increase 1.1 and the factor 10, level 3 would
// give 100 * 1.21 / 10 = 12.1, rounded to 12, so 120 coins. Levels outside 1 to 200 pay like the
// nearer end. In the default rounding mode nearbyint takes halves to the even number, so 12.5 also
// becomes 12.
int GameEconomicsController::GetLevelCoins(int levelNo) {
  const int n = std::clamp(levelNo, 1, 200);
  const float q = BaseLevelCoinPayout * std::pow(PayoutIncreasePerLevel, static_cast<float>(n - 1)) /
                  static_cast<float>(PayoutRoundingFactor);
  return PayoutRoundingFactor * static_cast<int>(std::nearbyint(q));
}

void GameEconomicsController::ReportExternalEvent(std::vector<std::string> payload) {
  // Without an event manager the event is dropped, not kept for later.
  if (auto events = screens::Events()) events->DispatchGameEvent(GameEventType::OnExternalEventCallback, payload);
}

// --- Shop items --------------------------------------------------------------------------------------------

int32_t GameEconomicsController::MinMoneyRequiredToBuyItem() const {
  // Without a shop the price is the largest integer, so a purse below that limit never appears to
  // be enough.
  return _kivoShopScreen ? _kivoShopScreen->MinMoneyRequiredToBuyItem() : std::numeric_limits<int32_t>::max();
}
GameEconomicsController::Item GameEconomicsController::GetSelectedItem() {
  return _kivoShopScreen ? _kivoShopScreen->GetSelectedItem() : nullptr;
}
GameEconomicsController::Item GameEconomicsController::GetSelectedItem(Rarity itemRarity) {
  return _kivoShopScreen ? _kivoShopScreen->GetSelectedItem(itemRarity) : nullptr;
}
GameEconomicsController::Item GameEconomicsController::GetItemById(int32_t itemId, Rarity itemRarity) const {
  return _kivoShopScreen ? _kivoShopScreen->GetItemById(itemId, itemRarity) : nullptr;
}
GameEconomicsController::Item GameEconomicsController::GetItemByName(const std::string& itemName,
                                                                     Rarity itemRarity) const {
  return _kivoShopScreen ? _kivoShopScreen->GetItemByName(itemName, itemRarity) : nullptr;
}
void GameEconomicsController::UseItemById(int32_t itemId, Rarity itemRarity) {
  if (_kivoShopScreen) _kivoShopScreen->UseItemById(itemId, itemRarity);
}
GameEconomicsController::Item GameEconomicsController::UnlockItemById(int32_t itemId, Rarity itemRarity) {
  return _kivoShopScreen ? _kivoShopScreen->UnlockItemById(itemId, itemRarity) : nullptr;
}
GameEconomicsController::Item GameEconomicsController::UnlockItemByName(const std::string& itemName,
                                                                        Rarity itemRarity) {
  return _kivoShopScreen ? _kivoShopScreen->UnlockItemByName(itemName, itemRarity) : nullptr;
}
GameEconomicsController::Item GameEconomicsController::UnlockRandomItem() {
  return _kivoShopScreen ? _kivoShopScreen->UnlockRandomItem() : nullptr;
}

// The shop's table lists unlocked ids by rarity. With ids 1 and 3 listed for a rarity that has
// items 1, 2 and 3, `true` gives 1 and 3 and `false` gives 2. An item whose rarity has no entry in
// the table appears in neither list. The result keeps the id order of LoadItems.
std::vector<GameEconomicsController::Item> GameEconomicsController::ItemsByUnlock(bool unlocked) const {
  std::vector<Item> out;
  if (!_kivoShopScreen) return out;
  const auto& table = _kivoShopScreen->UnLockedItemCount();
  for (const auto& item : _allEconomicsItems) {
    auto it = table.find(item->ItemRarity);
    if (it == table.end()) continue;
    const bool inTable = std::find(it->second.begin(), it->second.end(), item->ItemId) != it->second.end();
    if (inTable == unlocked) out.push_back(item);
  }
  return out;
}
std::vector<GameEconomicsController::Item> GameEconomicsController::GetUnlockedItems() const {
  return ItemsByUnlock(true);
}
std::vector<GameEconomicsController::Item> GameEconomicsController::GetLockedItems() const {
  return ItemsByUnlock(false);
}

// --- Rate us -----------------------------------------------------------------------------------------------

engine::Routine GameEconomicsController::RateUsWatcher() {
  // The root and its manager are looked up anew on each test, since either may still be missing.
  // Waiting here keeps the event below from being sent before analytics can take it.
  co_await engine::WaitUntil([] {
    auto analytics = screens::Root() ? screens::Root()->AnalyticsManager() : nullptr;
    return analytics && analytics->IsReadyToTrack();
  });
  ReportExternalEvent({"GEM_Game_Economics_Initialized"});
  // The popup was closed in this or an earlier run, so there is no need to wait for A/B testing.
  if (PlayerPrefs::GetInt(kRateUsShowedKey, 0) == 1) co_return;
  co_await engine::WaitUntil([] {
    auto ab = screens::Root() ? screens::Root()->ABTestingManager() : nullptr;
    return ab && ab->IsInitCompleted();
  });
  auto ab = screens::Root()->ABTestingManager();
  if (ab->GetBool("KivoRateUsActive"))
    _kivoResultScreen->OnScreenOpened.Add({this, kRateUsOpenedHandler}, [this] { OnResultScreenOpened(); });
}

void GameEconomicsController::OnResultScreenOpened() {
  auto ads = screens::Ads();
  auto ab = screens::Root() ? screens::Root()->ABTestingManager() : nullptr;
  // Returning here leaves the handler attached, so the next opening of the result screen tries
  // again. With a limit of 5, last played level 4 waits and level 5 shows the popup.
  if (!ads || !ab || ads->LastPlayedLevel() < ab->GetInt("KivoRateUsLevel")) return;
  // Removed before the popup is set up, so later result screens in this run do not bring it back.
  // This happens inside the event's own call, so the event has to allow removal while it is being
  // raised.
  _kivoResultScreen->OnScreenOpened.Remove({this, kRateUsOpenedHandler});
  _kivoRateUsPopup->OnPopupClosed.Add({this, kRateUsClosedHandler}, [this] { OnRateUsPopupClosed(); });
  _kivoRateUsPopup->Setup();
}

void GameEconomicsController::OnRateUsPopupClosed() {
  _kivoRateUsPopup->OnPopupClosed.Remove({this, kRateUsClosedHandler});
  // Recorded on closing rather than on opening: if the game ends while the popup is still open, a
  // later run may show it again.
  PlayerPrefs::SetInt(kRateUsShowedKey, 1);
}

}  // namespace kivo
