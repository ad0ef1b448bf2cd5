#include "ui/UIRewardEntry.h"

#include <algorithm>
#include <limits>

#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "ui/UIScreenSupport.h"

namespace kivo {

void UIRewardEntry::Bind(engine::Fields& f) {
  f("rewardAmount", rewardAmount);
  f("rewardIcon", rewardIcon);
  f("rewardAmountText", rewardAmountText);
  f("rewardAmountPrefix", rewardAmountPrefix);
  f("rewardAmountSuffix", rewardAmountSuffix);
}

void UIRewardEntry::Setup(std::shared_ptr<RewardContentItem> item, int32_t amount) {
  rewardItem = std::move(item);
  rewardAmount = amount;
  initialized = true;
  if (rewardIcon) {
    rewardIcon->SetSprite(rewardItem ? rewardItem->RewardItemSprite() : nullptr);
    rewardIcon->transform().SetLocalScale(engine::Vec3(1.0f));
  }
  if (rewardAmountText) rewardAmountText->transform().SetLocalScale(engine::Vec3(1.0f));
  RefreshText();
}

void UIRewardEntry::MultiplyReward(int32_t multiplier) {
  if (!initialized) return;
  // A large multiplier saturates instead of wrapping the amount negative.
  const int64_t product = static_cast<int64_t>(rewardAmount) * multiplier;
  rewardAmount = static_cast<int32_t>(
      std::clamp<int64_t>(product, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
  RefreshText();
}

void UIRewardEntry::CollectReward() {
  if (!initialized) return;
  // A reward pays once: a later round without a reward of its own must not pay this one again.
  initialized = false;
  if (auto economy = screens::Economy()) economy->Collect(rewardItem, rewardAmount);
}

void UIRewardEntry::RefreshText() {
  screens::SetText(rewardAmountText, rewardAmountPrefix + std::to_string(rewardAmount) + rewardAmountSuffix);
}

}  // namespace kivo
