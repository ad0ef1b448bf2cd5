/*
 * Implements the asset naming and validity checks of content item details. Each check returns true
 * exactly when it sets the error code to None, and most go through Report to keep the two in step.
 * The checks read the detail's own values, except the reward check, which also asks the current
 * catalog.
 */
#include "core/ContentItemDetail.h"

#include "core/DataManagerAccess.h"
#include "core/IGameModManager.h"
#include "core/KivoConstants.h"
#include "core/KivoContentItem.h"

namespace kivo {
namespace {

// Writes the code on success as well, so a stale error in the caller's variable is overwritten.
bool Report(DetailErrorCode& errorCode, DetailErrorCode code) {
  errorCode = code;
  return code == DetailErrorCode::None;
}

}  // namespace

// Item 12 named "Coin" with an untagged icon gives "12-Coin_notag-IconDetail". The name is a
// snapshot: call this again after the owner's id or name, or the tag, changes.
void ContentItemDetail::Rename(const KivoContentItem& owner) {
  const std::string tag = itemDetailTag.empty() ? "notag" : itemDetailTag;
  SetName(std::to_string(owner.ItemID()) + "-" + owner.ItemName() + "_" + tag + "-" + std::string(KindName()));
}

// Stops at the first failure: min 5, max 3, default 9 reports MinBiggerThanMax, though the default
// is too large as well. Equal bounds pass.
bool AmountDetail::IsValid(DetailErrorCode& errorCode) const {
  if (values.minAmount > values.maxAmount) return Report(errorCode, DetailErrorCode::MinBiggerThanMax);
  if (values.defaultAmount > values.maxAmount) return Report(errorCode, DetailErrorCode::DefaultBiggerThanMax);
  if (values.minAmount > values.defaultAmount) return Report(errorCode, DetailErrorCode::MinBiggerThanDefault);
  return Report(errorCode, DetailErrorCode::None);
}

bool IconDetail::IsValid(DetailErrorCode& errorCode) const {
  return Report(errorCode, values.itemIcon ? DetailErrorCode::None : DetailErrorCode::MissingIcon);
}

bool PrefabDetail::IsValid(DetailErrorCode& errorCode) const {
  return Report(errorCode, values.prefab ? DetailErrorCode::None : DetailErrorCode::MissingPrefab);
}

bool PriceDetail::IsValid(DetailErrorCode& errorCode) const {
  return Report(errorCode, values.amount < 0 ? DetailErrorCode::InvalidAmount : DetailErrorCode::None);
}

bool RewardDetail::IsValid(DetailErrorCode& errorCode) const {
  auto* catalog = CurrentGameModManager();
  auto item = catalog ? catalog->GetContentItemByName(values.rewardedItemName) : nullptr;
  // Either tag is enough, hence two calls with one tag each. A missing catalog or item ends as
  // InvalidRewardId too.
  const bool rewardable = item && (item->HasTags({std::string(KivoConstants::CurrencyItemTag)}) ||
                                   item->HasTags({std::string(KivoConstants::InventoryItemTag)}));
  return Report(errorCode, rewardable ? DetailErrorCode::None : DetailErrorCode::InvalidRewardId);
}

bool ShopCategoryDetail::IsValid(DetailErrorCode& errorCode) const {
  return Report(errorCode, values.categoryId < 0 ? DetailErrorCode::InvalidShopCategoryId : DetailErrorCode::None);
}

void UIPanelValues::Bind(engine::Fields& f) {
  f("contentPrefabs", contentPrefabs);
  f.Field("panelPosition", panelPosition);
  f("startPercentage", startPercentage);
  f("endPercentage", endPercentage);
  f("visibleStates", visibleStates);
  f("childAlignment", childAlignment);
  f("padding", padding);
  f("spacing", spacing);
}

bool UIPanelDetail::IsValid(DetailErrorCode& errorCode) const {
  errorCode = DetailErrorCode::None;
  const float start = values.startPercentage, end = values.endPercentage;
  // The tests overwrite one another: start 1.5 and end 1.2 pass through StartBiggerThanEnd and
  // StartOverflows and report EndOverflows. Equal ends fail as well.
  if (start >= end) errorCode = DetailErrorCode::StartBiggerThanEnd;
  if (start > 1) errorCode = DetailErrorCode::StartOverflows;
  if (start < 0) errorCode = DetailErrorCode::StartUnderflows;
  if (end > 1) errorCode = DetailErrorCode::EndOverflows;
  if (end < 0) errorCode = DetailErrorCode::EndUnderflows;
  // Comes last so that an empty state list outranks any range error found above.
  if (values.visibleStates.empty()) {
    errorCode = DetailErrorCode::NoVisibleStates;
    return false;
  }
  return errorCode == DetailErrorCode::None;
}

}  // namespace kivo
