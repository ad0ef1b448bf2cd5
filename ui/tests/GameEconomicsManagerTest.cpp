// The economy module on a root with the real catalog and data modules: offers unlocked, made available,
// bought and gifted; the three draw modes; the three records saved, reloaded and kept when unreadable.
#include <gmock/gmock.h>

#include "platform/prefs/PlayerPrefs.h"
#include "ui/tests/EconomyFixture.h"

namespace {

using kivo::AvailabilityRule;
using kivo::ContentItemPtr;
using kivo::OfferAvailabilityRuleType;
using kivo::OfferUnlockRuleType;
using kivo::PayoutDrawMode;
using kivo::UnlockRule;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Adds one helper to the shared fixture. The tests set up offers or payout specifications first,
// boot, and then call the module directly, with no screens involved.
class EconomyTest : public uitest::EconomyFixture {
 protected:
  // Keeps the order of the draw and drops the amounts, which may be random.
  std::vector<std::string> Names(const std::vector<kivo::PayoutResult>& results) {
    std::vector<std::string> out;
    for (const auto& r : results) out.push_back(r.payoutName);
    return out;
  }
};

TEST_F(EconomyTest, UnlockRulesAreTestedInOrderAndAnUnlockIsKept) {
  const int64_t now = clock->NowUnixMilliseconds();
  struct Case {
    const char* name;
    std::vector<UnlockRule> rules;
    bool unlocked;
  };
  // Date rules hold whole seconds in 32 bits while the clock gives milliseconds, hence the
  // division and the cast.
  const int32_t nowSeconds = static_cast<int32_t>(now / 1000);
  // The limits are inclusive: 50 coins meet a rule of 50 and miss one of 51, and level 3 meets a
  // rule of 3. The rule on seconds since installation does not hold an offer back. In the last
  // case the second rule would pass, so the failing first one must be enough to lock.
  const std::vector<Case> cases = {
      {"NoRules", {}, true},
      {"EnoughCoins", {{OfferUnlockRuleType::RequireCurrencyItem, kCoins, 50}}, true},
      {"TooFewCoins", {{OfferUnlockRuleType::RequireCurrencyItem, kCoins, 51}}, false},
      {"OwnsHat", {{OfferUnlockRuleType::RequireInventoryItem, kRedHat, 1}}, true},
      {"PlayerLevel", {{OfferUnlockRuleType::RequirePlayerLevel, 0, 3}}, true},
      {"GameLevelTooHigh", {{OfferUnlockRuleType::RequireGameLevel, 0, 4}}, false},
      {"BoughtOnce", {{OfferUnlockRuleType::RequireShopOffer, 900, 1}}, true},
      {"BoughtTwice", {{OfferUnlockRuleType::RequireShopOffer, 900, 2}}, false},
      {"NoSuchOffer", {{OfferUnlockRuleType::RequireShopOffer, 12345, 1}}, false},
      {"DateReached", {{OfferUnlockRuleType::RequireCertainDate, 0, nowSeconds}}, true},
      {"DateAhead", {{OfferUnlockRuleType::RequireCertainDate, 0, nowSeconds + 3600}}, false},
      {"ComingSoon", {{OfferUnlockRuleType::ComingSoon, 0, 0}}, false},
      {"InstallTimeIgnored", {{OfferUnlockRuleType::RequireSecondsAfterInstallation, 0, 999999}}, true},
      {"FirstFails", {{OfferUnlockRuleType::ComingSoon, 0, 0}, {OfferUnlockRuleType::RequirePlayerLevel, 0, 0}}, false},
  };
  // The offer that the RequireShopOffer cases refer to by id. It is completed once below, so a
  // rule asking for one purchase passes and one asking for two fails.
  auto required = Offer(900, "Required", 0, {});
  std::vector<ContentItemPtr> offers;
  // Offers are added in the order of the cases, so index i means the same row in both lists.
  for (size_t i = 0; i < cases.size(); ++i)
    offers.push_back(Offer(1000 + static_cast<int32_t>(i), cases[i].name, 10, {{kRedHat, 1}}, cases[i].rules));
  Boot();
  // The player's state must be in place before the first question about an unlock, because the
  // answer is stored and a later change could not undo it.
  SetCoins(50);
  Inventory().AddItem(kRedHat, 1);
  data->GetPlayerData()->Data()->currentLevel = 3;
  economy->CompleteTransaction(required);

  // An unlocked offer reports the time of its unlock in milliseconds, a locked one -1.
  for (size_t i = 0; i < cases.size(); ++i)
    EXPECT_EQ(economy->GetOfferUnlockDate(offers[i]), cases[i].unlocked ? now : -1) << cases[i].name;

  // Once unlocked, always unlocked at that time, even after the rule stops holding and across launches.
  clock->Advance(60'000);
  // The coin rule no longer holds now, so the EnoughCoins offer can only report its old date from
  // the stored record. The clock moves just 60 seconds, so the date one hour ahead stays locked.
  SetCoins(0);
  auto again = Relaunched();
  for (size_t i = 0; i < cases.size(); ++i)
    EXPECT_EQ(again->GetOfferUnlockDate(offers[i]), cases[i].unlocked ? now : -1) << cases[i].name;
  // Seven of the cases expect a locked offer. The required offer has no rules and is not among
  // them.
  EXPECT_EQ(economy->GetLockedShopOffers().size(), 7u);
}

// Availability is a question apart from the unlock, so an offer can be locked and still count as
// available. The amount limit counts completed transactions; the time limit adds milliseconds to
// the unlock date, which for a locked offer gives -1 + 5000, a moment long past.
TEST_F(EconomyTest, AvailabilityFollowsTimeAndAmountLimits) {
  auto once = Offer(20, "Once", 0, {{kRedHat, 1}}, {}, {{OfferAvailabilityRuleType::AmountLimited, 1}});
  auto later = Offer(21, "Later", 0, {{kRedHat, 1}}, {}, {{OfferAvailabilityRuleType::TimeLimited, 5000}});
  auto lockedLater = Offer(22, "LockedLater", 0, {{kRedHat, 1}}, {{OfferUnlockRuleType::ComingSoon, 0, 0}},
                           {{OfferAvailabilityRuleType::TimeLimited, 5000}});
  auto instant = Offer(23, "Instant", 0, {{kRedHat, 1}}, {}, {{OfferAvailabilityRuleType::Instant, 0}});
  Boot();
  EXPECT_TRUE(economy->IsOfferAvailable(once));
  economy->CompleteTransaction(once);
  EXPECT_FALSE(economy->IsOfferAvailable(once));

  EXPECT_FALSE(economy->IsOfferAvailable(later));       // unlocked now, available once 5 s have passed
  EXPECT_TRUE(economy->IsOfferAvailable(lockedLater));  // a locked offer counts its unlock date as -1
  // One millisecond more than the limit, so the test does not depend on how the exact boundary is
  // treated.
  clock->Advance(5001);
  EXPECT_TRUE(economy->IsOfferAvailable(later));
  EXPECT_TRUE(economy->IsOfferAvailable(instant));
  EXPECT_EQ(economy->GetUnavailableShopOffers(), std::vector<ContentItemPtr>{once});
}

// A paid purchase needs the full price, and a gift skips both the check and the charge. Either way
// a completed purchase adds the package, records a transaction and calls back once.
TEST_F(EconomyTest, PurchasesChargeTheirPriceAndGiftsDoNot) {
  auto coinPack = Offer(30, "CoinPack", 0, {{kGems, 5}, {kCoins, 100}}, {}, {}, kGems);
  auto hat = Offer(31, "RedHatOffer", 40, {{kRedHat, 1}});
  Boot();
  std::vector<std::string> calls;
  auto note = [&](const ContentItemPtr& offer, bool success) {
    calls.push_back(offer->ItemName() + (success ? ":ok" : ":failed"));
  };
  struct Case {
    int32_t coins;
    bool gifted;
    int32_t coinsAfter;
    int32_t hatsAfter;
    std::vector<std::string> calls;
  };
  const std::vector<Case> cases = {
      {40, false, 0, 1, {"RedHatOffer:ok"}},
      {39, false, 39, 0, {}},  // not affordable: nothing changes and nobody is called back
      {0, true, 0, 1, {"RedHatOffer:ok"}},
  };
  for (const auto& c : cases) {
    SetCoins(c.coins);
    // Each case starts without a hat, so the amount afterwards is what this purchase gave.
    Inventory().GetItemByID(kRedHat).amount = 0;
    calls.clear();
    // Transactions pile up over the cases, so only the growth is checked: one when the callback
    // was expected, none otherwise.
    const size_t before = economy->GetAllTransactionsOfOffer(hat).size();
    economy->PurchaseOffer(hat, c.gifted, note);
    EXPECT_EQ(Coins(), c.coinsAfter);
    EXPECT_EQ(Inventory().GetItemByID(kRedHat).amount, c.hatsAfter);
    EXPECT_EQ(calls, c.calls);
    EXPECT_EQ(economy->GetAllTransactionsOfOffer(hat).size(), before + (c.calls.empty() ? 0 : 1));
  }
  // A gifted package of currencies adds each, without touching the price currency.
  SetCoins(0);
  // The callback is optional.
  economy->PurchaseOffer(coinPack, true, nullptr);
  EXPECT_EQ(Coins(), 100);
  EXPECT_EQ(economy->GetAmountInPlayer(kGems), 5);
  EXPECT_EQ(economy->GetAmountInPlayer(kHats), 0);  // neither a currency nor an inventory item

  // The records were saved as they changed: a later launch reads the same transactions.
  auto again = Relaunched();
  // Two hat purchases went through and the coin pack followed, so the offer ids in order are 31,
  // 31, 30.
  ASSERT_EQ(again->GetAllTransactions().size(), 3u);
  EXPECT_EQ(again->GetAllTransactions()[0].offerID, 31);
  EXPECT_EQ(again->GetAllTransactions()[2].offerID, 30);
  EXPECT_EQ(again->GetAllTransactions()[2].executionDate, clock->NowUnixMilliseconds());
  // The purchase must save the purse as well as the transaction, since the test itself only saved
  // it at 0.
  EXPECT_TRUE(engine::PlayerPrefs::GetString("currency_data").find("\"amount\":100") != std::string::npos);
}

// Both hats belong to the category kHats, so equipping the blue one takes the red one off. The
// test never adds the blue hat to the inventory itself.
TEST_F(EconomyTest, ActivatingAnOfferEquipsItsItemAlone) {
  auto blue = Offer(40, "BlueHatOffer", 0, {{kBlueHat, 1}});
  Boot();
  Inventory().AddItem(kRedHat, 1);
  Inventory().SetItemActive(kRedHat, true);
  economy->ActivateOfferItem(blue);
  EXPECT_FALSE(Inventory().GetItemByID(kRedHat).active);
  EXPECT_TRUE(Inventory().GetItemByID(kBlueHat).active);
}

// Weights 1 and 3 with a mode value of 2 make a deck of 2 * (1 + 3) = 8 cards, two A and six B.
// Five draws leave 3 cards, which the relaunched module reads back, and three more empty the deck.
// Exactly two A must have come by then, whatever the order.
TEST_F(EconomyTest, FixedOddsUseUpTheirDeckAcrossLaunchesBeforeRefilling) {
  economySettings->payoutContentItems = {Payout("A", 1, 1, 1, 1), Payout("B", 2, 3, 1, 1)};
  economySettings->allPayoutSpecs = {Spec("Deck", PayoutDrawMode::FixedOdds, 2, {"A", "B"})};
  Boot();
  int as = 0;
  // The comparison binds tighter than +=, so each A adds one.
  for (int i = 0; i < 5; ++i) as += economy->DrawPayout("Deck").front().payoutName == "A";
  auto again = Relaunched();
  EXPECT_EQ(again->payoutDrawRecords().allDrawEnteries.front().deck.size(), 3u);
  for (int i = 0; i < 3; ++i) as += again->DrawPayout("Deck").front().payoutName == "A";
  EXPECT_EQ(as, 2);
  again->DrawPayout("Deck");  // the ninth refills
  const auto& entry = again->payoutDrawRecords().allDrawEnteries.front();
  // The ninth draw fills the deck with 8 cards again and takes one. nthDraw is the number of the
  // next draw, so it is one ahead of the total.
  EXPECT_EQ(entry.deck.size(), 7u);
  EXPECT_EQ(entry.totalDrawCount, 9);
  EXPECT_EQ(entry.nthDraw, 10);
}

// Each specification shows one rule by a result that chance cannot change, so only names are
// compared. Contexts with no items, no slots or no specification give an empty result.
TEST_F(EconomyTest, DrawModesAndScriptedDrawsPayTheExpectedItems) {
  economySettings->payoutContentItems = {
      Payout("Far", 1, 1, 150, 150),       Payout("Mid", 2, 1, 80, 80), Payout("Near", 3, 1, 110, 110),
      Payout("Coins", 4, 1, 5, 10, 2, 77), Payout("Gems", 5, 1, 1, 1),
  };
  using kivo::ScriptedPayoutResult;
  economySettings->allPayoutSpecs = {
      // distances 50, 20, 10 from the target 100: only the nearest has weight
      Spec("Targeted", PayoutDrawMode::TargetedValue, 100, {"Far", "Mid", "Near"}),
      Spec("Single", PayoutDrawMode::TargetedValue, 0, {"Mid"}),
      Spec("Random", PayoutDrawMode::FullRandom, 0, {"Gems"}),
      // the scripted draws 1 and 2 both pay in the first slot; the second slot draws by the mode
      Spec("Scripted", PayoutDrawMode::FullRandom, 0, {"Gems"},
           {ScriptedPayoutResult{1, "Coins"}, ScriptedPayoutResult{2, "Coins"}}, 2, 2),
      Spec("Empty", PayoutDrawMode::FullRandom, 0, {}, {}, 0, 0),
      Spec("NoItems", PayoutDrawMode::TargetedValue, 0, {}),
  };
  Boot();
  struct Case {
    std::string context;
    std::vector<std::string> paid;
  };
  const std::vector<Case> cases = {
      {"Targeted", {"Near"}}, {"Single", {"Mid"}}, {"Random", {"Gems"}},  {"Scripted", {"Coins", "Coins", "Gems"}},
      {"Empty", {}},          {"NoItems", {}},     {"NoSuchContext", {}},
  };
  for (const auto& c : cases) {
    // Deleting the key first makes sure that a key found afterwards was written by this very call.
    engine::PlayerPrefs::DeleteKey("payout_draw_records");
    auto results = economy->DrawPayout(c.context);
    EXPECT_EQ(Names(results), c.paid) << c.context;
    EXPECT_TRUE(engine::PlayerPrefs::HasKey("payout_draw_records")) << c.context;  // saved even when empty
  }
  // A copy, kept in a local so that the entry pointer taken from it below stays valid.
  auto records = economy->payoutDrawRecords();
  const auto* entry = records.GetDrawEntryByContext("Scripted");
  ASSERT_TRUE(entry);
  // Draws 1 and 2 are scripted and the second slot takes draw 3, so the next number is 4.
  EXPECT_EQ(entry->nthDraw, 4);
  EXPECT_EQ(entry->totalDrawCount, 3);
  // Each Coins draw is worth its amount of 5 to 10 times the unit value 2, and Gems adds 1, so the
  // total lies between 21 and 41.
  EXPECT_GE(entry->totalDrawValue, 2 * (5 + 5) + 1);
  EXPECT_LE(entry->totalDrawValue, 2 * (10 + 10) + 1);
}

// Low and High are each 10 away from the target 20, Huge is 480 away. No item has the value 20
// itself, so the average gets there only if the choice reacts to what was drawn before.
TEST_F(EconomyTest, TargetedDrawsSteerTheAverageTowardsTheTarget) {
  economySettings->payoutContentItems = {Payout("Low", 1, 1, 10, 10), Payout("High", 2, 1, 30, 30),
                                         Payout("Huge", 3, 1, 500, 500)};
  economySettings->allPayoutSpecs = {Spec("Steer", PayoutDrawMode::TargetedValue, 20, {"Low", "High", "Huge"})};
  Boot();
  for (int i = 0; i < 40; ++i) economy->DrawPayout("Steer");
  const auto& entry = economy->payoutDrawRecords().allDrawEnteries.front();
  EXPECT_EQ(entry.totalDrawCount, 40);
  // Over 40 draws this allows a total value between 600 and 1000.
  EXPECT_NEAR(static_cast<double>(entry.totalDrawValue) / 40.0, 20.0, 5.0);
}

TEST_F(EconomyTest, StoredRecordsAreMendedOrKeptButNeverLost) {
  // One draw is worth 1,000,000 * 1000 = 1,000,000,000, so a single one shows whether the stored
  // total is kept in more than 32 bits.
  economySettings->payoutContentItems = {Payout("Big", 1, 1, 1000000, 1000000, 1000)};
  economySettings->allPayoutSpecs = {Spec("Old", PayoutDrawMode::FullRandom, 0, {"Big"}),
                                     Spec("New", PayoutDrawMode::FullRandom, 0, {"Big"})};
  // Records of an older install: only "Old" has an entry, and its value is past 2^31 already.
  engine::PlayerPrefs::SetString("payout_draw_records",
                                 R"({"allDrawEnteries":[{"payoutContext":"Old","deck":[],"totalDrawCount":3,)"
                                 R"("totalDrawValue":3000000000,"nthDraw":4}]})");
  // The text stops in the middle of a record, so it cannot be parsed. Both strings are stored
  // before Boot, because the module reads its records while it starts.
  const std::string broken = R"({"completedTransactions":[{"offerID":)";
  engine::PlayerPrefs::SetString("shop_offer_transactions", broken);
  auto hat = Offer(50, "Hat", 0, {{kRedHat, 1}});
  Boot();
  EXPECT_TRUE(log.Contains("\"shop_offer_transactions\" can not be read"));

  // A reference to the live list, so the draw below is visible through it.
  const auto& entries = economy->payoutDrawRecords().allDrawEnteries;
  ASSERT_EQ(entries.size(), 2u);
  // A specification without a stored entry gets a fresh one behind the old, with its first draw
  // still to come.
  EXPECT_EQ(entries[1].payoutContext, "New");
  EXPECT_EQ(entries[1].nthDraw, 1);
  economy->DrawPayout("Old");
  EXPECT_EQ(entries[0].totalDrawValue, 3'000'000'000 + 1'000'000'000);
  // The new module reads the preferences, so this shows that the large total was saved whole and
  // not only held in memory.
  EXPECT_EQ(Relaunched()->payoutDrawRecords().allDrawEnteries[0].totalDrawValue, 4'000'000'000);

  // The unreadable transactions stay on disk as they were, though purchases go on in memory.
  economy->PurchaseOffer(hat, true, nullptr);
  EXPECT_EQ(economy->GetAllTransactions().size(), 1u);
  EXPECT_EQ(engine::PlayerPrefs::GetString("shop_offer_transactions"), broken);
}

TEST_F(EconomyTest, DeveloperListingsShowTheEntryAndEachDraw) {
  economySettings->payoutContentItems = {Payout("Gems", 1, 1, 2, 2, 3)};
  economySettings->allPayoutSpecs = {Spec("Daily Spin", PayoutDrawMode::FullRandom, 0, {"Gems"})};
  Boot();
  // An amount of 2 at unit value 3 gives the Value 6, and over one draw the average is 6 as well.
  // FullRandom keeps no deck, hence a count of 0, and the next draw is number 2.
  auto results = economy->DrawPayout("Daily Spin");
  economy->PrintResults("Daily Spin", results);
  // Each line is looked for by itself, so the test fixes their wording but not their order.
  for (const char* line : {"============= ENTRY ============", "Name = Daily Spin", "DeckCount = 0", "Nth Draw = 2",
                           "Count = 1", "Value = 6", "Avrg = 6", "============= DRAWS ============", "1. Draw: Gems",
                           "==============  END  ==========="})
    EXPECT_TRUE(log.Contains(line)) << line;
}

}  // namespace
