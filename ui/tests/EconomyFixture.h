/*
 * Gives tests a real catalog and a real economy module, wired into the dependency container next
 * to what the base fixture supplies. The constructor fills a small catalog and stores the extra
 * bindings in a callback. A test then adds offers and payout specifications to the shared settings
 * objects, boots the root, and works on the live currency and inventory records through the
 * accessors. The static builders only make values, while Offer also puts its item into the
 * catalog. Relaunched makes a second economy module over the same settings and stored preferences,
 * so that a test can compare memory with what was saved.
 */
#pragma once

// The framework root with the real catalog and economy modules beside the measurement fixture's modules,
// and a small catalog built in code: two currencies, hats of one shop category, and shop offers.
#include <gmock/gmock.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "core/GameModManager.h"
#include "core/KivoConstants.h"
#include "measurement/tests/MeasurementFixture.h"
#include "platform/engine/Random.h"
#include "ui/GameEconomicsManager.h"

namespace uitest {

using kivo::ContentItemPtr;

class EconomyFixture : public measuretest::MeasurementFixture {
 protected:
  // Catalog ids. kHats is the category that both hats name, so it is neither a currency nor
  // something a player owns.
  static constexpr int32_t kCoins = 1, kGems = 2, kHats = 100, kRedHat = 11, kBlueHat = 12;

  // The fixed seed makes random draws repeat from run to run. The members below are already built
  // when this body runs, because default member initializers come before the constructor body, so
  // Add can use catalogSettings here.
  EconomyFixture() {
    engine::Random::InitState(7);
    // Only stored here, not run. The lambda reads the members through this, so a test that swaps
    // one of the shared pointers has to do so before the bindings are made.
    bindMore = [this](kivo::DiContainer& c) {
      c.BindInstance<kivo::IGameModManager>(catalog);
      c.BindInstance<kivo::IGameModSettings>(std::static_pointer_cast<kivo::IGameModSettings>(catalogSettings));
      c.BindInstance<kivo::IGameEconomicsManager>(economy);
      c.BindInstance<kivo::IGameEconomicsSettings>(
          std::static_pointer_cast<kivo::IGameEconomicsSettings>(economySettings));
    };
    Add(Item(kCoins, "Coins", kivo::KivoConstants::CurrencyItemTag));
    Add(Item(kGems, "Gems", kivo::KivoConstants::CurrencyItemTag));
    Add(Item(kHats, "Hats", kivo::KivoConstants::ShopCategoryItemTag));
    Add(Item(kRedHat, "RedHat", kivo::KivoConstants::InventoryItemTag, kHats));
    Add(Item(kBlueHat, "BlueHat", kivo::KivoConstants::InventoryItemTag, kHats));
  }

  // A category of -1 means that the item belongs to none and gets no category detail; 0 would
  // count as a real category.
  static ContentItemPtr Item(int32_t id, const std::string& name, std::string_view tag, int32_t category = -1) {
    auto item = std::make_shared<kivo::KivoContentItem>();
    item->SetItemID(id);
    item->SetItemName(name);
    item->SetItemTags({std::string(tag)});
    if (category >= 0) {
      auto detail = std::make_shared<kivo::ShopCategoryDetail>();
      detail->values.categoryId = category;
      item->ItemDetails().push_back(detail);
    }
    return item;
  }
  // Takes a copy of the list, appends and sets the whole list again, so the settings change
  // through their setter. Nothing checks for an id that is already used, so callers must pick
  // fresh ones.
  void Add(const ContentItemPtr& item) {
    auto items = catalogSettings->ContentItemList();
    items.push_back(item);
    catalogSettings->SetContentItems(std::move(items));
  }

