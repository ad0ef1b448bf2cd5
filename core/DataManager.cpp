/*
 * Loads nine saved records, supplies defaults for missing ones, and keeps them current from game
 * and ad events. Initialize fills the stores at once but joins the event lists only when the
 * start-up step named in the settings is done. From then on each handler asks its store for the
 * record it holds at that moment, and Update passes frame time to the session and level records.
 * The handlers capture this manager, so the destructor has to leave those lists again.
 */
#include "core/DataManager.h"

#include <charconv>
#include <optional>

#include "core/DataManagerAccess.h"
#include "core/KivoGameManager.h"
#include "core/KivoSDKInitializationStep.h"
#include "core/contracts/IAdManager.h"
#include "platform/engine/Log.h"
#include "platform/prefs/PlayerPrefs.h"

namespace kivo {
namespace {

// Identities of the module's handlers in the lists it joins.
enum Handler : std::uintptr_t {
  // Each value is paired with the manager's address to identify one subscription, so joining and
  // leaving a list must use the same one. They only need to differ from each other.
  kStepHandler = 1,
  kResultHandler,
  kLevelStart,
  kLevelPassed,
  kLevelFail,
  kLevelSkip,
  kLevelRetry,
  kSessionStart,
  kSessionEnd,
  kSessionPaused,
  kSessionContinue,
  kInterstitialTriggered,
  kInterstitialDismissed,
  kImpressionData,
  kBannerClicked,
  kInterstitialClicked,
  kRewardedClicked,
};

// A null payload and an index past its end both give nullopt, so callers need a single check. The
// view points into the payload's own string and must not outlive it.
std::optional<std::string_view> Item(const GameEventData& data, size_t index) {
  if (!data || index >= data->size()) return std::nullopt;
  return std::string_view((*data)[index]);
}

// An invariant decimal integer: optional blanks around it and an optional sign.
template <typename T>
std::optional<T> ParseInteger(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  // from_chars accepts a minus sign but not a plus, so the plus is dropped here: " +42 " is
  // trimmed to "+42", then read as 42.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  T value{};
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The number must use up the whole text. "12a" stops at the letter and is refused, and so are an
  // empty text and a value that does not fit T, such as 3000000000 for int32_t.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

template <typename T>
std::optional<T> IntegerItem(const GameEventData& data, size_t index, std::string_view handler) {
  // A missing item and an unreadable one end the same way, with one log line and nullopt. The
  // handler name serves only that message.
  auto item = Item(data, index);
  auto value = item ? ParseInteger<T>(*item) : std::nullopt;
  if (!value)
    engine::Log::Error("[Kivo Data] " + std::string(handler) + ": payload item " + std::to_string(index) +
                       " is not a whole number; the event is ignored.");
  return value;
}

}  // namespace

DataManager::~DataManager() {
  // Still set only if the manager goes away before the step has finished.
  if (_waitingOn) _waitingOn->Initialized().Remove({this, kStepHandler});
  // The link is weak: if the event module was destroyed first, lock gives null and there is no
  // list left to leave.
  if (auto events = _eventsSubscribed.lock()) {
    // Must name the same event and tag pairs as the table in SubscribeGameEvents; a pair added
    // there needs its partner here.
    const std::pair<GameEventType, Handler> subscriptions[] = {
        {GameEventType::OnLevelStarted, kLevelStart},        {GameEventType::OnLevelPassed, kLevelPassed},
        {GameEventType::OnLevelFailed, kLevelFail},          {GameEventType::OnSkipLevelRewardApplied, kLevelSkip},
        {GameEventType::OnLevelResumed, kLevelRetry},        {GameEventType::OnSessionStart, kSessionStart},
        {GameEventType::OnSessionEnd, kSessionEnd},          {GameEventType::OnSessionPause, kSessionPaused},
        {GameEventType::OnSessionContinue, kSessionContinue}};
    for (auto [type, tag] : subscriptions)
      events->UnsubscribeGameEvent(type, OnGameEventSent(this, tag, [](const GameEventData&) {}));
  }
  if (auto ads = _adSubscribed.lock()) {
    // The callbacks given for removal have empty bodies because the owner and tag identify the
    // entry, not the function.
    ads->UnsubscribeInterstitialAdTriggered(
        OnInterstitialAdTriggered(this, kInterstitialTriggered, [](auto&, auto&) {}));
    ads->UnsubscribeInterstitialAdDismissed(
        OnInterstitialAdDismissed(this, kInterstitialDismissed, [](auto&, auto&) {}));
    ads->UnsubscribeImpressionDataEvent(ImpressionDataEventCallback(this, kImpressionData, [](auto&) {}));
    ads->UnsubscribeBannerAdClicked(OnBannerAdClicked(this, kBannerClicked, [](bool, auto&) {}));
    ads->UnsubscribeInterstitialAdClicked(OnInterstitialAdClicked(this, kInterstitialClicked, [](auto&, auto&) {}));
    ads->UnsubscribeRewardedAdClicked(OnRewardedAdClicked(this, kRewardedClicked, [](auto&, auto&) {}));
  }
}

void DataManager::Initialize(std::shared_ptr<IDataSettings> s) {
  initRequested = true;
  settings = std::move(s);
  // Runs before the step is looked at, so the records exist whether the module completes now or
  // later.
  Setup();
  // The backend start-up step reads the install time and the session id of the tracking record.
  KivoSDKInitializationStep::SetTrackingReadout({&TrackingData::GetInstallationTime, [] {
                                                   // The session id is looked up when the step asks for
                                                   // it, not now; without a tracking record it reads as
                                                   // 0.
                                                   auto record = CurrentTrackingRecord();
                                                   return record ? record->SessionID() : int64_t{0};
                                                 }});
  auto step = GetInitializationStep();
  // A step that is already done is not waited for, since its notification may have passed. Without
  // a step the module completes as well, so a missing setting does not hold up the start.
  if (!step || step->IsInitialized()) {
    if (!step) engine::Log::Warning("[Kivo Data] The data settings name no start-up step; the module completes now.");
    OnModulesLoaded();
    return;
  }
  // Kept so that both OnModulesLoaded and the destructor can take the handler off the step's list.
  _waitingOn = step;
  step->Initialized().Add({this, kStepHandler}, [this] { OnModulesLoaded(); });
}

// Makes at most two passes when the counter starts at 0. In pass 1 OnDataRequestResult writes
// defaults for records that are missing; the counter is 1, so Setup calls itself. Pass 2 reads
// those defaults back, and if a record is still absent the counter of 2 leads to the in-memory
// fallback instead of a third pass. Each pass builds new stores, so a store or record pointer kept
// from an earlier pass is no longer the one the manager uses.
void DataManager::Setup() {
  loadAttemptCount += 1;
  publicAccount = std::make_shared<GameData<PublicAccountData>>(std::string(PublicAccountData::storageKey));
  privateAccount = std::make_shared<GameData<PrivateAccountData>>(std::string(PrivateAccountData::storageKey));
  inventory = std::make_shared<GameData<InventoryData>>(std::string(InventoryData::storageKey));
  currency = std::make_shared<GameData<CurrencyData>>(std::string(CurrencyData::storageKey));
  tracking = std::make_shared<GameData<TrackingData>>(std::string(TrackingData::storageKey));
  playerData = std::make_shared<GameData<PlayerData>>(std::string(PlayerData::storageKey));
  adData = std::make_shared<GameData<AdvertisementData>>(std::string(AdvertisementData::storageKey));
  levelData = std::make_shared<GameData<LevelData>>(std::string(LevelData::storageKey));
  sessionData = std::make_shared<GameData<SessionData>>(std::string(SessionData::storageKey));
  RequestAllData();
  if (IsDataReady()) return;
  if (loadAttemptCount > 1) {
    engine::Log::Info("Data Loading Failed !");
    // Readers expect a record: the ones still missing run on their defaults in memory for this run.
    auto fallBack = [](auto& store) {
      // Stores that did load keep their record. The record type is deduced from what Data() points
      // to, so one lambda serves all nine.
      if (!store->Data()) store->SetData(std::decay_t<decltype(*store->Data())>::DefaultData());
    };
    fallBack(publicAccount), fallBack(privateAccount), fallBack(inventory), fallBack(currency), fallBack(tracking);
    fallBack(playerData), fallBack(adData), fallBack(levelData), fallBack(sessionData);
    return;
  }
  Setup();
}

template <typename T>
void DataManager::Request(GameData<T>& store) {
  typename GameData<T>::ResultCallback listener(this, kResultHandler,
                                                [this](std::type_index type, bool success, const std::string& message) {
                                                  OnDataRequestResult(type, success, message);
                                                });
  // The listener is attached for this one request only, so the result has to be reported before
  // RequestData returns. Setup relies on the same thing when it checks IsDataReady right after the
  // requests.
  store.SubscribeResultCallbackListener(listener);
  store.RequestData();
  store.UnsubscribeResultCallbackListener(listener);
}

void DataManager::RequestAllData() {
  Request(*publicAccount);
  Request(*privateAccount);
  Request(*inventory);
  Request(*currency);
  Request(*tracking);
  Request(*playerData);
  Request(*adData);
  Request(*levelData);
  Request(*sessionData);
}

bool DataManager::IsDataReady() const {
  // The stores are used without a null check, so Setup must have created them first.
  return publicAccount->Data() && privateAccount->Data() && inventory->Data() && currency->Data() && tracking->Data() &&
         playerData->Data() && adData->Data() && levelData->Data() && sessionData->Data();
}

// Logs each result and, on failure, prepares storage for the next Setup pass.
void DataManager::OnDataRequestResult(std::type_index type, bool success, const std::string& message) {
  engine::Log::Info(message);
  if (success) return;
  struct Kind {
    std::type_index type;
    std::string_view key;
    void (*storeDefaultData)();
  };
  // Ties each record type to its storage key and default writer. A new record kind needs a row
  // here as well as its place in Setup, RequestAllData and IsDataReady.
  static const Kind kKinds[] = {
      {typeid(PublicAccountData), PublicAccountData::storageKey, &PublicAccountData::StoreDefaultData},
      {typeid(PrivateAccountData), PrivateAccountData::storageKey, &PrivateAccountData::StoreDefaultData},
      {typeid(InventoryData), InventoryData::storageKey, &InventoryData::StoreDefaultData},
      {typeid(CurrencyData), CurrencyData::storageKey, &CurrencyData::StoreDefaultData},
      {typeid(TrackingData), TrackingData::storageKey, &TrackingData::StoreDefaultData},
      {typeid(PlayerData), PlayerData::storageKey, &PlayerData::StoreDefaultData},
      {typeid(AdvertisementData), AdvertisementData::storageKey, &AdvertisementData::StoreDefaultData},
      {typeid(LevelData), LevelData::storageKey, &LevelData::StoreDefaultData},
      {typeid(SessionData), SessionData::storageKey, &SessionData::StoreDefaultData},
  };
  for (const Kind& kind : kKinds) {
    if (kind.type != type) continue;
    // Only a missing record gets its defaults: a stored text that cannot be read is kept as it is.
    if (engine::PlayerPrefs::HasKey(kind.key)) return;
    // The defaults go to storage and not into the store that failed; the next pass of Setup loads
    // them.
    kind.storeDefaultData();
    // Marks a currency or inventory record that was just created from defaults. A record with
    // unreadable text has returned above and does not set the flag.
    if (type == typeid(CurrencyData)) currencyNeedsInitialization = true;
    if (type == typeid(InventoryData)) inventoryNeedsInitialization = true;
    return;
  }
}

void DataManager::OnModulesLoaded() {
  // Empty when Initialize came here directly. After a wait, this runs from inside the step's own
  // notification, and the reset keeps the destructor from removing the handler again.
  if (_waitingOn) {
    _waitingOn->Initialized().Remove({this, kStepHandler});
    _waitingOn.reset();
  }
  SubscribeAdEvents();
  SubscribeGameEvents();
  // Comes last so that the handlers are already attached when the module reports itself complete.
  CompleteInit();
}

void DataManager::SubscribeAdEvents() {
  auto* root = KivoGameManager::Instance();
  auto ads = root ? root->AdManager() : nullptr;
  // A missing ad module costs only the counters: the method returns and OnModulesLoaded goes on to
  // complete the module.
  if (!ads) {
    engine::Log::Warning("[Kivo Data] No ad module: the interstitial and ad counters are not followed.");
    return;
  }
  // Remembered for the destructor, which must leave the lists of this same ad module.
  _adSubscribed = ads;
  ads->SubscribeInterstitialAdTriggered(
      OnInterstitialAdTriggered(this, kInterstitialTriggered,
                                [this](const std::string& c, const std::string& u) { OnInterstitialTriggered(c, u); }));
  ads->SubscribeInterstitialAdDismissed(OnInterstitialAdDismissed(
      this, kInterstitialDismissed,
      [this](const std::string& c, const std::string& u) { OnInterstitialAdImpression(c, u); }));
  // The counting handlers go to the ad record the store holds when the event comes.
  ads->SubscribeImpressionDataEvent(
      ImpressionDataEventCallback(this, kImpressionData, [this](const AdImpressionData& d) {
        if (auto ad = adData->Data()) ad->OnImpressionDataEvent(d);
      }));
  ads->SubscribeBannerAdClicked(OnBannerAdClicked(this, kBannerClicked, [this](bool success, const std::string& unit) {
    if (auto ad = adData->Data()) ad->OnBannerAdClicked(success, unit);
  }));
  ads->SubscribeInterstitialAdClicked(
      OnInterstitialAdClicked(this, kInterstitialClicked, [this](const std::string& c, const std::string& u) {
        if (auto ad = adData->Data()) ad->OnInterstitialAdClicked(c, u);
      }));
  ads->SubscribeRewardedAdClicked(
      OnRewardedAdClicked(this, kRewardedClicked, [this](const std::string& c, const std::string& u) {
        if (auto ad = adData->Data()) ad->OnRewardedAdClicked(c, u);
      }));
}

void DataManager::SubscribeGameEvents() {
  auto* root = KivoGameManager::Instance();
  auto events = root ? root->GameEventManager() : nullptr;
  if (!events) {
    engine::Log::Warning("[Kivo Data] No game event module: the level and session records are not followed.");
    return;
  }
  _eventsSubscribed = events;
  using Callback = void (DataManager::*)(const GameEventData&);
  // One row per event: its type, the tag used to leave again, and the method that handles it.
  const std::tuple<GameEventType, Handler, Callback> subscriptions[] = {
      {GameEventType::OnLevelStarted, kLevelStart, &DataManager::CallbackLevelStart},
      {GameEventType::OnLevelPassed, kLevelPassed, &DataManager::CallbackLevelPassed},
      {GameEventType::OnLevelFailed, kLevelFail, &DataManager::CallbackLevelFail},
      {GameEventType::OnSkipLevelRewardApplied, kLevelSkip, &DataManager::CallbackLevelSkip},
      {GameEventType::OnLevelResumed, kLevelRetry, &DataManager::CallbackLevelRetry},
      {GameEventType::OnSessionStart, kSessionStart, &DataManager::CallbackSessionStart},
      {GameEventType::OnSessionEnd, kSessionEnd, &DataManager::CallbackSessionEnd},
      {GameEventType::OnSessionPause, kSessionPaused, &DataManager::CallbackSessionPaused},
      {GameEventType::OnSessionContinue, kSessionContinue, &DataManager::CallbackSessionContinue},
  };
  // The lambda copies the member pointer, since the table is gone once this method returns while
  // the subscription lives on.
  for (auto [type, tag, callback] : subscriptions)
    events->SubscribeGameEvent(
        type, OnGameEventSent(this, tag, [this, callback](const GameEventData& d) { (this->*callback)(d); }));
}

void DataManager::Update(float deltaTime) {
  // The stores themselves are checked too, because they are null until Setup has run.
  if (auto session = sessionData ? sessionData->Data() : nullptr) session->UpdateOnlineStatus(deltaTime);
  if (auto level = levelData ? levelData->Data() : nullptr) level->UpdateOnlineStatus(deltaTime);
}

void DataManager::HardReset() {
  // Must be reset before Setup. After a normal start it is 1, and counting on to 2 would send the
  // records missing after the wipe straight to the in-memory fallback, with no second pass to load
  // their stored defaults.
  loadAttemptCount = 0;
  // Clears all player prefs, not just the nine records kept here.
  engine::PlayerPrefs::DeleteAll();
  Setup();
}

// --- Event handlers ---------------------------------------------------------------------------------

void DataManager::CallbackLevelStart(const GameEventData& data) {
  // Item 0 of the payload is the level number. If it cannot be read or no level record is loaded,
  // the event has no effect.
  auto level = IntegerItem<int32_t>(data, 0, "CallbackLevelStart");
  auto record = levelData->Data();
  if (level && record) record->StartLevel(*level);
}

void DataManager::CallbackLevelPassed(const GameEventData& data) {
  auto level = IntegerItem<int32_t>(data, 0, "CallbackLevelPassed");
  auto record = levelData->Data();
  // Passing and failing share FinishLevel; the flag is true here and false in CallbackLevelFail.
  if (level && record) record->FinishLevel(*level, true);
}

void DataManager::CallbackLevelFail(const GameEventData& data) {
  auto level = IntegerItem<int32_t>(data, 0, "CallbackLevelFail");
  auto record = levelData->Data();
  if (level && record) record->FinishLevel(*level, false);
}

void DataManager::CallbackLevelSkip(const GameEventData&) {
  // The payload is not read, as SkippedLevel takes no level number.
  if (auto record = levelData->Data()) record->SkippedLevel();
}

void DataManager::CallbackLevelRetry(const GameEventData& data) {
  // Item 2 names what resumed the level, and only the rewarded video source counts as a retry. A
  // missing item is passed over without a log line, unlike the integer payloads.
  auto source = Item(data, 2);
  auto record = levelData->Data();
  if (source && record &&
      *source == IntegrationEvents::ResumeLevelSourceName(IntegrationEvents::ResumeLevelSource::RewardedVideo))
    record->RetryAtLevel();
}

void DataManager::CallbackSessionStart(const GameEventData& data) {
  // Items 1 and 2 are the session id and the time. Both are read before the check, so a payload
  // with two bad items logs both.
  auto id = IntegerItem<int64_t>(data, 1, "CallbackSessionStart");
  auto time = IntegerItem<int64_t>(data, 2, "CallbackSessionStart");
  if (!id || !time) return;
  if (auto session = sessionData->Data()) session->StartSession(*id, *time);
  // The level record follows the session: starting or continuing a session continues the level,
  // ending or pausing it pauses the level, with the same time value. Each record is checked alone,
  // so one can be updated without the other.
  if (auto level = levelData->Data()) level->ContinueLevel(*time);
}

void DataManager::CallbackSessionEnd(const GameEventData& data) {
  auto id = IntegerItem<int64_t>(data, 1, "CallbackSessionEnd");
  auto time = IntegerItem<int64_t>(data, 2, "CallbackSessionEnd");
  if (!id || !time) return;
  if (auto session = sessionData->Data()) session->EndSession(*id, *time);
  if (auto level = levelData->Data()) level->PauseLevel(*time);
}

void DataManager::CallbackSessionPaused(const GameEventData& data) {
  auto id = IntegerItem<int64_t>(data, 1, "CallbackSessionPaused");
  auto time = IntegerItem<int64_t>(data, 2, "CallbackSessionPaused");
  if (!id || !time) return;
  if (auto session = sessionData->Data()) session->PauseSession(*id, *time);
  if (auto level = levelData->Data()) level->PauseLevel(*time);
}

void DataManager::CallbackSessionContinue(const GameEventData& data) {
  auto id = IntegerItem<int64_t>(data, 1, "CallbackSessionContinue");
  auto time = IntegerItem<int64_t>(data, 2, "CallbackSessionContinue");
  if (!id || !time) return;
  if (auto session = sessionData->Data()) session->ContinueSession(*id, *time);
  if (auto level = levelData->Data()) level->ContinueLevel(*time);
}

void DataManager::OnInterstitialTriggered(const std::string&, const std::string&) {
  // Saved first, so the request that follows finds the current values. No result listener is
  // attached here, so OnDataRequestResult does not run for this request.
  tracking->SaveData();
  tracking->RequestData();
}

void DataManager::OnInterstitialAdImpression(const std::string&, const std::string&) {
  // Subscribed to the dismissed event, so a show is counted when the ad closes and not when it is
  // triggered.
  if (auto record = tracking->Data()) record->ProcessInterstitialShow();
}

void DataSettingsInstaller::Bind(engine::Fields& f) {
  f("contextKeys", contextKeys);
  // EndObject is called only after a BeginObject that returned true; otherwise the nested settings
  // are left as they are.
  if (f.BeginObject("dataSettings")) {
    dataSettings->Bind(f);
    f.EndObject();
  }
}

}  // namespace kivo
