#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/contracts/AdTypes.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderTexture.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"

namespace kivo {

// The level result screen: the score, a rewarded offer that multiplies the level reward, then the
// reward collected, an interstitial when one may show, and the way back to the main menu. A rotating
// coin is rendered into a texture of the screen's size.
class UIResultScreen : public engine::Component {
 public:
  UIResultScreen();
  void Bind(engine::Fields& f) override;
  void Start() override;
  void OnDestroy() override;

  void InitializeResultScreen() { initialized = true; }
  void Show(int score, int bestScore, bool success, bool rewardedWatched, bool skip, float autoCloseSeconds);
  // The nine-element game-over payload.
  void Show(const std::vector<std::string>& eventData);

  // Button handlers.
  void OnRejectOffer();
  void OnWatchAd();

  bool developmentMode = false;
  engine::Ref<engine::Text> scoreText, bestScoreText;
  std::string scorePrefixTextSuccess, scorePrefixTextFail, scoreSuffixTextSuccess, scoreSuffixTextFail;
  std::string bestScorePrefixText, bestScoreSuffixText;
  engine::Ref<engine::Button> rejectOfferButton, adWatchButton, continueButton;
  engine::Ref<engine::Text> rejectOfferButtonText, adWatchButtonText, continueButtonText;
  std::string rejectOfferButtonLabel, rewardedAdButtonLabel, continueButtonLabel;
  engine::Ref<engine::GameObject> rewardContainer;
  engine::Ref<engine::Camera> coinRotateCamera;
  engine::Ref<engine::RawImage> coinRotateImage;
  engine::Ref<engine::GameObject> worldObjects;

  bool initialized = false;
  int interstitialCounter = 0;
  bool levelPassed = false;
  bool didPlayerWatchRewardedAdInThisRound = false;
  std::shared_ptr<engine::RenderTexture> coinRotateTexture;
  bool interstitialCompleted = false;
  bool rewardDoubled = false;

  engine::GameObject* RewardContainer() const { return rewardContainer.get(); }

 private:
  void SetButtonsInteractable(bool on);
  void RewardedAdWatched(const std::string& context);
  void RewardedAdFinished(const std::string& context);
  void CollectReward();
  void AfterCollect();
  void ReturnToMainMenu();
  engine::Routine AutoClose(float seconds, int round);
  engine::Routine WaitForInterstitial();

  OnRewardedAdRewarded _rewarded;
  OnRewardedAdFinished _finished;
  OnInterstitialAdFinished _interstitialFinished;
  bool _rewardedWatched = false;
  // One answer per showing: the offer is answered once, the reward collected once.
  bool _offerAnswered = false;
  bool _collected = false;
  int _round = 0;
};

}  // namespace kivo