  // A shop offer of the hat category: its price, its package, its unlock and availability rules.
  ContentItemPtr Offer(int32_t id, const std::string& name, int32_t price, std::vector<kivo::PackageContent> package,
                       std::vector<kivo::UnlockRule> unlock = {}, std::vector<kivo::AvailabilityRule> availability = {},
                       int32_t priceCurrency = kCoins) {
    // An offer carries all four details, even when its package or rule lists are empty. A price of
    // 0 makes it free. The returned pointer is the same object as the one in the catalog, so tests
    // can hand it straight to the economy module.
    auto offer = Item(id, name, kivo::KivoConstants::ShopOfferItemTag, kHats);
    auto priceDetail = std::make_shared<kivo::PriceDetail>();
    priceDetail->values = {price, priceCurrency};
    auto packageDetail = std::make_shared<kivo::PackageDetail>();
    packageDetail->values.items = std::move(package);
    auto unlockDetail = std::make_shared<kivo::UnlockDetail>();
    unlockDetail->values.rules = std::move(unlock);
    auto availabilityDetail = std::make_shared<kivo::AvailabilityDetail>();
    availabilityDetail->values.rules = std::move(availability);
    offer->ItemDetails().insert(offer->ItemDetails().end(),
                                {priceDetail, packageDetail, unlockDetail, availabilityDetail});
    Add(offer);
    return offer;
  }

  // The argument order differs from the order of the fields, and the reward id comes last.
  // Payout("Coins", 4, 1, 5, 10, 2, 77) is item 4 with weight 1, an amount of 5 to 10, 2 value
  // points per unit and reward 77.
  static kivo::PayoutContentItem Payout(const std::string& name, int32_t id, int32_t weight, int32_t minAmount,
                                        int32_t maxAmount, int32_t unitValue = 1, int32_t rewardID = 0) {
    kivo::PayoutContentItem item;
    item.itemName = name;
    item.itemID = id;
    item.rewardID = rewardID;
    item.weight = weight;
    item.minAmount = minAmount;
    item.maxAmount = maxAmount;
    item.unitValue = unitValue;
    return item;
  }
  // The meaning of modeValue depends on the mode: the number of copies in a FixedOdds deck, or the
  // value aimed at by TargetedValue. The tests pass 0 for FullRandom. The names must match the
  // itemName of payout items.
  static kivo::PayoutSpecification Spec(const std::string& context, kivo::PayoutDrawMode mode, int32_t modeValue,
                                        std::vector<std::string> names,
                                        std::vector<kivo::ScriptedPayoutResult> scripted = {}, int32_t minItems = 1,
                                        int32_t maxItems = 1) {
    kivo::PayoutSpecification spec;
    spec.payoutContext = context;
    spec.drawMode = mode;
    spec.drawModeValue = modeValue;
    spec.includedPayoutItems = std::move(names);
    spec.scriptedPayouts = std::move(scripted);
    spec.minItemsPerDraw = minItems;
    spec.maxItemsPerDraw = maxItems;
    return spec;
  }

  // These return the live records, not copies. A change made through them is seen at once in
  // memory but is not written to the preferences by itself.
  kivo::CurrencyData& Currency() { return *data->GetCurrency()->Data(); }
  kivo::InventoryData& Inventory() { return *data->GetInventory()->Data(); }
  int32_t Coins() { return Currency().GetCurrencyByID(kCoins).amount; }
  // Saves after the change so that the stored purse agrees with the one in memory.
  void SetCoins(int32_t amount) {
    Currency().GetCurrencyByID(kCoins).amount = amount;
    data->GetCurrency()->SaveData();
  }

  // A second economy module on the same preference store: what a later launch reads back.
  std::shared_ptr<kivo::GameEconomicsManager> Relaunched() {
    // The new module is not bound in the container, and it shares only settings and stored
    // preferences with the first. Draws or purchases made on one afterwards do not show in the
    // memory of the other.
    auto again = std::make_shared<kivo::GameEconomicsManager>();
    again->Initialize(economySettings);
    return again;
  }

  // Tests fill the settings objects in place, and the modules are given these same objects.
  std::shared_ptr<kivo::GameModSettings> catalogSettings = std::make_shared<kivo::GameModSettings>();
  std::shared_ptr<kivo::GameModManager> catalog = std::make_shared<kivo::GameModManager>();
  std::shared_ptr<kivo::GameEconomicsSettings> economySettings = std::make_shared<kivo::GameEconomicsSettings>();
  std::shared_ptr<kivo::GameEconomicsManager> economy = std::make_shared<kivo::GameEconomicsManager>();
};

}  // namespace uitest
