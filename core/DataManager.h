#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>

#include "core/IDataManager.h"
#include "core/IGameEventManager.h"
#include "core/ModuleBase.h"
#include "core/SettingsInstaller.h"

namespace kivo {

class IAdManager;

class DataSettings : public ModuleSettings, public IDataSettings {};

// The data module: creates and loads the nine record stores at its Initialize (writing the defaults of
// every missing record and loading once more), and when its start-up step completes routes the ad
// module's interstitial and counting events and the level and session game events into the records.
class DataManager : public ModuleBase<IDataManager, IDataSettings, ModuleKeys::Data> {
 public:
  enum class SupportedContextKeys { Base = 0 };

  ~DataManager() override;

  // IDataManager
  std::shared_ptr<GameData<PublicAccountData>> GetPublicAccount() override { return publicAccount; }
  std::shared_ptr<GameData<PrivateAccountData>> GetPrivateAccount() override { return privateAccount; }
  std::shared_ptr<GameData<CurrencyData>> GetCurrency() override { return currency; }
  std::shared_ptr<GameData<InventoryData>> GetInventory() override { return inventory; }
  std::shared_ptr<GameData<TrackingData>> GetTracking() override { return tracking; }
  std::shared_ptr<GameData<PlayerData>> GetPlayerData() override { return playerData; }
  std::shared_ptr<GameData<AdvertisementData>> GetAdData() override { return adData; }
  std::shared_ptr<GameData<SessionData>> GetSessionData() override { return sessionData; }
  std::shared_ptr<GameData<LevelData>> GetLevelData() override { return levelData; }
  bool IsCurrencyNeedsInitialization() const override { return currencyNeedsInitialization; }
  void SetCurrencyNeedsInitialization(bool value) override { currencyNeedsInitialization = value; }
  bool IsInventoryNeedsInitialization() const override { return inventoryNeedsInitialization; }
  void SetInventoryNeedsInitialization(bool value) override { inventoryNeedsInitialization = value; }

  void Initialize(std::shared_ptr<IDataSettings> settings) override;

  // Pause, resume and quit reach the tracking record through the analytics module.
  void Update(float deltaTime) override;

  // Empties the whole preference store (the game's entries too) and sets up again.
  void HardReset();
  bool IsDataReady() const;
  int32_t LoadAttemptCount() const { return loadAttemptCount; }

 private:
  void Setup();
  void RequestAllData();
  template <typename T>
  void Request(GameData<T>& store);
  void OnDataRequestResult(std::type_index type, bool success, const std::string& message);
  void OnModulesLoaded();
  void SubscribeAdEvents();
  void SubscribeGameEvents();

  void CallbackLevelStart(const GameEventData& data);
  void CallbackLevelPassed(const GameEventData& data);
  void CallbackLevelFail(const GameEventData& data);
  void CallbackLevelSkip(const GameEventData& data);
  void CallbackLevelRetry(const GameEventData& data);
  void CallbackSessionStart(const GameEventData& data);
  void CallbackSessionEnd(const GameEventData& data);
  void CallbackSessionPaused(const GameEventData& data);
  void CallbackSessionContinue(const GameEventData& data);
  void OnInterstitialTriggered(const std::string& context, const std::string& adUnitId);
  void OnInterstitialAdImpression(const std::string& context, const std::string& adUnitId);

  std::shared_ptr<GameData<PublicAccountData>> publicAccount;
  std::shared_ptr<GameData<PrivateAccountData>> privateAccount;
  std::shared_ptr<GameData<InventoryData>> inventory;
  std::shared_ptr<GameData<CurrencyData>> currency;
  std::shared_ptr<GameData<TrackingData>> tracking;
  std::shared_ptr<GameData<PlayerData>> playerData;
  std::shared_ptr<GameData<AdvertisementData>> adData;
  std::shared_ptr<GameData<LevelData>> levelData;
  std::shared_ptr<GameData<SessionData>> sessionData;

  bool currencyNeedsInitialization = false;
  bool inventoryNeedsInitialization = false;
  int32_t loadAttemptCount = 0;
  std::shared_ptr<SDKInitializationStep> _waitingOn;
  // What the handlers were added to, so a module that goes first takes them back.
  std::weak_ptr<IGameEventManager> _eventsSubscribed;
  std::weak_ptr<IAdManager> _adSubscribed;
};

class DataSettingsInstaller : public SettingsInstaller<DataSettings, IDataSettings> {
 public:
  DataSettingsInstaller() { contextKeys = {"Base"}; }
  void Bind(engine::Fields& f) override;

  std::shared_ptr<DataSettings> dataSettings = std::make_shared<DataSettings>();

 protected:
  std::string_view ModuleKey() const override { return ModuleKeys::Data; }
  std::shared_ptr<DataSettings> Settings() const override { return dataSettings; }
};

}  // namespace kivo
