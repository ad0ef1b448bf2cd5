/*
 * Runs the pages that offer a rewarded ad beside a way to decline it. Start schedules the decline
 * button after StaticData's delay, the watch button requests the ad with a context text, and
 * CallBackVideo hands out the reward: a retry of the level or a move to another scene. The reward
 * arrives as a message and may come more than once, so each receiver keeps a flag that lets only
 * the first one through.
 */
#include "flow/RewardPages.h"

#include "flow/AdsSetup.h"
#include "flow/FlowScenes.h"
#include "flow/LevelEnd.h"
#include "flow/SoundManager.h"
#include "flow/StaticData.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"

namespace kivo {

// The label's text is used whenever a label is set, even if it is empty. Without one, the scene
// named DoNail gives "NextScene-DoNail".
std::string RewardContext(const engine::Text* rewardText) {
  if (rewardText) return rewardText->text();
  return "NextScene-" + engine::SceneManager::GetActiveScene().name();
}

NoAdsAvailable::NoAdsAvailable() {
  Expose("ButtonClose", &NoAdsAvailable::ButtonClose);
}

void NoAdsAvailable::ButtonClose() {
  engine::Destroy(&gameObject());
}

void VideoUIPanel::CallBackVideo() {
  if (isCalled) return;
  // The flag is set before the message goes out on this same object, so a message that comes back
  // to this panel stops at the test above.
  isCalled = true;
  gameObject().SendMessage("CallBackVideo", engine::SendMessageOptions::DontRequireReceiver);
}

// --- RetryOption ---

RetryOption::RetryOption() {
  // The exposed names must match the strings given to Invoke and CancelInvoke below.
  Expose("ContinueButton", &RetryOption::ContinueButton);
  Expose("ButtonWatchToRetry", &RetryOption::ButtonWatchToRetry);
}

void RetryOption::Bind(engine::Fields& f) {
  f("continueButton", continueButton);
  f("rewardText", rewardText);
  f("isCallBacked", isCallBacked);
  f("gm", gm);
}

void RetryOption::Start() {
  Invoke("ContinueButton", static_cast<float>(StaticData::noThanksDelay));
}

void RetryOption::ContinueButton() {
  if (continueButton) continueButton->SetActive(true);
}

void RetryOption::ButtonWatchToRetry() {
  SoundManager::PlayClickSound();
  isRewardedClick = true;
  AdsSetup::ShowRewardedAd(RewardContext(rewardText.get()));
}

void RetryOption::CallBackVideo() {
  if (isCallBacked) return;
  isCallBacked = true;
  // A reward that comes before the delay has run out also stops the continue button from appearing
  // during the retry.
  CancelInvoke("ContinueButton");
  if (gm) gm->SendMessage("RetryLevel", engine::SendMessageOptions::DontRequireReceiver);
}

// --- WatchToNextScene ---

WatchToNextScene::WatchToNextScene() {
  Expose("LoadNoThanks", &WatchToNextScene::LoadNoThanks);
  Expose("ButtonWatchAds", &WatchToNextScene::ButtonWatchAds);
  Expose("ButtonNoThanks", &WatchToNextScene::ButtonNoThanks);
  Expose("LoadConstSc", &WatchToNextScene::LoadConstSc);
  Expose("LoadNoThanksScene", &WatchToNextScene::LoadNoThanksScene);
}

void WatchToNextScene::Bind(engine::Fields& f) {
  f("sceneToLoadWatchAd", sceneToLoadWatchAd);
  f("loadGameObject", loadGameObject);
  f("objectToLoad", objectToLoad);
  f("whiteScreen", whiteScreen);
  f("loadWhiteScreenTooForNoThanks", loadWhiteScreenTooForNoThanks);
  f("gameSettings", gameSettings);
  f("noThanks", noThanks);
  f("rewardText", rewardText);
  f("loadConstantScene", loadConstantScene);
  f("isCallBacked", isCallBacked);
}

void WatchToNextScene::Start() {
  // The delay is read when the page starts, so an A/B value applied during start-up is already in
  // it.
  Invoke("LoadNoThanks", static_cast<float>(StaticData::noThanksDelay));
}

void WatchToNextScene::LoadNoThanks() {
  if (noThanks) noThanks->SetActive(true);
}

void WatchToNextScene::ButtonWatchAds() {
  SoundManager::PlayClickSound();
  isRewardedClick = true;
  AdsSetup::ShowRewardedAd(RewardContext(rewardText.get()));
}

void WatchToNextScene::CallBackVideo() {
  if (isCallBacked) return;
  isCallBacked = true;
  // No interstitial right after a rewarded ad.
  if (whiteScreen)
    if (auto* end = whiteScreen->GetComponent<LevelEnd>()) end->DisableAd = true;
  CancelInvoke("LoadNoThanks");
  // DisableAd has to be set before this call, because the sequence activates the white screen that
  // carries the LevelEnd.
  StartCoroutine(LoadSequence());
}

engine::Routine WatchToNextScene::LoadSequence() {
  if (whiteScreen) {
    whiteScreen->SetActive(true);
    co_await engine::Wait(1.5f);
  }
  if (loadConstantScene) {
    Invoke("LoadConstSc", 0.34f);
  } else {
    FlowScenes::LoadNextLevel(gameSettings.get(), 1);
  }
}

void WatchToNextScene::LoadConstSc() {
  const std::string& loaded = engine::SceneManager::GetActiveScene().name();
  // Leaving either self-care game this way takes one off the "SelfCare" counter, so 3 becomes 2.
  // The active scene's name is read before Load asks for another scene.
  if (loaded == "DoNail" || loaded == "GetFaceMask")
    StaticData::SetUniqueIdSceneCounter("SelfCare", StaticData::UniqueIdSceneCounter("SelfCare") - 1);
  FlowScenes::Load(sceneToLoadWatchAd, gameSettings.get());
}

void WatchToNextScene::ButtonNoThanks() {
  engine::Log::Info("Requesting interstitial ad.");
  AdsSetup::ShowInterstitialAd();
  SoundManager::PlayClickSound();
  // Without `loadGameObject` this page loads the scene itself after a short wait. Otherwise it
  // switches itself off and leaves the rest to `objectToLoad`.
  if (!loadGameObject) {
    StartCoroutine(NoThanksSequence());
    return;
  }
  if (loadWhiteScreenTooForNoThanks && whiteScreen) whiteScreen->SetActive(true);
  gameObject().SetActive(false);
  if (objectToLoad) {
    objectToLoad->SetActive(true);
  } else {
    engine::Log::Error("[WatchToNextScene] no object to carry the scene on");
  }
  // The bonus entry counts as passed: a saved level 4 becomes 5. A constant bonus scene is no
  // entry of the order, so the level then stays.
  if (!loadConstantScene) StaticData::SetLevel(StaticData::GetLevel() + 1);
}

engine::Routine WatchToNextScene::NoThanksSequence() {
  if (objectToLoad) {
    objectToLoad->SetActive(true);
    co_await engine::Wait(1.25f);
  } else {
    co_await engine::Wait(0.0f);
  }
  LoadNoThanksScene();
}

// Without a constant bonus scene the bonus is the next entry of the order, so "no thanks" skips it.
void WatchToNextScene::LoadNoThanksScene() {
  // At level 4 with the bonus at 5, a step of 2 aims at 6; with a constant scene, entry 5 is an
  // ordinary level and a step of 1 reaches it.
  FlowScenes::LoadNextLevel(gameSettings.get(), loadConstantScene ? 1 : 2);
}

}  // namespace kivo
