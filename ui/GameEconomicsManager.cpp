/*
 * Runs the shop and the payout draws on top of the player's stored records. Initialize has to come
 * first: it loads the transactions, unlocks and draw records from PlayerPrefs and fills the caches
 * that the payout lookups read. A paid purchase checks the balance, takes the price, adds the
 * package's contents and appends a transaction, and the transactions in turn feed later unlock and
 * amount rules. DrawPayout picks items by the specification's mode and updates the draw entry,
 * which steers the next draw. Currency and inventory amounts belong to the data module and are
 * changed only through ChangeRecord.
 */
#include "ui/GameEconomicsManager.h"

#include <algorithm>
#include <cmath>

#include "core/IDataManager.h"
#include "core/IGameModManager.h"
#include "core/IServerTime.h"
#include "core/KivoConstants.h"
#include "core/KivoGameManager.h"
#include "core/RecordJson.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/prefs/PlayerPrefs.h"

namespace kivo {
namespace {

using engine::Log;
using Item = IGameEconomicsManager::Item;

// Null while no game manager exists, so callers test the result before they reach for a record.
std::shared_ptr<IDataManager> Data() {
  auto* root = KivoGameManager::Instance();
  return root ? root->DataManager() : nullptr;
}

std::shared_ptr<IGameModManager> Catalog() {
  auto* root = KivoGameManager::Instance();
  return root ? root->GameModManager() : nullptr;
}

bool HasTag(const KivoContentItem& item, std::string_view tag) {
  const auto& tags = item.ItemTags();
  return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

// Changes one record of the data module, then saves it and asks for it again so its listeners hear of it.
template <typename T, typename Change>
void ChangeRecord(const std::shared_ptr<GameData<T>>& store, Change&& change) {
  // A null store and a store without data end the same way: a warning, and neither a save nor a
  // request.
  auto record = store ? store->Data() : nullptr;
  if (!record) {
    Log::Warning("[Kivo Game Economics] A player record is not loaded; the change is not made.");
    return;
  }
  change(*record);
  store->SaveData();
  store->RequestData();
}

// A record that is not loaded counts as an amount of 0, so a positive price or requirement fails
// instead of passing by accident.
int32_t CurrencyAmount(int32_t id) {
  auto data = Data();
  auto record = data && data->GetCurrency() ? data->GetCurrency()->Data() : nullptr;
  return record ? record->GetCurrencyByID(id).amount : 0;
}

int32_t InventoryAmount(int32_t id) {
  auto data = Data();
  auto record = data && data->GetInventory() ? data->GetInventory()->Data() : nullptr;
  return record ? record->GetItemByID(id).amount : 0;
}

int32_t CurrentLevel() {
  auto data = Data();
  auto record = data && data->GetPlayerData() ? data->GetPlayerData()->Data() : nullptr;
  return record ? record->currentLevel : 0;
}

// Drops null offers before calling keep, which is why the predicates passed in can dereference
// their argument without a test. The order of the offers is preserved.
std::vector<Item> Filter(const std::vector<Item>& offers, const std::function<bool(const Item&)>& keep) {
  std::vector<Item> out;
  for (const auto& offer : offers)
    if (offer && keep(offer)) out.push_back(offer);
  return out;
}

GameEconomicsManager::DrawEntry NewDrawEntry(const std::string& context) {
  GameEconomicsManager::DrawEntry entry;
  entry.payoutContext = context;
  return entry;
}

// Raises j to the fourth power, not four to the power of j: 3 gives 81, and 0 gives 0.
int64_t PowerOfFour(int64_t j) {
  return j * j * j * j;
}

}  // namespace

// --- Settings ----------------------------------------------------------------------------------------------

std::vector<std::shared_ptr<KivoContentItem>> GameEconomicsSettings::GetShopCategoryItems(
    const std::shared_ptr<IGameModManager>& gameModManager) const {
  // A catalog passed in wins; the game manager's own one is only the fallback. With neither, or
  // without settings, the result is an empty list.
  auto catalog = gameModManager ? gameModManager : Catalog();
  auto settings = catalog ? catalog->GetSettings() : nullptr;
  return settings ? settings->GetShopCategoryItems() : ContentItems{};
}

std::vector<std::shared_ptr<KivoContentItem>> GameEconomicsSettings::GetCurrencyItems(
    const std::shared_ptr<IGameModManager>& gameModManager) const {
  auto catalog = gameModManager ? gameModManager : Catalog();
  auto settings = catalog ? catalog->GetSettings() : nullptr;
  return settings ? settings->GetCurrencyItems() : ContentItems{};
}

// The pointer leads into the stored list, so changes made through it are changes to the record. Do
// not keep it while entries are being added, since growth can move them.
GameEconomicsManager::DrawEntry* GameEconomicsManager::DrawRecords::GetDrawEntryByContext(std::string_view context) {
  for (auto& entry : allDrawEnteries)
    if (entry.payoutContext == context) return &entry;
  return nullptr;
}

// --- Records -----------------------------------------------------------------------------------------------

template <typename T>
void GameEconomicsManager::Load(StoredRecord& stored, T& record) {
  // Resetting first means that a missing key or a failed parse leaves a default record and not the
  // values of an earlier load.
  record = T{};
  stored.unreadable = false;
  if (!engine::PlayerPrefs::HasKey(stored.key)) return;
  std::string error;
  auto parsed = record_json::Parse<T>(engine::PlayerPrefs::GetString(stored.key), error);
  if (!parsed) {
    // The flag makes Save skip this key, so the default record in memory can not overwrite text
    // that may still be recoverable. The next Load clears it.
    stored.unreadable = true;
    Log::Error("[Kivo Game Economics] The stored \"" + std::string(stored.key) + "\" can not be read (" + error +
               "); it is kept as it is and not written this run.");
    return;
  }
  record = std::move(*parsed);
}

// Writes the whole record each time, so a caller changes the record in memory first and then saves
// once.
template <typename T>
void GameEconomicsManager::Save(StoredRecord& stored, T& record) {
  if (stored.unreadable) return;
  engine::PlayerPrefs::SetString(stored.key, record_json::Write(record));
}

// --- Life cycle --------------------------------------------------------------------------------------------

void GameEconomicsManager::Initialize(std::shared_ptr<IGameEconomicsSettings> economySettings) {
  settings = std::move(economySettings);
  initRequested = true;
  Load(_transactionsStore, _transactions);
  Load(_unlocksStore, offerUnlockRecord);

  // Asked before any save below can create the key. It tells a first run, where the record is
  // written even if no specification was added, from a run that has nothing new to store.
  const bool storedDraws = engine::PlayerPrefs::HasKey(kDrawRecordsKey);
  Load(_drawStore, _payoutDrawRecords);
  // Static so that the reference below stays valid when there are no settings.
  static const std::vector<PayoutSpecification> kNoSpecs;
  const auto& specs = settings ? settings->GetAllPayoutSpecs() : kNoSpecs;
  // Specifications added after the records were made get their fresh entries now.
  bool added = false;
  for (const auto& spec : specs) {
    // Existing entries keep their deck and counters; only contexts without an entry get a new one.
    if (_payoutDrawRecords.GetDrawEntryByContext(spec.payoutContext)) continue;
    _payoutDrawRecords.allDrawEnteries.push_back(NewDrawEntry(spec.payoutContext));
    added = true;
  }
  if (added || !storedDraws) Save(_drawStore, _payoutDrawRecords);

  if (settings) {
    for (const auto& item : settings->GetPayoutContentItems()) {
      auto shared = std::make_shared<PayoutContentItem>(item);
      // try_emplace keeps the first item when a name or an ID occurs twice, and both caches share
      // one object per item.
      payoutContentItemNameCache.try_emplace(item.ItemName(), shared);
      payoutContentItemIDCache.try_emplace(item.ItemID(), shared);
    }
  }
  for (const auto& spec : specs) payoutSpecContextCache.try_emplace(spec.payoutContext, spec);
  // Comes last, so that the records and caches are complete by the time initialization is declared
  // done.
  CompleteInit();
}

// --- Offers ------------------------------------------------------------------------------------------------

std::vector<Item> GameEconomicsManager::GetAllShopOffers() {
  auto catalog = Catalog();
  auto catalogSettings = catalog ? catalog->GetSettings() : nullptr;
  return catalogSettings ? catalogSettings->GetShopOfferItems() : std::vector<Item>{};
}

std::vector<Item> GameEconomicsManager::GetUnlockedShopOffers() {
  // Asking for the date is not a pure read: an offer whose rules pass for the first time is
  // recorded and saved during this call. The same holds for the locked list, where such an offer
  // then drops out.
  return Filter(GetAllShopOffers(), [this](const Item& o) { return GetOfferUnlockDate(o) >= 1; });
}

std::vector<Item> GameEconomicsManager::GetLockedShopOffers() {
  return Filter(GetAllShopOffers(), [this](const Item& o) { return GetOfferUnlockDate(o) <= 0; });
}

std::vector<Item> GameEconomicsManager::GetAvailableShopOffers() {
  return Filter(GetAllShopOffers(), [this](const Item& o) { return IsOfferAvailable(o); });
}

std::vector<Item> GameEconomicsManager::GetUnavailableShopOffers() {
  return Filter(GetAllShopOffers(), [this](const Item& o) { return !IsOfferAvailable(o); });
}

// The first match in catalog order wins if a name occurs twice; no match gives null.
Item GameEconomicsManager::GetOfferByName(const std::string& name) {
  auto offers = Filter(GetAllShopOffers(), [&](const Item& o) { return o->ItemName() == name; });
  return offers.empty() ? nullptr : offers.front();
}

Item GameEconomicsManager::GetOfferByID(int32_t id) {
  auto offers = Filter(GetAllShopOffers(), [&](const Item& o) { return o->ItemID() == id; });
  return offers.empty() ? nullptr : offers.front();
}

const std::vector<ShopOfferTransaction>& GameEconomicsManager::GetAllTransactions() {
  return _transactions.completedTransactions;
}

std::vector<ShopOfferTransaction> GameEconomicsManager::GetAllTransactionsOfOffer(const Item& offer) {
  std::vector<ShopOfferTransaction> out;
  if (!offer) return out;
  for (const auto& t : _transactions.completedTransactions)
    if (t.offerID == offer->ItemID()) out.push_back(t);
  return out;
}

// Counts from the transaction history, so there is no separate counter to keep in step. Gifted
// offers count too, because they also go through CompleteTransaction.
int64_t GameEconomicsManager::TransactionCount(int32_t offerId) const {
  return std::count_if(_transactions.completedTransactions.begin(), _transactions.completedTransactions.end(),
                       [offerId](const ShopOfferTransaction& t) { return t.offerID == offerId; });
}

void GameEconomicsManager::CompleteTransaction(const Item& offer) {
  if (!offer) return;
  _transactions.completedTransactions.push_back({offer->ItemID(), ServerTime::Now()});
  Save(_transactionsStore, _transactions);
}

// Looks at price and balance alone. An offer without a price detail can not be bought, whereas a
// price of 0 passes with an empty purse.
bool GameEconomicsManager::CanPurchaseOffer(const Item& offer) {
  auto price = offer ? offer->GetDetail<PriceDetail>("") : nullptr;
  if (!price) return false;
  return CurrencyAmount(price->PriceTypeId()) >= price->Amount();
}

// Returns the time at which the offer was unlocked, or -1 while it is locked. The first call that
// finds all rules met stores the current time, and later calls return that stored time without
// checking the rules again. An offer unlocked at 50 coins therefore stays unlocked after the coins
// are spent.
int64_t GameEconomicsManager::GetOfferUnlockDate(const Item& offer) {
  if (!offer) return -1;
  for (const auto& entry : offerUnlockRecord.allRecords)
    if (entry.offerID == offer->ItemID()) return entry.unlockedAt;

  const int64_t now = ServerTime::Now();
  bool unlocked = true;
  auto unlock = offer->GetDetail<UnlockDetail>("");
  // Rules are joined by "and", and the first failure ends the loop. An offer without an unlock
  // detail has no rules and unlocks on the first call.
  for (const auto& rule : unlock ? unlock->Rules() : std::vector<UnlockRule>{}) {
    if (!unlocked) break;
    switch (rule.unlockRuleType) {
      case OfferUnlockRuleType::RequireInventoryItem:
        unlocked = InventoryAmount(rule.ruleItemId) >= rule.ruleItemAmount;
        break;
      case OfferUnlockRuleType::RequireCurrencyItem:
        unlocked = CurrencyAmount(rule.ruleItemId) >= rule.ruleItemAmount;
        break;
      // Both level rules compare against the same currentLevel of the player record.
      case OfferUnlockRuleType::RequirePlayerLevel:
      case OfferUnlockRuleType::RequireGameLevel:
        unlocked = CurrentLevel() >= rule.ruleItemAmount;
        break;
      case OfferUnlockRuleType::RequireShopOffer: {
        // The required offer has to be in the catalog still: if it is not found it counts as 0
        // purchases, whatever the history holds.
        auto required = GetOfferByID(rule.ruleItemId);
        unlocked = (required ? TransactionCount(required->ItemID()) : 0) >= rule.ruleItemAmount;
        break;
      }
      case OfferUnlockRuleType::RequireCertainDate:
        // The clock value is divided by 1000 first, so the rule's amount is on a scale 1000 times
        // coarser than the stored unlock times. A clock of 5999 becomes 5 and meets an amount of 5
        // but not 6.
        unlocked = now / 1000 >= rule.ruleItemAmount;
        break;
      case OfferUnlockRuleType::ComingSoon:
        unlocked = false;
        break;
      case OfferUnlockRuleType::RequireSecondsAfterInstallation:
        break;
    }
  }
  if (!unlocked) return -1;
  offerUnlockRecord.allRecords.push_back({offer->ItemID(), now});
  Save(_unlocksStore, offerUnlockRecord);
  return now;
}

int32_t GameEconomicsManager::GetAmountInPlayer(int32_t itemId) {
  auto catalog = Catalog();
  auto item = catalog ? catalog->GetContentItemById(itemId) : nullptr;
  if (!item) return 0;
  // The currency tag is tested first, so an item that carries both tags is read as currency.
  // AddPackageToPlayer uses the same order, which keeps reading and adding on the same record.
  if (HasTag(*item, KivoConstants::CurrencyItemTag)) return CurrencyAmount(itemId);
  if (HasTag(*item, KivoConstants::InventoryItemTag)) return InventoryAmount(itemId);
  return 0;
}

bool GameEconomicsManager::IsOfferAvailable(const Item& offer) {
  if (!offer) return false;
  bool available = true;
  auto availability = offer->GetDetail<AvailabilityDetail>("");
  for (const auto& rule : availability ? availability->Rules() : std::vector<AvailabilityRule>{}) {
    if (!available) break;
    switch (rule.ruleType) {
      case OfferAvailabilityRuleType::TimeLimited:
        available = GetOfferUnlockDate(offer) + rule.ruleValue < ServerTime::Now();
        break;
      case OfferAvailabilityRuleType::AmountLimited:
        // The limit is the number of transactions allowed: with a value of 3 the offer is
        // available after 0, 1 or 2 of them and closes with the third.
        available = TransactionCount(offer->ItemID()) < rule.ruleValue;
        break;
      case OfferAvailabilityRuleType::Instant:
        break;
    }
  }
  return available;
}

// --- Purchases and payouts ---------------------------------------------------------------------------------

void GameEconomicsManager::PurchaseOffer(const Item& offer, bool isGifted, OnPurchaseCompletedCallback callback) {
  if (!offer) return;
  if (isGifted) {
    AddPackageToPlayer(offer);
    CompleteTransaction(offer);
    if (callback) callback(offer, true);
    return;
  }
  if (!CanPurchaseOffer(offer)) return;
  // Kept in a member because the purchase finishes in OnCostDeducted, which takes no callback. It
  // has to be set before DeductCost, which gets there within the same call.
  OnPurchaseCompleted = std::move(callback);
  DeductCost(offer);
}

// Expects an offer that CanPurchaseOffer has accepted, since the price detail is dereferenced
// without a test. The price is taken by adding its negative amount.
void GameEconomicsManager::DeductCost(const Item& offer) {
  auto price = offer->GetDetail<PriceDetail>("");
  auto data = Data();
  ChangeRecord(data ? data->GetCurrency() : nullptr,
               [&](CurrencyData& currencies) { currencies.AddCurrency(price->PriceTypeId(), -price->Amount()); });
  OnCostDeducted(offer, true);
}

void GameEconomicsManager::OnCostDeducted(const Item& offer, bool success) {
  if (success) {
    AddPackageToPlayer(offer);
    CompleteTransaction(offer);
  }
  // The member is emptied before the call, so a callback that starts another purchase can store a
  // new one without it being cleared afterwards.
  auto callback = std::move(OnPurchaseCompleted);
  OnPurchaseCompleted = nullptr;
  if (callback) callback(offer, success);
}

void GameEconomicsManager::AddPackageToPlayer(const Item& offer) {
  auto package = offer->GetDetail<PackageDetail>("");
  auto catalog = Catalog();
  auto data = Data();
  if (!package || !catalog || !data) return;
  // Each content item is its own change, with its own save and request, so listeners hear of a
  // package step by step. Items that the catalog does not know, or that carry neither tag, are
  // passed over.
  for (const auto& content : package->Items()) {
    auto item = catalog->GetContentItemById(content.itemId);
    if (!item) continue;
    if (HasTag(*item, KivoConstants::CurrencyItemTag)) {
      ChangeRecord(data->GetCurrency(), [&](CurrencyData& c) { c.AddCurrency(content.itemId, content.amount); });
    } else if (HasTag(*item, KivoConstants::InventoryItemTag)) {
      ChangeRecord(data->GetInventory(), [&](InventoryData& i) { i.AddItem(content.itemId, content.amount); });
    }
  }
}

void GameEconomicsManager::Collect(const std::shared_ptr<RewardContentItem>& rewardItem, int32_t amount) {
  auto data = Data();
  if (!rewardItem || !data) return;
  const int32_t id = rewardItem->RewardItemID();
  if (rewardItem->RewardType() == RewardContentItem::RewardTypeEnum::InventoryItem) {
    ChangeRecord(data->GetInventory(), [&](InventoryData& i) { i.AddItem(id, amount); });
  } else {
    // Every reward type other than InventoryItem is booked as currency.
    ChangeRecord(data->GetCurrency(), [&](CurrencyData& c) { c.AddCurrency(id, amount); });
  }
}

void GameEconomicsManager::ActivateOfferItem(const Item& offer) {
  auto data = Data();
  auto package = offer ? offer->GetDetail<PackageDetail>("") : nullptr;
  if (!data || !package || package->Items().empty()) return;
  auto category = offer->GetDetail<ShopCategoryDetail>("");
  ChangeRecord(data->GetInventory(), [&](InventoryData& inventory) {
    // The category is switched off before the new item is switched on; the other way round, an
    // item of that same category would end up inactive. Without a category detail the other items
    // keep their state.
    if (category)
      for (const auto& entry : inventory.GetCategoryItems(std::to_string(category->CategoryId())))
        inventory.SetItemActive(entry.itemID, false);
    // Only the first item of the package becomes active, which the test for an empty package above
    // makes possible.
    inventory.SetItemActive(package->Items().front().itemId, true);
  });
}

// --- Payout draws ------------------------------------------------------------------------------------------

std::shared_ptr<PayoutContentItem> GameEconomicsManager::GetPayoutContentItemByID(int32_t id) {
  auto it = payoutContentItemIDCache.find(id);
  return it == payoutContentItemIDCache.end() ? nullptr : it->second;
}

std::shared_ptr<PayoutContentItem> GameEconomicsManager::GetPayoutContentItemByName(const std::string& name) {
  auto it = payoutContentItemNameCache.find(name);
  return it == payoutContentItemNameCache.end() ? nullptr : it->second;
}

const PayoutSpecification* GameEconomicsManager::GetPayoutSpecification(const std::string& context) {
  auto it = payoutSpecContextCache.find(context);
  return it == payoutSpecContextCache.end() ? nullptr : &it->second;
}

// Pays one item and moves the entry's counters. An unknown name returns false and leaves results
// and counters untouched, so a failed payout does not use up a draw number.
bool GameEconomicsManager::PayOut(const std::string& name, DrawEntry& entry, std::vector<PayoutResult>& results) {
  auto item = GetPayoutContentItemByName(name);
  if (!item) {
    Log::Error("[Kivo Game Economics] \"" + name + "\" of \"" + entry.payoutContext + "\" is no payout item.");
    return false;
  }
  // Limits given the wrong way round are accepted: 5 and 2 give amounts from 2 to 5.
  const int32_t low = std::min(item->minAmount, item->maxAmount);
  const int32_t high = std::max(item->minAmount, item->maxAmount);
  // Range leaves out its upper bound, hence high + 1. At INT32_MAX that sum would overflow, so the
  // bound is used as it stands and the largest value is not drawn.
  const int32_t amount = high == INT32_MAX ? engine::Random::Range(low, high) : engine::Random::Range(low, high + 1);
  results.push_back({name, item->rewardID, amount});
  entry.totalDrawCount += 1;
  // The count grows by one per payout, whatever the amount, while the value grows by unit value
  // times amount: 10 pieces of 5 add 1 and 50. The cast comes before the product so that it is
  // computed in 64 bits.
  entry.totalDrawValue += static_cast<int64_t>(item->unitValue) * amount;
  entry.nthDraw += 1;
  return true;
}

std::optional<std::string> GameEconomicsManager::DrawByMode(const PayoutSpecification& spec, DrawEntry& entry) {
  const auto& names = spec.includedPayoutItems;
  switch (spec.drawMode) {
    case PayoutDrawMode::FullRandom:
      if (names.empty()) return std::nullopt;
      return names[engine::Random::Range(0, static_cast<int>(names.size()))];
    case PayoutDrawMode::FixedOdds: {
      // Cards are drawn without being put back, and the deck is rebuilt only when it has run out,
      // so the odds hold exactly over one full deck. With drawModeValue 2 and weights 1 and 3 it
      // has 8 cards, 2 of the first item and 6 of the second.
      if (entry.deck.empty()) {
        for (int32_t r = 0; r < spec.drawModeValue; ++r)
          for (const auto& name : names) {
            auto item = GetPayoutContentItemByName(name);
            for (int32_t w = 0; item && w < item->weight; ++w) entry.deck.push_back(name);
          }
      }
      // Still empty if no name is known or no weight is positive; the slot then pays nothing.
      if (entry.deck.empty()) return std::nullopt;
      const auto pick = static_cast<size_t>(engine::Random::Range(0, static_cast<int>(entry.deck.size())));
      std::string card = entry.deck[pick];
      entry.deck.erase(entry.deck.begin() + static_cast<std::ptrdiff_t>(pick));
      return card;
    }
    case PayoutDrawMode::TargetedValue:
      return DrawTargetedValue(spec, entry);
  }
  return std::nullopt;
}

std::optional<std::string> GameEconomicsManager::DrawTargetedValue(const PayoutSpecification& spec,
                                                                   const DrawEntry& entry) {
  const int64_t target = spec.drawModeValue;
  // Aims past the target to make up for earlier draws. With a target of 100 and 4 draws averaging
  // 90, it wants 100 + 4 * 10 = 140; an average of 110 would give 60.
  const int64_t want = target + entry.totalDrawCount * (target - entry.GetAverageValue());
  std::vector<PayoutValueDistanceEntry> candidates;
  for (const auto& name : spec.includedPayoutItems) {
    auto item = GetPayoutContentItemByName(name);
    const int64_t expected = item ? item->GetExpectedValue() : 0;
    candidates.push_back({std::llabs(expected - want), name});
  }
  if (candidates.empty()) return std::nullopt;
  // Sorts the farthest first, so that a higher index means a closer candidate. The weights below
  // depend on this order, and so does reading the smallest distance from the back.
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const auto& a, const auto& b) { return a.distance > b.distance; });
  const int64_t dmin = candidates.back().distance;
  std::vector<const std::string*> weighted;
  for (size_t j = 0; j < candidates.size(); ++j) {
    // Distances 40, 15, 13 and 10 have dmin 10 and get 0, 1 / 5 = 0, 16 / 3 = 5 and 81 / 1 = 81
    // copies, so the nearest is drawn 81 times out of 86. The max avoids a division by zero for
    // the nearest candidate and its ties.
    const int64_t copies = PowerOfFour(static_cast<int64_t>(j)) / std::max<int64_t>(1, candidates[j].distance - dmin);
    for (int64_t c = 0; c < copies; ++c) weighted.push_back(&candidates[j].payoutContext);
  }
  // A single candidate weighs nothing by the rule above: the nearest one is paid rather than none.
  if (weighted.empty()) return candidates.back().payoutContext;
  return *weighted[engine::Random::Range(0, static_cast<int>(weighted.size()))];
}

