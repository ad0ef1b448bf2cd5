/*
 * Finds currency entries by id through a lazily built index, and supplies the starting record.
 */
#include "core/CurrencyData.h"

#include "core/RecordJson.h"
#include "platform/prefs/PlayerPrefs.h"

namespace kivo {

CurrencyEntry& CurrencyData::GetCurrencyByID(int32_t currencyID) {
  if (!currencyCache) {
    currencyCache = std::make_unique<std::unordered_map<int32_t, size_t>>();
    // emplace leaves an existing key alone: for ids 1, 2, 1, id 1 keeps position 0.
    for (size_t i = 0; i < currencies.size(); ++i) currencyCache->emplace(currencies[i].currencyID, i);
  }
  auto it = currencyCache->find(currencyID);
  if (it != currencyCache->end()) return currencies[it->second];
  currencies.emplace_back(currencyID, 0);
  // The index stores positions because growing the vector can move its entries.
  currencyCache->emplace(currencyID, currencies.size() - 1);
  return currencies.back();
}

std::shared_ptr<CurrencyData> CurrencyData::DefaultData() {
  return std::make_shared<CurrencyData>(std::vector<CurrencyEntry>{CurrencyEntry(1, 0)});
}

void CurrencyData::StoreDefaultData() {
  engine::PlayerPrefs::SetString(storageKey, record_json::Write(*DefaultData()));
}

}  // namespace kivo
