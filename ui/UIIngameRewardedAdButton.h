#pragma once

#include <string>

#include "core/contracts/AdTypes.h"
#include "platform/engine/Component.h"

namespace kivo {

// An in-level button that shows a rewarded ad and, for "SkipLevel", skips the level once it was watched.
class UIIngameRewardedAdButton : public engine::Component {
 public:
  UIIngameRewardedAdButton();
  void Bind(engine::Fields& f) override;
  void Update() override;
  void OnDestroy() override;

  void OnRewardedAdButtonClicked();
  void GiveReward();

  std::string rewardedAdContext = "SkipLevel";
  bool developmentMode = false;
  bool rewarded = false;
  bool finished = false;
  bool waitingForDismissal = false;

 private:
  void Unsubscribe();

  OnRewardedAdRewarded _rewarded;
  OnRewardedAdFinished _finished;
};

}  // namespace kivo
