#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/IModule.h"
#include "core/KivoContentItem.h"
#include "platform/engine/Fields.h"

namespace kivo {

class IGameModManager;

enum class PayoutDrawMode { FullRandom = 0, FixedOdds = 1, TargetedValue = 2 };
inline constexpr std::array<std::string_view, 3> kPayoutDrawModeNames = {"FullRandom", "FixedOdds", "TargetedValue"};

// A draw number (counted from 1) whose payout is fixed.
struct ScriptedPayoutResult {
  int32_t nthDraw = 1;
  std::string payoutName;
  void Bind(engine::Fields& f) {
    f("nthDraw", nthDraw);
    f("payoutName", payoutName);
  }
};

// How one payout context draws: how many items per draw, from which payout items, and by which mode.
// `drawModeValue` is the deck's repetitions for FixedOdds and the target value for TargetedValue.
class PayoutSpecification {
 public:
  void Bind(engine::Fields& f) {
    f("payoutContext", payoutContext);
    f("minItemsPerDraw", minItemsPerDraw);
    f("maxItemsPerDraw", maxItemsPerDraw);
    f("includedPayoutItems", includedPayoutItems);
    f("scriptedPayouts", scriptedPayouts);
    f.Field("drawMode", drawMode, kPayoutDrawModeNames);
    f("drawModeValue", drawModeValue);
  }

  std::string payoutContext;
  int32_t minItemsPerDraw = 1;
  int32_t maxItemsPerDraw = 1;
  std::vector<std::string> includedPayoutItems;
  std::vector<ScriptedPayoutResult> scriptedPayouts;
  PayoutDrawMode drawMode = PayoutDrawMode::FullRandom;
  int32_t drawModeValue = 1;
};

// What a payout draw returns.
struct PayoutResult {
  std::string payoutName;
  int32_t rewardID = 0;
  int32_t amount = 0;
};

// One completed purchase or gift of a shop offer.
struct ShopOfferTransaction {
  int32_t offerID = 0;
  int64_t executionDate = 0;  // server time, Unix milliseconds

  int32_t OfferID() const { return offerID; }
  int64_t ExecutionDate() const { return executionDate; }
  void Bind(engine::Fields& f) {
    f("offerID", offerID);
    f("executionDate", executionDate);
  }
};

// (offer, success): called when a purchase or gift completes.
using OnPurchaseCompletedCallback = std::function<void(const std::shared_ptr<KivoContentItem>& offer, bool success)>;

// The economy settings: payout specifications and items, and the catalog's shop categories and currencies
// (of the given catalog module, or the root's when none is given).
class IGameEconomicsSettings {
 public:
  virtual ~IGameEconomicsSettings() = default;
  virtual const std::vector<PayoutSpecification>& GetAllPayoutSpecs() const = 0;
  virtual const std::vector<PayoutContentItem>& GetPayoutContentItems() const = 0;
  virtual std::vector<std::shared_ptr<KivoContentItem>> GetShopCategoryItems(
      const std::shared_ptr<IGameModManager>& gameModManager) const = 0;
  virtual std::vector<std::shared_ptr<KivoContentItem>> GetCurrencyItems(
      const std::shared_ptr<IGameModManager>& gameModManager) const = 0;
};

// Shop offers, purchases and gifts, reward payouts and payout draws. Offers are catalog items.
class IGameEconomicsManager : public IModule, public IConfigurable<IGameEconomicsSettings> {
 public:
  using Item = std::shared_ptr<KivoContentItem>;

  virtual std::vector<Item> GetAllShopOffers() = 0;
  virtual std::vector<Item> GetUnlockedShopOffers() = 0;
  virtual std::vector<Item> GetLockedShopOffers() = 0;
  virtual std::vector<Item> GetAvailableShopOffers() = 0;
  virtual std::vector<Item> GetUnavailableShopOffers() = 0;
  virtual Item GetOfferByName(const std::string& name) = 0;
  virtual Item GetOfferByID(int32_t id) = 0;
  virtual const std::vector<ShopOfferTransaction>& GetAllTransactions() = 0;
  virtual std::vector<ShopOfferTransaction> GetAllTransactionsOfOffer(const Item& offer) = 0;
  virtual void CompleteTransaction(const Item& offer) = 0;
  virtual bool CanPurchaseOffer(const Item& offer) = 0;
  // The unlock time in ms, or -1 while locked.
  virtual int64_t GetOfferUnlockDate(const Item& offer) = 0;
  virtual int32_t GetAmountInPlayer(int32_t itemId) = 0;
  virtual bool IsOfferAvailable(const Item& offer) = 0;
  virtual void PurchaseOffer(const Item& offer, bool isGifted, OnPurchaseCompletedCallback onPurchaseCompleted) = 0;
  virtual void Collect(const std::shared_ptr<RewardContentItem>& rewardItem, int32_t amount) = 0;
  virtual std::shared_ptr<PayoutContentItem> GetPayoutContentItemByID(int32_t id) = 0;
  virtual std::shared_ptr<PayoutContentItem> GetPayoutContentItemByName(const std::string& name) = 0;
  virtual const PayoutSpecification* GetPayoutSpecification(const std::string& context) = 0;
  virtual std::vector<PayoutResult> DrawPayout(const std::string& context) = 0;
  virtual void PrintResults(const std::string& context, const std::vector<PayoutResult>& results) = 0;
  virtual void PrintDrawEntries(const std::string& context) = 0;
  virtual void ActivateOfferItem(const Item& offer) = 0;
};

}  // namespace kivo