std::vector<PayoutResult> GameEconomicsManager::DrawPayout(const std::string& context) {
  std::vector<PayoutResult> results;
  const auto* spec = GetPayoutSpecification(context);
  if (spec) {
    auto* entry = _payoutDrawRecords.GetDrawEntryByContext(spec->payoutContext);
    if (!entry) {
      _payoutDrawRecords.allDrawEnteries.push_back(NewDrawEntry(spec->payoutContext));
      // Taken after the push, so that it points to the entry inside the list.
      entry = &_payoutDrawRecords.allDrawEnteries.back();
    }
    const int32_t low = std::min(spec->minItemsPerDraw, spec->maxItemsPerDraw);
    const int32_t high = std::max(spec->minItemsPerDraw, spec->maxItemsPerDraw);
    // Both ends are possible: limits of 1 and 3 give 1, 2 or 3 slots.
    const int32_t slots = engine::Random::Range(low, high + 1);
    for (int32_t slot = 0; slot < slots; ++slot) {
      bool paid = false;
      // Scripted payouts take the place of the random draw in a slot. PayOut stands before "||
      // paid" because the other order would skip the call once something had been paid. If no
      // scripted name can be paid, the slot falls back to the draw mode.
      for (const auto& scripted : spec->scriptedPayouts)
        if (scripted.nthDraw == entry->nthDraw) paid = PayOut(scripted.payoutName, *entry, results) || paid;
      if (paid) continue;
      if (auto name = DrawByMode(*spec, *entry)) PayOut(*name, *entry, results);
    }
  }
  // One save covers all slots, including cards taken from the deck and any new entry.
  Save(_drawStore, _payoutDrawRecords);
  return results;
}

