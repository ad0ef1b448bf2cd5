/*
 * Runs the shop's rewarded ad from button press to payment. A press subscribes the handlers and
 * shows the ad; OnRewardPaid then unsubscribes them and adds the coins. _waitingForReward links
 * the two and allows one payment per press.
 */
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "ui/KivoShopDetail.h"
#include "ui/KivoShopScreen.h"
#include "ui/UIScreenSupport.h"

namespace kivo {

using engine::Log;
using shop_detail::Controller;

// --- Rewarded coins ----------------------------------------------------------------------------------------

void KivoShopScreen::OnRewardedButtonClicked() {
  // One ad at a time: a press while one is showing asks for nothing.
  if (_waitingForReward || !gameObject().activeInHierarchy()) return;
  // Set before the ad is requested, because OnRewardPaid ignores calls while this is false,
  // including the direct one in development mode.
  _waitingForReward = true;
  Log::Info("Shop screen: Rewarded ad show..");
  screens::SetGameState(GameState::AdBreak);
  auto ads = screens::Ads();
  if (ads) {
    ads->SubscribeRewardedAdRewarded(_rewarded);
    ads->SubscribeRewardedAdFinished(_finished);
    ads->ShowRewardedAd("ShopRewarded");
  }
  if (Controller() && Controller()->DevelopmentMode()) OnRewardPaid();
  screens::DispatchGameEvent(GameEventType::OnRewardMultiplyAccepted);
}

void KivoShopScreen::StopWaitingForAd() {
  _waitingForReward = false;
  if (auto ads = screens::Ads()) {
    ads->UnsubscribeRewardedAdRewarded(_rewarded);
    ads->UnsubscribeRewardedAdFinished(_finished);
  }
}

void KivoShopScreen::OnRewardPaid() {
  if (!_waitingForReward) return;
  Log::Info("Shop screen unsubscribe events");
  screens::SetGameState(GameState::MainMenu);
  // Clears the flag before the coins are added, so a second call for the same ad pays nothing.
  StopWaitingForAd();
  if (Controller()) Controller()->AddCoins(RewardedCoins);
  RefreshBuyButton();
}

}  // namespace kivo
