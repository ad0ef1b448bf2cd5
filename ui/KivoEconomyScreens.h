#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/contracts/AdTypes.h"
#include "platform/anim/Animator.h"
#include "platform/engine/Component.h"
#include "platform/engine/Multicast.h"
#include "platform/engine/Object.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"

namespace kivo {

// A screen of the economy package: opened by the controller, closed through it.
class IGameEconomicsScreen {
 public:
  virtual ~IGameEconomicsScreen() = default;
  engine::Multicast<> OnScreenOpened;
  engine::Multicast<> OnScreenClosed;
  virtual void OnRewardedButtonClicked() = 0;
  virtual void CloseScreen() = 0;
  virtual void Init() = 0;
};

// The level-complete screen: pays the level's coins and offers to multiply them for a rewarded ad.
class KivoResultScreen : public engine::Component, public IGameEconomicsScreen {
 public:
  KivoResultScreen();
  void Bind(engine::Fields& f) override;
  void OnDestroy() override;

  void Init() override;
  void Setup(bool success, int levelNo, int levelID);
  void OnRewardedButtonClicked() override;
  void OnRejectOfferButtonClicked();
  void CloseScreen() override;

  // (rewarded video watched, finished level, purse)
  engine::Multicast<bool, int, int> ResultScreenResulted;

  engine::Ref<engine::Text> coinAmountText, earnAmountText, multipliedEarnAmountText;
  bool handleInterstitialAds = true;
  engine::Ref<engine::GameObject> _camerasParent;
  bool _interstitialCompleted = false;
  int _baseReward = 0;
  bool _rewardMultiplied = false;
  bool _levelPassed = false;
  int _levelNo = 1, _levelID = 1;
  int _multiplier = 3;

 private:
  void OnRewardReceived();
  void OnAdFinished();
  void Collect();
  engine::Routine WaitForInterstitial();
  void FinishInterstitial();
  void Return();
  void UnsubscribeAll();

  // Set from the first collect press until the screen is set up again, so one showing pays once.
  bool _collecting = false;
  OnRewardedAdRewarded _rewarded;
  OnRewardedAdFinished _finished;
  OnInterstitialAdFinished _interstitialFinished;
};

// The level-failed screen: a countdown during which a rewarded ad buys a second chance or a skip.
class KivoRetryScreen : public engine::Component, public IGameEconomicsScreen {
 public:
  enum class RewardType { Revive = 0, SkipLevel = 1 };
  static std::string_view RewardTypeName(RewardType type) {
    return type == RewardType::Revive ? "Revive" : "SkipLevel";
  }

  KivoRetryScreen();
  void Bind(engine::Fields& f) override;
  void Update() override;
  void OnDestroy() override;

  void Init() override;
  void Setup(int level, RewardType rewardType);
  void OnRewardedButtonClicked() override;
  void OnRejectButtonClicked();
  void CloseScreen() override;

  // (rewarded video watched, reward type)
  engine::Multicast<bool, RewardType> RetryScreenResulted;

  int _countDownTotalSeconds = 8;
  engine::Ref<engine::Image> _durationFGImage;
  engine::Ref<engine::Text> _rewardedText, _middleText;
  engine::Ref<engine::GameObject> _camerasParent;
  bool _rewardGained = false;
  bool _waitingForAdDismissal = false;
  bool _adFinished = false;
  int _level = 0;
  RewardType _rewardType = RewardType::Revive;

 private:
  void Leave(bool continued);
  void UnsubscribeAll();

  bool _counting = false;
  bool _leaving = false;
  OnRewardedAdRewarded _rewarded;
  OnRewardedAdFinished _finished;
  OnInterstitialAdFinished _interstitialFinished;
};

// Asks the player once to rate the game on the store.
class KivoRateUsPopup : public engine::Component {
 public:
  KivoRateUsPopup();
  void Bind(engine::Fields& f) override;

  engine::Multicast<> OnPopupOpened;
  engine::Multicast<> OnPopupClosed;
  engine::Multicast<bool> RateUsPopupResulted;

  void Init();
  void Setup();
  void OnYesClicked();
  void OnNoClicked();
  void ClosePopup();

  engine::Ref<engine::Button> _yesButton, _noButton;
  engine::Ref<engine::Image> _backgroundImage;
  engine::Ref<engine::GameObject> _camerasParent;

 private:
  bool _open = false;
};

// A scene label that shows the purse.
class KivoCurrencyUI : public engine::Component {
 public:
  void Bind(engine::Fields& f) override { f("CoinAmountText", CoinAmountText); }
  void Start() override;
  void OnDestroy() override;

  engine::Ref<engine::Text> CoinAmountText;

 private:
  engine::Routine WaitForController();
  bool _subscribed = false;
};

// A scene button that opens the shop; its badge plays while the purse buys a box.
class KivoShopButton : public engine::Component {
 public:
  void Bind(engine::Fields& f) override;
  void Start() override;
  void OnEnable() override;
  void OnDestroy() override;
  void OpenShop();

  engine::Ref<engine::Animator> _badgeAnimator;
  engine::Ref<engine::Button> _shopButton;

 private:
  void RefreshBadge();
  bool _subscribed = false;
  bool _waitingForInit = false;
};

// A scene button that asks the active economy screen for its rewarded ad; it shows loading while no ad
// can be shown.
class KivoRewardedButton : public engine::Component {
 public:
  KivoRewardedButton();
  void Bind(engine::Fields& f) override { f("_loadingToggle", _loadingToggle); }
  void Start() override;
  void OnEnable() override;
  void Update() override;
  void OnDestroy() override;

  engine::Ref<engine::Toggle> _loadingToggle;
  engine::Button* _rewardedButton = nullptr;

 private:
  void Refresh();
  bool _started = false;
  OnRewardedAdLoaded _loaded;
  OnRewardedAdFailed _failed;
};

}  // namespace kivo
