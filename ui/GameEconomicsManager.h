#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/ModuleBase.h"
#include "core/contracts/IGameEconomicsManager.h"
#include "ui/GameEconomicsSettings.h"

namespace kivo {

// The economy module ("game-economics-module"): shop offers from the catalog (unlocked, available,
// bought with soft currency or gifted), reward payouts into the currency and inventory records, and
// payout draws by context under three modes. Main thread only.
//
// Three records live in the preference store: the completed transactions, the offer unlock times and
// the draw state. A stored record that cannot be read is kept as it is on disk: the module then works
// on defaults in memory and never writes over it during the run.
class GameEconomicsManager
    : public ModuleBase<IGameEconomicsManager, IGameEconomicsSettings, ModuleKeys::GameEconomics> {
 public:
  enum class SupportedContextKeys { Base = 0 };
  static constexpr std::string_view kTransactionsKey = "shop_offer_transactions";
  static constexpr std::string_view kUnlocksKey = "shop_offer_unlocks";
  static constexpr std::string_view kDrawRecordsKey = "payout_draw_records";

  struct OfferUnlockEntry {
    int32_t offerID = 0;
    int64_t unlockedAt = 0;  // server time, Unix milliseconds
    void Bind(engine::Fields& f) {
      f("offerID", offerID);
      f("unlockedAt", unlockedAt);
    }
  };
  struct OfferUnlockRecord {
    std::vector<OfferUnlockEntry> allRecords;
    void Bind(engine::Fields& f) { f("allRecords", allRecords); }
  };
  struct TransactionRecord {
    std::vector<ShopOfferTransaction> completedTransactions;
    void Bind(engine::Fields& f) { f("completedTransactions", completedTransactions); }
  };
  // The draw state of one payout context. The counters are 64-bit so that a long-lived install
  // cannot wrap them.
  struct DrawEntry {
    std::string payoutContext;
    std::vector<std::string> deck;
    int64_t totalDrawCount = 0;
    int64_t totalDrawValue = 0;
    int64_t nthDraw = 1;
    int64_t GetAverageValue() const { return totalDrawCount == 0 ? 0 : totalDrawValue / totalDrawCount; }
    void Bind(engine::Fields& f) {
      f("payoutContext", payoutContext);
      f("deck", deck);
      f("totalDrawCount", totalDrawCount);
      f("totalDrawValue", totalDrawValue);
      f("nthDraw", nthDraw);
    }
  };
  struct DrawRecords {
    std::vector<DrawEntry> allDrawEnteries;
    // Null for a context without an entry.
    DrawEntry* GetDrawEntryByContext(std::string_view context);
    void Bind(engine::Fields& f) { f("allDrawEnteries", allDrawEnteries); }
  };
  // Working record of a TargetedValue draw: how far an item's expected value lies from the wanted one.
  struct PayoutValueDistanceEntry {
    int64_t distance = 0;
    std::string payoutContext;  // the payout item's name
  };

  // --- IModule, IConfigurable ---
  void Initialize(std::shared_ptr<IGameEconomicsSettings> settings) override;

  // --- IGameEconomicsManager ---
  std::vector<Item> GetAllShopOffers() override;
  std::vector<Item> GetUnlockedShopOffers() override;
  std::vector<Item> GetLockedShopOffers() override;
  std::vector<Item> GetAvailableShopOffers() override;
  std::vector<Item> GetUnavailableShopOffers() override;
  Item GetOfferByName(const std::string& name) override;
  Item GetOfferByID(int32_t id) override;
  const std::vector<ShopOfferTransaction>& GetAllTransactions() override;
  std::vector<ShopOfferTransaction> GetAllTransactionsOfOffer(const Item& offer) override;
  void CompleteTransaction(const Item& offer) override;
  bool CanPurchaseOffer(const Item& offer) override;
  int64_t GetOfferUnlockDate(const Item& offer) override;
  int32_t GetAmountInPlayer(int32_t itemId) override;
  bool IsOfferAvailable(const Item& offer) override;
  void PurchaseOffer(const Item& offer, bool isGifted, OnPurchaseCompletedCallback onPurchaseCompleted) override;
  void Collect(const std::shared_ptr<RewardContentItem>& rewardItem, int32_t amount) override;
  std::shared_ptr<PayoutContentItem> GetPayoutContentItemByID(int32_t id) override;
  std::shared_ptr<PayoutContentItem> GetPayoutContentItemByName(const std::string& name) override;
  const PayoutSpecification* GetPayoutSpecification(const std::string& context) override;
  std::vector<PayoutResult> DrawPayout(const std::string& context) override;
  void PrintResults(const std::string& context, const std::vector<PayoutResult>& results) override;
  void PrintDrawEntries(const std::string& context) override;
  void ActivateOfferItem(const Item& offer) override;

  const DrawRecords& payoutDrawRecords() const { return _payoutDrawRecords; }

 private:
  // One stored record: its key and whether the text found at load could not be read.
  struct StoredRecord {
    std::string_view key;
    bool unreadable = false;
  };
  template <typename T>
  void Load(StoredRecord& stored, T& record);
  template <typename T>
  void Save(StoredRecord& stored, T& record);

  // Deducting the price reports back through this, as a store purchase would.
  void DeductCost(const Item& offer);
  void OnCostDeducted(const Item& offer, bool success);
  void AddPackageToPlayer(const Item& offer);
  int64_t TransactionCount(int32_t offerId) const;
  // Pays out one payout item by name into `results`; false when the name is no payout item.
  bool PayOut(const std::string& name, DrawEntry& entry, std::vector<PayoutResult>& results);
  std::optional<std::string> DrawByMode(const PayoutSpecification& spec, DrawEntry& entry);
  std::optional<std::string> DrawTargetedValue(const PayoutSpecification& spec, const DrawEntry& entry);
  void LogEntry(const DrawEntry& entry) const;

  std::map<std::string, PayoutSpecification, std::less<>> payoutSpecContextCache;
  std::map<std::string, std::shared_ptr<PayoutContentItem>, std::less<>> payoutContentItemNameCache;
  std::map<int32_t, std::shared_ptr<PayoutContentItem>> payoutContentItemIDCache;
  DrawRecords _payoutDrawRecords;
  TransactionRecord _transactions;
  OfferUnlockRecord offerUnlockRecord;
  OnPurchaseCompletedCallback OnPurchaseCompleted;
  StoredRecord _transactionsStore{kTransactionsKey};
  StoredRecord _unlocksStore{kUnlocksKey};
  StoredRecord _drawStore{kDrawRecordsKey};
};

}  // namespace kivo
