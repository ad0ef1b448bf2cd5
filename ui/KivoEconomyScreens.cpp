/*
 * Runs the level result screen, the retry screen and the rate-us popup, along with the coin label,
 * shop button and rewarded-ad button. They share the coin total and the active screen through the
 * GameEconomicsController singleton, which may be absent and is therefore tested. Init places a
 * screen's objects, Setup starts a showing, and a button press leads, often by way of an ad
 * callback, to an exit that raises the outcome event. Handlers capture their object, so OnDestroy
 * removes them from the ads service and the controller.
 */
#include "ui/KivoEconomyScreens.h"

#include "core/IntegrationEvents.h"
#include "platform/engine/Application.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "ui/GameEconomicsController.h"
#include "ui/UIScreenSupport.h"

namespace kivo {
namespace {

using engine::Log;

// Each id is paired with the object's address to name a subscription, and removing it takes the
// same pair. Ids therefore have to differ within one object, not between objects.
enum : std::uintptr_t { kRewardedHandler = 1, kFinishedHandler, kInterstitialHandler, kCoinsHandler };

GameEconomicsController* Controller() {
  return GameEconomicsController::Instance();
}
int Purse() {
  return Controller() ? Controller()->GetTotalCoins() : 0;
}
bool DevelopmentMode() {
  return Controller() && Controller()->DevelopmentMode();
}
void MoveUnderPackage(const engine::Ref<engine::GameObject>& object) {
  if (object && Controller() && Controller()->GameEconomicsParent())
    object->transform().SetParent(&Controller()->GameEconomicsParent()->transform());
}
void SetShown(const engine::Ref<engine::GameObject>& object, bool shown) {
  if (object) object->SetActive(shown);
}
// Reports the purse as it stands at the moment of the call, so coins that should count must be
// added first.
void FinishLevel(bool passed, int level) {
  if (auto events = screens::Events()) events->IntegrationEvents().FinishLevel(passed, level, Purse(), 1.0f);
}

}  // namespace

// --- Level complete ----------------------------------------------------------------------------------------

KivoResultScreen::KivoResultScreen()
    : _rewarded(this, kRewardedHandler, [this](const std::string&, const std::string&) { OnRewardReceived(); }),
      _finished(this, kFinishedHandler, [this](const std::string&, const std::string&) { OnAdFinished(); }),
      _interstitialFinished(this, kInterstitialHandler, [this](const std::string&, const std::string&) {
        Log::Info("Result Screen: Finished wathcing interstitial ad");
        // Just sets a flag; WaitForInterstitial polls it and does the leaving.
        _interstitialCompleted = true;
      }) {
  Expose("OnRewardedButtonClicked", &KivoResultScreen::OnRewardedButtonClicked);
  Expose("OnRejectOfferButtonClicked", &KivoResultScreen::OnRejectOfferButtonClicked);
}

void KivoResultScreen::Bind(engine::Fields& f) {
  f("coinAmountText", coinAmountText);
  f("earnAmountText", earnAmountText);
  f("multipliedEarnAmountText", multipliedEarnAmountText);
  f("handleInterstitialAds", handleInterstitialAds);
  f("_camerasParent", _camerasParent);
  f("_multiplier", _multiplier);
}

void KivoResultScreen::OnDestroy() {
  UnsubscribeAll();
}

void KivoResultScreen::Init() {
  MoveUnderPackage(_camerasParent);
}

void KivoResultScreen::Setup(bool success, int levelNo, int levelID) {
  SetShown(_camerasParent, true);
  gameObject().SetActive(true);
  if (success) _baseReward = GameEconomicsController::GetLevelCoins(levelNo);
  screens::SetText(coinAmountText, std::to_string(Purse()));
  screens::SetText(earnAmountText, "+" + std::to_string(_baseReward));
  // With a base reward of 50 and a multiplier of 3 the texts read "+50" and "150", the two sums
  // Collect chooses between for a passed level.
  screens::SetText(multipliedEarnAmountText, std::to_string(_baseReward * _multiplier));
  _rewardMultiplied = false;
  _levelPassed = success;
  _levelNo = levelNo;
  _levelID = levelID;
  // Makes both offer buttons work again after an earlier showing.
  _collecting = false;
  OnScreenOpened.Raise();
}

void KivoResultScreen::OnRewardedButtonClicked() {
  // Either offer button ends this showing: a second press asks for no further ad and pays nothing more.
  if (_collecting) return;
  _collecting = true;
  auto ads = screens::Ads();
  if (ads) {
    // Subscribed before the ad is requested, so a callback that comes during the request is not
    // missed.
    ads->SubscribeRewardedAdRewarded(_rewarded);
    ads->SubscribeRewardedAdFinished(_finished);
  }
  // Development mode plays both ad callbacks by hand, the reward first, because OnAdFinished
  // collects at once and reads the flag that the reward sets. Both handlers have unsubscribed by
  // the time the ad is requested below.
  if (DevelopmentMode()) {
    OnRewardReceived();
    OnAdFinished();
  }
  if (ads) ads->ShowRewardedAd("ExtraCoin");
  Log::Info("Result Screen: Show Rewarded Ad");
  screens::DispatchGameEvent(GameEventType::OnRewardMultiplyAccepted);
}

void KivoResultScreen::OnRewardReceived() {
  Log::Info("Result Screen: Rewarded Ad watched");
  if (auto ads = screens::Ads()) ads->UnsubscribeRewardedAdRewarded(_rewarded);
  // Marks the reward without paying it; the coins are added in Collect once the ad has finished.
  _rewardMultiplied = true;
}

void KivoResultScreen::OnAdFinished() {
  Log::Info("Result Screen: Rewarded Ad dismissed");
  if (auto ads = screens::Ads()) {
    ads->UnsubscribeRewardedAdFinished(_finished);
    // Without a reward its handler is still subscribed and would carry over into the next showing.
    // The reward has to arrive before this point to count.
    if (!_rewardMultiplied) ads->UnsubscribeRewardedAdRewarded(_rewarded);
  }
  Collect();
}

void KivoResultScreen::OnRejectOfferButtonClicked() {
  if (_collecting) return;
  _collecting = true;
  screens::DispatchGameEvent(GameEventType::OnRewardMultiplyRejected);
  Collect();
}

// Pays first, then decides how to leave. A passed level with base 50 and multiplier 3 adds 150
// after a watched ad and 50 otherwise; a failed level adds nothing. A player who earned the
// multiplied reward is spared the interstitial.
void KivoResultScreen::Collect() {
  if (_levelPassed && Controller()) Controller()->AddCoins(_rewardMultiplied ? _baseReward * _multiplier : _baseReward);
  if (!handleInterstitialAds || _rewardMultiplied) {
    Return();
    return;
  }
  auto ads = screens::Ads();
  if (ads) ads->SubscribeInterstitialAdFinished(_interstitialFinished);
  // A false result means that no interstitial is showing, so there is no finish event to wait for
  // and the screen leaves directly.
  if (!ads || !ads->ShowInterstitialAd()) {
    Log::Info("Result Screen: Skip Interstitial ad showing");
    if (ads) ads->UnsubscribeInterstitialAdFinished(_interstitialFinished);
    Return();
    return;
  }
  Log::Info("Result Screen: Show Interstitial ad");
  _interstitialCompleted = false;
  if (DevelopmentMode()) {
    FinishInterstitial();
  } else if (Controller()) {
    Controller()->StartCoroutine(WaitForInterstitial());
  }
}

// Started on the controller rather than on this screen. Polling the flag makes the return to the
// menu run from the coroutine and not from inside the ad callback.
engine::Routine KivoResultScreen::WaitForInterstitial() {
  Log::Info("Waiting for interstitial dismiss.");
  co_await engine::WaitUntil([this] { return _interstitialCompleted; });
  Log::Info("Interstitial Ad Finished.");
  _interstitialCompleted = false;
  FinishInterstitial();
}

void KivoResultScreen::FinishInterstitial() {
  if (auto ads = screens::Ads()) ads->UnsubscribeInterstitialAdFinished(_interstitialFinished);
  Return();
}

// By now the coins have been added, so both the level report and the outcome event carry the final
// purse. The controller is asked to close the active screen last, after the listeners have run.
void KivoResultScreen::Return() {
  Log::Info(_levelPassed ? "Result Screen: Level Passed" : "Result Screen: Level Failed");
  FinishLevel(_levelPassed, _levelID);
  Log::Info("Result Screen: Going back to main menu");
  screens::SetGameState(GameState::MainMenu);
  ResultScreenResulted.Raise(_rewardMultiplied, _levelID, Purse());
  if (Controller()) Controller()->CloseActiveScreen();
}

// Hides the screen without destroying it, so Setup can show it again. The report is an event name
// followed by key and value pairs.
void KivoResultScreen::CloseScreen() {
  SetShown(_camerasParent, false);
  gameObject().SetActive(false);
  OnScreenClosed.Raise();
  GameEconomicsController::ReportExternalEvent({"GEM_Result_Screen_Closed", "level_id", std::to_string(_levelID),
                                                "base_reward", std::to_string(_baseReward), "multiplier",
                                                std::to_string(_multiplier)});
}

void KivoResultScreen::UnsubscribeAll() {
  if (auto ads = screens::Ads()) {
    ads->UnsubscribeRewardedAdRewarded(_rewarded);
    ads->UnsubscribeRewardedAdFinished(_finished);
    ads->UnsubscribeInterstitialAdFinished(_interstitialFinished);
  }
}

// --- Level failed ------------------------------------------------------------------------------------------

KivoRetryScreen::KivoRetryScreen()
    : _rewarded(this, kRewardedHandler,
                [this](const std::string&, const std::string&) {
                  // The two rewarded-ad callbacks only set flags, and Update acts on them later.
                  // Reward and dismissal may thus come in either order, provided both are in
                  // before Update looks.
                  _rewardGained = true;
                  Log::Info("Retry screen: second chance acquired");
                }),
      _finished(this, kFinishedHandler,
                [this](const std::string&, const std::string&) {
                  _adFinished = true;
                  Log::Info("Retry screen dismiss second chance");
                }),
      _interstitialFinished(this, kInterstitialHandler, [this](const std::string&, const std::string&) {
        if (auto ads = screens::Ads()) ads->UnsubscribeInterstitialAdFinished(_interstitialFinished);
        // The reject path is the one place that subscribes this handler, so the attempt ends here
        // without a second chance.
        Leave(false);
      }) {
  Expose("OnRewardedButtonClicked", &KivoRetryScreen::OnRewardedButtonClicked);
  Expose("OnRejectButtonClicked", &KivoRetryScreen::OnRejectButtonClicked);
}

void KivoRetryScreen::Bind(engine::Fields& f) {
  f("_countDownTotalSeconds", _countDownTotalSeconds);
  f("_durationFGImage", _durationFGImage);
  f("_rewardedText", _rewardedText);
  f("_middleText", _middleText);
  f("_camerasParent", _camerasParent);
}

void KivoRetryScreen::OnDestroy() {
  UnsubscribeAll();
}

void KivoRetryScreen::Init() {
  MoveUnderPackage(_camerasParent);
}

void KivoRetryScreen::Setup(int level, RewardType rewardType) {
  _level = level;
  gameObject().SetActive(true);
  _rewardType = rewardType;
  screens::SetText(_rewardedText, RewardTypeName(rewardType));
  screens::SetText(_middleText, rewardType == RewardType::Revive ? "Second\nChance?" : "Pass?");
  if (_durationFGImage) _durationFGImage->SetFillAmount(1.0f);
  // Clears what an earlier showing left behind; a stale _leaving would block both buttons, and a
  // stale _rewardGained would grant a second chance for free.
  _rewardGained = _adFinished = _waitingForAdDismissal = _leaving = false;
  _counting = true;
  OnScreenOpened.Raise();
  // The level is reported as failed when the screen opens, before the player has chosen.
  FinishLevel(false, level);
  Log::Info("Retry Screen: Starting countdown..");
}

void KivoRetryScreen::Update() {
  // The fill amount of the image is the timer itself, so without an image there is no time limit
  // and the screen waits for a button.
  if (_counting && _durationFGImage) {
    // At least one second, which rules out a division by zero. With 5 seconds and a frame of 0.02
    // s the fill drops by 0.004, so it is empty after about 250 frames.
    const float seconds = static_cast<float>(std::max(_countDownTotalSeconds, 1));
    const float fill = std::max(0.0f, _durationFGImage->fillAmount() - engine::Time::deltaTime() / seconds);
    _durationFGImage->SetFillAmount(fill);
    if (fill <= 0.0f) {
      Leave(false);
      return;
    }
  }
  if (!_waitingForAdDismissal || !_adFinished) return;
  // Cleared before leaving so that the next frame does not handle the same dismissal again.
  _waitingForAdDismissal = _adFinished = false;
  Log::Info("Retry screen: update call on dismiss");
  Log::Info("Retry screen unsubscribe events");
  UnsubscribeAll();
  Leave(_rewardGained);
}

void KivoRetryScreen::OnRewardedButtonClicked() {
  // One ad per showing: a press while an ad is pending, or after the attempt ended, asks for nothing.
  if (_waitingForAdDismissal || _leaving || !_counting) return;
  Log::Info("Retry screen: Rewarded ad show..");
  // Stops the countdown, which could otherwise run out and end the attempt while the ad is open.
  _counting = false;
  screens::SetGameState(GameState::AdBreak);
  auto ads = screens::Ads();
  if (ads) {
    ads->SubscribeRewardedAdRewarded(_rewarded);
    ads->SubscribeRewardedAdFinished(_finished);
    ads->ShowRewardedAd(std::string(RewardTypeName(_rewardType)));
  }
  _waitingForAdDismissal = true;
  // Stands in for the ad by calling both handlers; the flags they set take effect in the next
  // Update, as with a real ad.
  if (DevelopmentMode()) {
    _rewarded("", "");
    _finished("", "");
  }
  screens::DispatchGameEvent(GameEventType::OnRetryAccepted);
}

void KivoRetryScreen::OnRejectButtonClicked() {
  if (_waitingForAdDismissal || _leaving || !_counting) return;
  Log::Info("Retry Screen: Reject offer button clicked");
  _counting = false;
  screens::DispatchGameEvent(GameEventType::OnRetryRejected);
  auto ads = screens::Ads();
  // Without an interstitial ready the screen leaves at once and subscribes nothing.
  if (!ads || !ads->InterstitialAdReadyToShow()) {
    Leave(false);
    return;
  }
  _leaving = true;  // the interstitial's end leaves
  ads->SubscribeInterstitialAdFinished(_interstitialFinished);
  if (!ads->ShowInterstitialAd()) {
    ads->UnsubscribeInterstitialAdFinished(_interstitialFinished);
    Leave(false);
  }
}

// The common exit for an expired countdown, a rejection and a finished ad. The flags change before
// the state and the outcome event go out, so a button press triggered by a listener is ignored.
// True returns to the core game, false to the main menu.
void KivoRetryScreen::Leave(bool continued) {
  Log::Info(continued ? "Retry Screen: Continue game" : "Retry Screen: End game");
  _counting = false;
  _leaving = true;
  StopAllCoroutines();
  screens::SetGameState(continued ? GameState::CoreGame : GameState::MainMenu);
  RetryScreenResulted.Raise(continued, _rewardType);
  if (Controller()) Controller()->CloseActiveScreen();
}

void KivoRetryScreen::CloseScreen() {
  gameObject().SetActive(false);
  OnScreenClosed.Raise();
  GameEconomicsController::ReportExternalEvent({"GEM_Retry_Screen_Closed", "level_id", std::to_string(_level),
                                                "reward_type", std::string(RewardTypeName(_rewardType))});
}

// Drops the three subscriptions together, whichever path the player took.
void KivoRetryScreen::UnsubscribeAll() {
  if (auto ads = screens::Ads()) {
    ads->UnsubscribeRewardedAdRewarded(_rewarded);
    ads->UnsubscribeRewardedAdFinished(_finished);
    ads->UnsubscribeInterstitialAdFinished(_interstitialFinished);
  }
}

// --- Rate us -----------------------------------------------------------------------------------------------

KivoRateUsPopup::KivoRateUsPopup() {
  Expose("OnYesClicked", &KivoRateUsPopup::OnYesClicked);
  Expose("OnNoClicked", &KivoRateUsPopup::OnNoClicked);
}

void KivoRateUsPopup::Bind(engine::Fields& f) {
  f("_yesButton", _yesButton);
  f("_noButton", _noButton);
  f("_backgroundImage", _backgroundImage);
  f("_camerasParent", _camerasParent);
}

void KivoRateUsPopup::Init() {
  auto* controller = Controller();
  if (_backgroundImage && controller && controller->EconomicsCanvas()) {
    // The background goes under the economics canvas, while the cameras go under the package
    // parent. Anchors at 0 and 1 with zero offsets then stretch it over the whole parent, whatever
    // its size.
    _backgroundImage->transform().SetParent(&controller->EconomicsCanvas()->transform(), false);
    if (auto* rect = dynamic_cast<engine::RectTransform*>(&_backgroundImage->transform())) {
      rect->SetAnchorMin({0.0f, 0.0f});
      rect->SetAnchorMax({1.0f, 1.0f});
      rect->SetPivot({0.5f, 0.5f});
      rect->SetOffsetMin({0.0f, 0.0f});
      rect->SetOffsetMax({0.0f, 0.0f});
    }
    // Stays hidden until Setup shows it together with the popup.
    _backgroundImage->gameObject().SetActive(false);
  }
  MoveUnderPackage(_camerasParent);
  if (_yesButton) _yesButton->onClick.AddListener([this] { OnYesClicked(); });
  if (_noButton) _noButton->onClick.AddListener([this] { OnNoClicked(); });
  // A canvas draws later siblings on top, so the popup covers the others under its parent.
  transform().SetAsLastSibling();
}

void KivoRateUsPopup::Setup() {
  if (_backgroundImage) _backgroundImage->gameObject().SetActive(true);
  gameObject().SetActive(true);
  _open = true;
  OnPopupOpened.Raise();
}

void KivoRateUsPopup::OnYesClicked() {
  // The first answer closes the popup and clears _open, so a further click, or the same click
  // delivered twice, opens no second page and raises no second result.
  if (!_open) return;
  Log::Info("[GEM] Rate us popup <color=green>YES</color> clicked");
  // The market scheme opens the Android store page of the app with this identifier.
  engine::Application::OpenURL("market://details?id=" + engine::Application::identifier());
  // Closed before the result is raised, so a listener finds the popup already hidden and may open
  // it again.
  ClosePopup();
  RateUsPopupResulted.Raise(true);
}

void KivoRateUsPopup::OnNoClicked() {
  if (!_open) return;
  Log::Info("[GEM] Rate us popup <color=red>NO</color> clicked");
  ClosePopup();
  RateUsPopupResulted.Raise(false);
}

void KivoRateUsPopup::ClosePopup() {
  _open = false;
  if (_backgroundImage) _backgroundImage->gameObject().SetActive(false);
  gameObject().SetActive(false);
  OnPopupClosed.Raise();
}

// --- Widgets -----------------------------------------------------------------------------------------------

void KivoCurrencyUI::Start() {
  StartCoroutine(WaitForController());
}

// The label may start before the controller exists, so it waits. The current total is then written
// and the change handler added without another wait in between, which leaves no gap for a missed
// change.
engine::Routine KivoCurrencyUI::WaitForController() {
  co_await engine::WaitUntil([] { return Controller() != nullptr; });
  screens::SetText(CoinAmountText, std::to_string(Purse()));
  Controller()->TotalCoinsChanged.Add(
      {this, kCoinsHandler}, [this](int, int amount) { screens::SetText(CoinAmountText, std::to_string(amount)); });
  _subscribed = true;
}

void KivoCurrencyUI::OnDestroy() {
  // If the label goes away while still waiting, nothing was subscribed and nothing is removed.
  if (_subscribed && Controller()) Controller()->TotalCoinsChanged.Remove({this, kCoinsHandler});
}

}  // namespace kivo

