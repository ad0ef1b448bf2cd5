/*
 * Gives the rest of the game one component to ask for coins, shop items and the economy screens,
 * reached through a static pointer. Screens are held as raw pointers beside a pointer to the
 * active one, while shop items are shared objects kept in one list. Coin changes and the end of
 * setup are offered as multicasts that other code can subscribe to. The pointers start null and
 * the flags false, so callers have to allow for a controller that is not set up yet.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/GameEconomicsData.h"
#include "platform/engine/Component.h"
#include "platform/engine/Multicast.h"
#include "ui/KivoEconomyScreens.h"
#include "ui/KivoShopScreen.h"

namespace engine {
// Forward declarations are enough because the header handles these two types only through
// pointers.
class Camera;
class Canvas;
}  // namespace engine

namespace kivo {

// The economy screens package's root: the coin purse, the level-complete and level-failed screens and
// the rate-us popup, on a canvas of its own far from any scene content. At most one lives per run.
class GameEconomicsController : public engine::Component {
 public:
  static constexpr int DefaultCoinAmount = 100;
  static constexpr float BaseLevelCoinPayout = 100.0f;
  static constexpr float PayoutIncreasePerLevel = 1.01f;
  static constexpr int PayoutRoundingFactor = 5;
  static constexpr const char* kSetupKey = "kivo-game-economics-setup-key";
  static constexpr const char* kCoinKey = "kivo-game-economics-module-coin-amount";
  static constexpr const char* kRateUsShowedKey = "kivo-game-economics-module-rate-us-popup-showed";
  static constexpr const char* kDataPath = "KivoGameEconomics/EconomicsData/GameEconomicsData";

  // Null as long as _instance is not set, so test the result before using it.
  static GameEconomicsController* Instance() { return _instance; }

  engine::Multicast<> InitCompleted;
  engine::Multicast<int, int> TotalCoinsChanged;  // (old, new)

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void ShowResultScreen(bool success, int currentLevel);
  void ShowRetryScreen(int level, kivo::KivoRetryScreen::RewardType rewardType);
  void ShowShopScreen();
  void CloseActiveScreen();

  // Shop items, answered by the shop screen.
  using Item = std::shared_ptr<EconomicsItemData>;
  using Rarity = ShopItemRarity;
  int32_t MinMoneyRequiredToBuyItem() const;
  Item GetSelectedItem();
  Item GetSelectedItem(Rarity itemRarity);
  Item GetItemById(int32_t itemId, Rarity itemRarity) const;
  Item GetItemByName(const std::string& itemName, Rarity itemRarity) const;
  void UseItemById(int32_t itemId, Rarity itemRarity);
  Item UnlockItemById(int32_t itemId, Rarity itemRarity);
  Item UnlockItemByName(const std::string& itemName, Rarity itemRarity);
  Item UnlockRandomItem();
  // Hands out the controller's own list by reference, so whoever keeps the reference sees later
  // changes to it. GetUnlockedItems and GetLockedItems return separate lists by value.
  const std::vector<Item>& GetAllItems() const { return _allEconomicsItems; }
  std::vector<Item> GetUnlockedItems() const;
  std::vector<Item> GetLockedItems() const;

  int GetTotalCoins() const;
  void AddCoins(int amount);
  int RemoveCoins(int amount);
  static int GetLevelCoins(int levelNo);

  // Reports a package step for analytics as an external game event.
  static void ReportExternalEvent(std::vector<std::string> payload);

  bool IsInitCompleted() const { return _isInitialized; }
  bool DevelopmentMode() const { return _developmentMode; }
  IGameEconomicsScreen* ActiveScreen() const { return _activeScreen; }
  // The accessor has the same name as its type. Inside the class the bare name means the method,
  // so the type has to be written with kivo:: in front, here and in the fields below.
  kivo::KivoResultScreen* KivoResultScreen() const { return _kivoResultScreen; }
  kivo::KivoRetryScreen* KivoRetryScreen() const { return _kivoRetryScreen; }
  kivo::KivoRateUsPopup* KivoRateUsPopup() const { return _kivoRateUsPopup; }
  kivo::KivoShopScreen* KivoShopScreen() const { return _kivoShopScreen; }
  engine::Camera* GameEconomicsCamera() const { return _shopCamera; }
  engine::GameObject* GameEconomicsParent() const { return _gameEconomicsParent; }
  engine::Canvas* EconomicsCanvas() const { return _economicsCanvas; }
  const std::shared_ptr<kivo::GameEconomicsData>& GameEconomicsData() const { return _gameEconomicsData; }

 private:
  // Declared without a body, so it can be instantiated only where its definition is visible.
  template <typename T>
  T* CreateScreen(const char* path);
  engine::Routine RateUsWatcher();
  void OnResultScreenOpened();
  void OnRateUsPopupClosed();
  void SetCoins(int oldAmount, int newAmount);
  std::vector<Item> ItemsByUnlock(bool unlocked) const;

  // Inline gives the static its single definition in the header, so all source files that include
  // it share one pointer.
  static inline GameEconomicsController* _instance = nullptr;
  IGameEconomicsScreen* _activeScreen = nullptr;
  kivo::KivoResultScreen* _kivoResultScreen = nullptr;
  kivo::KivoRetryScreen* _kivoRetryScreen = nullptr;
  kivo::KivoRateUsPopup* _kivoRateUsPopup = nullptr;
  kivo::KivoShopScreen* _kivoShopScreen = nullptr;
  engine::Camera* _shopCamera = nullptr;
  std::vector<Item> _allEconomicsItems;
  engine::GameObject* _gameEconomicsParent = nullptr;
  engine::Canvas* _economicsCanvas = nullptr;
  // Shared ownership keeps the data alive for anyone who copied the pointer, even after the
  // controller is gone.
  std::shared_ptr<kivo::GameEconomicsData> _gameEconomicsData;
  bool _isInitialized = false;
  bool _developmentMode = false;
};

}  // namespace kivo