void GameEconomicsManager::LogEntry(const DrawEntry& entry) const {
  Log::Info("============= ENTRY ============");
  Log::Info("Name = " + entry.payoutContext);
  Log::Info("DeckCount = " + std::to_string(entry.deck.size()));
  Log::Info("Nth Draw = " + std::to_string(entry.nthDraw));
  Log::Info("Count = " + std::to_string(entry.totalDrawCount));
  Log::Info("Value = " + std::to_string(entry.totalDrawValue));
  Log::Info("Avrg = " + std::to_string(entry.GetAverageValue()));
}

// An unknown context prints only the closing line.
void GameEconomicsManager::PrintDrawEntries(const std::string& context) {
  if (auto* entry = _payoutDrawRecords.GetDrawEntryByContext(context)) LogEntry(*entry);
  Log::Info("==============  END  ===========");
}

// The entry is read at the time of printing, so its counters already include the draws listed
// below it.
void GameEconomicsManager::PrintResults(const std::string& context, const std::vector<PayoutResult>& results) {
  if (auto* entry = _payoutDrawRecords.GetDrawEntryByContext(context)) LogEntry(*entry);
  Log::Info("============= DRAWS ============");
  for (size_t i = 0; i < results.size(); ++i)
    Log::Info(std::to_string(i + 1) + ". Draw: " + results[i].payoutName + " x" + std::to_string(results[i].amount));
  Log::Info("==============  END  ===========");
}

}  // namespace kivo
