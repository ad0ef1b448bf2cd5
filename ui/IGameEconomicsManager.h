#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/IModule.h"

namespace kivo {

class KivoContentItem;
class PayoutContentItem;
class PayoutSpecification;
class RewardContentItem;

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
};

// (offer, success): called when a purchase or gift completes.
using OnPurchaseCompletedCallback = std::function<void(const std::shared_ptr<KivoContentItem>& offer, bool success)>;

// The economy settings interface; the economy module adds its getters.
class IGameEconomicsSettings {
 public:
  virtual ~IGameEconomicsSettings() = default;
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
