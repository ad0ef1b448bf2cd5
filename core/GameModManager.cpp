/*
 * Implements the content catalog and the module that answers lookups on it. The settings own the
 * item list, hand out ids and announce edits; the manager copies the list into maps by id and by
 * name, and rebuilds them when an addition or deletion is announced. Lookups read just those maps,
 * so they depend on Initialize having run. The level lists take another path: they are parsed from
 * A/B texts on each call and are not cached.
 */
#include "core/GameModManager.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>

#include "core/ContentItemUtility.h"
#include "core/IABTestingManager.h"
#include "core/IDataManager.h"
#include "core/KivoGameManager.h"
#include "core/contracts/IGameEconomicsManager.h"
#include "platform/engine/Log.h"

namespace kivo {
namespace {

// Paired with the manager's address to form the key of a subscription, so Dispose can remove
// exactly the handlers that Initialize added.
enum Handler : std::uintptr_t { kAdded = 1, kDeleted };

// The casts to unsigned char are needed because std::isspace is undefined for negative char
// values, which bytes of non-ASCII text can be.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

// Accepts a piece only if the whole of it is one int32 number: "12" and "+12" give 12, while "",
// "12a" and 3000000000 (out of range) give nothing.
std::optional<int32_t> ParseLevel(std::string_view piece) {
  // std::from_chars takes a leading minus but no leading plus, so the plus is removed first.
  if (!piece.empty() && piece.front() == '+') piece.remove_prefix(1);
  if (piece.empty()) return std::nullopt;
  int32_t value = 0;
  auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
  if (error != std::errc() || end != piece.data() + piece.size()) return std::nullopt;
  return value;
}

// A list of shared items read and written as a list of item objects.
template <typename T>
void BindItems(engine::Fields& f, std::string_view name, std::vector<std::shared_ptr<T>>& items) {
  size_t count = items.size();
  if (!f.BeginList(name, count)) return;
  // The elements are created before the loop below, so that each one read has an object to bind
  // into. If BeginList returned false, this point is not reached and the old items stay.
  if (f.IsReading()) {
    items.clear();
    for (size_t i = 0; i < count; ++i) items.push_back(std::make_shared<T>());
  }
  for (size_t i = 0; i < items.size(); ++i) {
    f.BeginElement(i);
    // A null item still opens and closes its element, which keeps the element indexes in step with
    // the vector when writing.
    if (items[i] && f.BeginObject("")) {
      items[i]->Bind(f);
      f.EndObject();
    }
    f.EndElement();
  }
  f.EndList();
}

}  // namespace

// --- Settings (the catalog) -------------------------------------------------------------------------

void GameModSettings::Bind(engine::Fields& f) {
  ModuleSettings::Bind(f);
  BindItems(f, "contentItems", contentItems);
  f("lastItemId", lastItemId);
  BindItems(f, "rewards", rewards);
  f("retryScreenWaitingSeconds", retryScreenWaitingSeconds);
  f("rewardMultiplierAfterAdWatch", rewardMultiplierAfterAdWatch);
  f("askAppReviewInHours", askAppReviewInHours);
}

// This and the six filters below return a vector by value, so a caller that changes the vector
// does not change the catalog's list.
ContentItems GameModSettings::GetCurrencyItems() const {
  return ContentItemUtility::GetCurrencyItems(contentItems);
}
ContentItems GameModSettings::GetInventoryItems() const {
  return ContentItemUtility::GetInventoryItems(contentItems);
}
ContentItems GameModSettings::GetShopCategoryItems() const {
  return ContentItemUtility::GetShopCategoryItems(contentItems);
}
ContentItems GameModSettings::GetUIPanelItems() const {
  return ContentItemUtility::GetUIPanelItems(contentItems);
}
ContentItems GameModSettings::GetUIPopupItems() const {
  return ContentItemUtility::GetUIPopupItems(contentItems);
}
ContentItems GameModSettings::GetUIPrefabItems() const {
  return ContentItemUtility::GetUIPrefabItems(contentItems);
}
ContentItems GameModSettings::GetShopOfferItems() const {
  return ContentItemUtility::GetShopOfferItems(contentItems);
}

ContentItemPtr GameModSettings::CreateShopCategoryItem() {
  return ContentItemUtility::CreateShopCategoryItem(GetNextItemID(), "");
}
ContentItemPtr GameModSettings::CreateShopOfferItem() {
  return ContentItemUtility::CreateShopOfferItem(GetNextItemID());
}
ContentItemPtr GameModSettings::CreateInventoryItem() {
  return ContentItemUtility::CreateInventoryItem(GetNextItemID());
}
ContentItemPtr GameModSettings::CreateCurrencyItem() {
  return ContentItemUtility::CreateCurrencyItem(GetNextItemID());
}
ContentItemPtr GameModSettings::CreateUIPanelItem() {
  return ContentItemUtility::CreateUIPanelItem(GetNextItemID());
}
ContentItemPtr GameModSettings::CreateUIPrefabItem() {
  return ContentItemUtility::CreateUIPrefabItem(GetNextItemID());
}
ContentItemPtr GameModSettings::CreateUIPopupItem() {
  return ContentItemUtility::CreateUIPopupItem(GetNextItemID());
}

// Uses up an id on each call, even if the item created with it is never added. The catalog is
// scanned only while the counter is negative: with ids 4 and 9 the counter becomes 9 and 10 is
// returned; with an empty catalog it stays -1 and 0 is returned.
int32_t GameModSettings::GetNextItemID() {
  if (lastItemId < 0) {
    // A catalog authored before the counter existed continues after its largest id.
    lastItemId = -1;
    for (const auto& item : contentItems)
      if (item) lastItemId = std::max(lastItemId, item->ItemID());
  }
  return ++lastItemId;
}

// Exactly one event is raised per call: added when there is no original, replaced otherwise, even
// if no item with the original's id was found.
void GameModSettings::AddContentItem(const ContentItemPtr& newItem, const ContentItemPtr& originalItem) {
  if (!originalItem) {
    contentItems.push_back(newItem);
    _contentItemAdded.Raise(newItem);
    return;
  }
  std::optional<size_t> position;
  // The index advances only when nothing is erased, because an erase moves the next item into the
  // current place. With ids 1, 5, 2, 5 and original id 5, the erases happen at 1 and then at 2, so
  // the new item lands after 1 and 2, where the last match stood.
  for (size_t i = 0; i < contentItems.size();) {
    if (contentItems[i] && contentItems[i]->ItemID() == originalItem->ItemID()) {
      contentItems.erase(contentItems.begin() + static_cast<std::ptrdiff_t>(i));
      position = i;
    } else {
      ++i;
    }
  }
  // Without a match the new item goes to the end.
  const size_t at = position.value_or(contentItems.size());
  contentItems.insert(contentItems.begin() + static_cast<std::ptrdiff_t>(at), newItem);
  _contentItemReplaced.Raise(newItem, originalItem);
}

// Matches by id and not by pointer, so a different object with the same id deletes the catalog's
// item too.
void GameModSettings::DeleteContentItem(const ContentItemPtr& item) {
  if (!item) return;
  ContentItems removed;
  std::erase_if(contentItems, [&](const ContentItemPtr& candidate) {
    if (!candidate || candidate->ItemID() != item->ItemID()) return false;
    removed.push_back(candidate);
    return true;
  });
  // Raised once with all the removed items, after they have left the list, so a listener that
  // rereads the catalog sees the final state. Nothing is raised when no id matched.
  if (!removed.empty()) _contentItemsDeleted.Raise(removed);
}

void GameModSettingsInstaller::Bind(engine::Fields& f) {
  f("contextKeys", contextKeys);
  // If BeginObject returns false, the settings keep the values they already have.
  if (f.BeginObject("gameModSettings")) {
    gameModSettings->Bind(f);
    f.EndObject();
  }
}

// --- Module -----------------------------------------------------------------------------------------

GameModManager::~GameModManager() {
  Dispose();
}

// Null settings are accepted: the caches stay empty and the module still completes. CompleteInit
// comes last, so the maps are filled by the time completion is signalled.
void GameModManager::Initialize(std::shared_ptr<IGameModSettings> s) {
  initRequested = true;
  settings = std::move(s);
  RefreshContentItemCaches();
  if (settings) {
    settings->ContentItemAdded().Add({this, kAdded}, [this](const ContentItemPtr&) { RefreshContentItemCaches(); });
    settings->ContentItemsDeleted().Add({this, kDeleted}, [this](const ContentItems&) { RefreshContentItemCaches(); });
  }
  CompleteInit();
}

// The handlers hold a raw pointer to this manager, while the settings are shared and can outlive
// it, so they must be removed before the manager is gone.
void GameModManager::Dispose() {
  if (!settings) return;
  settings->ContentItemAdded().Remove({this, kAdded});
  settings->ContentItemsDeleted().Remove({this, kDeleted});
}

// Rebuilds all three maps from scratch, so entries of deleted items cannot linger.
void GameModManager::RefreshContentItemCaches() {
  contentItemCacheById.clear();
  contentItemCacheByName.clear();
  rewardsIDCache.clear();
  // The full item list is offered by the concrete settings class and not by the interface; with
  // another implementation the maps stay empty.
  auto catalog = std::dynamic_pointer_cast<GameModSettings>(settings);
  if (!catalog) return;
  for (const auto& item : catalog->ContentItemList()) {
    if (!item) continue;
    // Ids are unique in a catalog; should two share one, the first keeps it.
    contentItemCacheById.emplace(item->ItemID(), item);
    // The first item in catalog order keeps a shared name. The later one is logged and cannot be
    // found by name, though it can still be found by its id.
    auto [it, added] = contentItemCacheByName.emplace(item->ItemName(), item);
    if (!added) engine::Log::Error(item->ToString() + " has a duplicate name with " + it->second->ToString());
  }
  for (const auto& reward : catalog->GetRewards())
    if (reward) rewardsIDCache.emplace(reward->ItemID(), reward);
}

ContentItemPtr GameModManager::GetContentItemById(int32_t itemId) const {
  auto it = contentItemCacheById.find(itemId);
  return it == contentItemCacheById.end() ? nullptr : it->second;
}

// An id given twice yields its item twice.
ContentItems GameModManager::GetContentItemsById(const std::vector<int32_t>& itemIds) const {
  ContentItems out;
  for (int32_t id : itemIds)
    if (auto item = GetContentItemById(id)) out.push_back(std::move(item));
  return out;
}

ContentItemPtr GameModManager::GetContentItemByName(const std::string& itemName) const {
  auto it = contentItemCacheByName.find(itemName);
  return it == contentItemCacheByName.end() ? nullptr : it->second;
}

// Rewards have a map of their own, so a reward and a content item with equal ids do not collide.
std::shared_ptr<RewardContentItem> GameModManager::GetRewardItem(int32_t rewardContentItemID) const {
  auto it = rewardsIDCache.find(rewardContentItemID);
  return it == rewardsIDCache.end() ? nullptr : it->second;
}

// "3, 7,,x,+12" gives 3, 7, 12: the empty piece and "x" are dropped, and spaces around a piece are
// trimmed.
std::vector<int32_t> GameModManager::ParseLevelList(std::string_view text) {
  std::vector<int32_t> out;
  while (true) {
    const size_t comma = text.find(',');
    // Without a further comma the position is npos, and substr then takes the whole remainder as
    // the last piece.
    if (auto level = ParseLevel(Trim(text.substr(0, comma)))) out.push_back(*level);
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  return out;
}

// Returns an empty list when the root, its config or the A/B module is absent, when A/B testing is
// off, or when the text is empty. Callers cannot tell these cases apart.
std::vector<int32_t> GameModManager::LevelList(const std::string& key) const {
  auto* root = KivoGameManager::Instance();
  auto config = root ? root->KivoGlobalConfig() : nullptr;
  if (!config || !config->abTestingEnabled) return {};
  auto ab = root->ABTestingManager();
  if (!ab) return {};
  const std::string text = ab->GetString(key);
  return text.empty() ? std::vector<int32_t>{} : ParseLevelList(text);
}

// Kept in the order of the text, unlike the excluded levels, which are sorted; neither list has
// duplicates removed.
std::vector<int32_t> GameModManager::GetLevelSequence() const {
  return LevelList("levelSequence");
}

std::vector<int32_t> GameModManager::GetExcludedLevels() const {
  auto levels = LevelList("excludedLevels");
  std::sort(levels.begin(), levels.end());
  return levels;
}

void GameModManager::OnModulesLoaded() {
  auto* root = KivoGameManager::Instance();
  auto data = root ? root->DataManager() : nullptr;
  auto catalog = std::dynamic_pointer_cast<GameModSettings>(settings);
  if (data && catalog && data->IsCurrencyNeedsInitialization()) {
    auto store = data->GetCurrency();
    if (auto currencies = store ? store->Data() : nullptr) {
      for (const auto& item : catalog->GetCurrencyItems())
        if (auto amount = item->GetDetail<AmountDetail>(""))
          currencies->AddCurrency(item->ItemID(), amount->DefaultAmount());
      store->SaveData();
      store->RequestData();
    }
    data->SetCurrencyNeedsInitialization(false);
  }
  if (data && catalog && data->IsInventoryNeedsInitialization()) {
    auto economy = root->GameEconomicsManager();
    for (const auto& item : catalog->GetInventoryItems()) {
      auto isDefault = item->GetDetail<DefaultItemDetail>("");
      if (!isDefault || !isDefault->IsDefaultItem() || !economy) continue;
      for (const auto& offer : catalog->GetShopOfferItems()) {
        auto package = offer->GetDetail<PackageDetail>("");
        // Only the first entry of an offer's package is compared with the item; later entries do
        // not make it a match.
        if (!package || package->Items().empty() || package->Items().front().itemId != item->ItemID()) continue;
        economy->PurchaseOffer(offer, true, [economy](const ContentItemPtr& gifted, bool success) {
          if (success) economy->ActivateOfferItem(gifted);
        });
      }
    }
    data->SetInventoryNeedsInitialization(false);
  }
  CompleteInit();
}

}  // namespace kivo
