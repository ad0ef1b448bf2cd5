/*
 * Declares the access point to the game's stored records. Each getter returns a shared store that
 * wraps one record type, and callers reach the record through that store. Two flags besides tell
 * whether the currency and inventory records still need their starting content.
 */
#pragma once

#include <memory>

#include "core/AccountData.h"
#include "core/AdvertisementData.h"
#include "core/CurrencyData.h"
#include "core/GameData.h"
#include "core/IModule.h"
#include "core/InventoryData.h"
#include "core/LevelData.h"
#include "core/SessionData.h"
#include "core/TrackingData.h"

namespace kivo {

class IDataSettings {
 public:
  // Virtual, so settings can be destroyed through a pointer to this otherwise empty interface.
  virtual ~IDataSettings() = default;
};

// The data module: hands out the stores of the nine framework records (never the records themselves).
class IDataManager : public IModule, public IConfigurable<IDataSettings> {
 public:
  virtual std::shared_ptr<GameData<PublicAccountData>> GetPublicAccount() = 0;
  virtual std::shared_ptr<GameData<PrivateAccountData>> GetPrivateAccount() = 0;
  virtual std::shared_ptr<GameData<CurrencyData>> GetCurrency() = 0;
  virtual std::shared_ptr<GameData<InventoryData>> GetInventory() = 0;
  virtual std::shared_ptr<GameData<TrackingData>> GetTracking() = 0;
  virtual std::shared_ptr<GameData<PlayerData>> GetPlayerData() = 0;
  virtual std::shared_ptr<GameData<AdvertisementData>> GetAdData() = 0;
  virtual std::shared_ptr<GameData<SessionData>> GetSessionData() = 0;
  virtual std::shared_ptr<GameData<LevelData>> GetLevelData() = 0;
  // The catalog module reads this flag before it adds default amounts and sets it to false
  // afterwards; the inventory flag works the same way for default items.
  virtual bool IsCurrencyNeedsInitialization() const = 0;
  virtual void SetCurrencyNeedsInitialization(bool value) = 0;
  virtual bool IsInventoryNeedsInitialization() const = 0;
  virtual void SetInventoryNeedsInitialization(bool value) = 0;
};

}  // namespace kivo