namespace kivo {
namespace {
// Values 10 to 13 stay clear of the 1 to 4 used by the handlers above.
enum : std::uintptr_t { kShopCoinsHandler = 10, kShopInitHandler, kLoadedHandler, kFailedHandler };
}  // namespace

void KivoShopButton::Bind(engine::Fields& f) {
  f("_badgeAnimator", _badgeAnimator);
  f("_shopButton", _shopButton);
}

void KivoShopButton::Start() {
  auto* controller = GameEconomicsController::Instance();
  if (!controller) {
    engine::Log::Error("[GEM] Game economics is not enabled");
    return;
  }
  if (_shopButton) _shopButton->onClick.AddListener([this] { OpenShop(); });
  controller->TotalCoinsChanged.Add({this, kShopCoinsHandler}, [this](int, int) { RefreshBadge(); });
  _subscribed = true;
}

void KivoShopButton::OnEnable() {
  auto* controller = GameEconomicsController::Instance();
  if (!controller) {
    engine::Log::Error("[GEM] Game economics is not enabled");
    return;
  }
  if (controller->IsInitCompleted()) {
    RefreshBadge();
  } else if (!_waitingForInit) {
    // OnEnable can run many times. The flag stays set after the first subscription, so later calls
    // add no second handler, and OnDestroy knows that there is one to remove.
    _waitingForInit = true;
    controller->InitCompleted.Add({this, kShopInitHandler}, [this] { RefreshBadge(); });
  }
}

void KivoShopButton::OnDestroy() {
  auto* controller = GameEconomicsController::Instance();
  if (!controller) return;
  if (_subscribed) controller->TotalCoinsChanged.Remove({this, kShopCoinsHandler});
  if (_waitingForInit) controller->InitCompleted.Remove({this, kShopInitHandler});
}

void KivoShopButton::OpenShop() {
  if (auto* controller = GameEconomicsController::Instance()) controller->ShowShopScreen();
}

void KivoShopButton::RefreshBadge() {
  auto* controller = GameEconomicsController::Instance();
  // The badge plays when the cheapest purchase is affordable, the exact price included: at a
  // minimum of 100 it plays with 100 coins and stops with 99.
  if (controller && _badgeAnimator)
    _badgeAnimator->SetBool("PlayBadgeAnimation",
                            controller->MinMoneyRequiredToBuyItem() <= controller->GetTotalCoins());
}

// Both ad events lead to the same Refresh, which asks the ads service for the current state
// instead of relying on the event.
KivoRewardedButton::KivoRewardedButton()
    : _loaded(this, kLoadedHandler, [this](const std::string&) { Refresh(); }),
      _failed(this, kFailedHandler, [this](const std::string&, const std::string&) { Refresh(); }) {}

void KivoRewardedButton::Start() {
  _rewardedButton = gameObject().GetComponent<engine::Button>();
  if (!_rewardedButton) {
    engine::Log::Error("[Kivo_Rewarded_Button] Add a button component to this object. Destroying myself 3...2..1.");
    engine::Destroy(this);
    return;
  }
  auto* controller = GameEconomicsController::Instance();
  // Unlike the shop button this one does not wait for initialization: it must be complete by now,
  // or the component removes itself.
  if (!controller || !controller->IsInitCompleted()) {
    engine::Log::Error("[Kivo_Rewarded_Button] Game economics module is not initialized. Destroying myself 3...2..1.");
    engine::Destroy(this);
    return;
  }
  // The active screen is looked up at the moment of the click, so one button serves whichever
  // screen is open and keeps no pointer to it.
  _rewardedButton->onClick.AddListener([] {
    auto* live = GameEconomicsController::Instance();
    if (live && live->ActiveScreen()) live->ActiveScreen()->OnRewardedButtonClicked();
  });
  if (auto ads = screens::Ads()) {
    ads->SubscribeRewardedAdLoaded(_loaded);
    ads->SubscribeRewardedAdFailed(_failed);
  }
  // Set once the checks have passed. Until then OnEnable does not refresh, and OnDestroy has no
  // subscriptions to remove.
  _started = true;
  Refresh();
}

void KivoRewardedButton::OnEnable() {
  if (_started) Refresh();
}

void KivoRewardedButton::Update() {
  // Developer shortcut.
  if (_loadingToggle && engine::Input::GetKeyDown(engine::KeyCode::A)) _loadingToggle->SetIsOn(!_loadingToggle->isOn());
}

void KivoRewardedButton::OnDestroy() {
  if (auto ads = _started ? screens::Ads() : nullptr) {
    ads->UnsubscribeRewardedAdLoaded(_loaded);
    ads->UnsubscribeRewardedAdFailed(_failed);
  }
}

void KivoRewardedButton::Refresh() {
  auto* controller = GameEconomicsController::Instance();
  if (!_rewardedButton || !controller) return;
  auto ads = screens::Ads();
  // Development mode counts as ready even without an ads service, since the screens then play the
  // ad callbacks themselves. The loading toggle shows the opposite of ready.
  const bool ready = controller->DevelopmentMode() || (ads && ads->RewardedAdReadyToShow());
  _rewardedButton->SetInteractable(ready);
  if (_loadingToggle) _loadingToggle->SetIsOn(!ready);
}

}  // namespace kivo
