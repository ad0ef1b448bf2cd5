#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/KivoContentItem.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/ui/Graphic.h"

namespace kivo {

// The level reward a result screen shows and pays: a catalog reward item and its amount.
class UIRewardEntry : public engine::Component {
 public:
  void Bind(engine::Fields& f) override;

  void Setup(std::shared_ptr<RewardContentItem> item, int32_t amount);
  void MultiplyReward(int32_t multiplier);
  // Pays the reward through the economy module.
  void CollectReward();

  std::shared_ptr<RewardContentItem> rewardItem;
  int32_t rewardAmount = 0;
  engine::Ref<engine::Image> rewardIcon;
  engine::Ref<engine::Text> rewardAmountText;
  std::string rewardAmountPrefix;
  std::string rewardAmountSuffix;
  bool initialized = false;

 private:
  void RefreshText();
};

}  // namespace kivo
