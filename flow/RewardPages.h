#pragma once

#include <memory>
#include <string>

#include "flow/GameSettings.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Graphic.h"

namespace kivo {

// The "no ad available" popup.
class NoAdsAvailable : public engine::Component {
 public:
  NoAdsAvailable();
  void ButtonClose();
};

// Relay of a bonus story scene's reward: sends "CallBackVideo" to its own object, once per panel.
class VideoUIPanel : public engine::Component {
 public:
  void Bind(engine::Fields& f) override { f("isCalled", isCalled); }
  void CallBackVideo();

  bool isCalled = false;
};

// What the phone-chat story scene derives from, so the reward router can reach it from below.
class PhoneCallRewardReceiver : public engine::Component {
 public:
  virtual void CallBackVideo() = 0;
};

// The fail page of a skill level: a rewarded ad lets the player retry the level.
class RetryOption : public engine::Component {
 public:
  static inline bool isRewardedClick = false;

  RetryOption();
  void Bind(engine::Fields& f) override;
  void Start() override;
  void ContinueButton();
  void ButtonWatchToRetry();
  void CallBackVideo();

  engine::Ref<engine::GameObject> continueButton;
  engine::Ref<engine::Text> rewardText;
  bool isCallBacked = false;
  engine::Ref<engine::GameObject> gm;
};

// The offer page before a bonus scene: watch an ad for the bonus, or "no thanks" to skip it.
class WatchToNextScene : public engine::Component {
 public:
  static inline bool isRewardedClick = false;

  WatchToNextScene();
  void Bind(engine::Fields& f) override;
  void Start() override;
  void LoadNoThanks();
  void ButtonWatchAds();
  void CallBackVideo();
  void ButtonNoThanks();
  void LoadConstSc();
  void LoadNoThanksScene();

  std::string sceneToLoadWatchAd;
  bool loadGameObject = true;
  engine::Ref<engine::GameObject> objectToLoad;
  engine::Ref<engine::GameObject> whiteScreen;
  bool loadWhiteScreenTooForNoThanks = false;
  std::shared_ptr<GameSettings> gameSettings;
  engine::Ref<engine::GameObject> noThanks;
  engine::Ref<engine::Text> rewardText;
  bool loadConstantScene = false;
  bool isCallBacked = false;

 private:
  engine::Routine LoadSequence();
  engine::Routine NoThanksSequence();
};

// The context of a page's rewarded request: its reward label, else "NextScene-" + the loaded scene.
std::string RewardContext(const engine::Text* rewardText);

}  // namespace kivo
