#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/engine/Fields.h"

namespace kivo {

struct CurrencyEntry {
  CurrencyEntry() = default;
  CurrencyEntry(int32_t id, int32_t value) : currencyID(id), amount(value) {}
  int32_t currencyID = 0;
  int32_t amount = 0;
  void Bind(engine::Fields& f) {
    f("currencyID", currencyID);
    f("amount", amount);
  }
};

// The player's soft currencies, stored under "currency_data". A look-up of a missing id adds it with 0.
class CurrencyData {
 public:
  static constexpr std::string_view storageKey = "currency_data";

  CurrencyData() = default;
  explicit CurrencyData(std::vector<CurrencyEntry> entries) : currencies(std::move(entries)) {}

  // The entry stays valid until the next look-up adds one.
  CurrencyEntry& GetCurrencyByID(int32_t currencyID);
  // No bound applies; the amount may be negative.
  void AddCurrency(int32_t currencyID, int32_t amount) { GetCurrencyByID(currencyID).amount += amount; }
  const std::vector<CurrencyEntry>& Currencies() const { return currencies; }

  void Bind(engine::Fields& f) {
    f("currencies", currencies);
    currencyCache.reset();
  }
  static std::shared_ptr<CurrencyData> DefaultData();
  static void StoreDefaultData();

 private:
  std::vector<CurrencyEntry> currencies;
  // Id -> position in the list, built on first use; the first of duplicate ids wins.
  std::unique_ptr<std::unordered_map<int32_t, size_t>> currencyCache;
};

}  // namespace kivo
