/*
 * Runs the door scene in one of two forms, picked by isForVideo, and records whether the puppy is
 * kept. The coroutines raise movement flags, Update does the walking while they hold, and the
 * coroutines wait on the flags before the next pose. Keeping the puppy goes through a rewarded ad
 * and its callback, refusing goes straight on, and both end in Decide. The saved visit count
 * shapes the header, the companion and the slot that is written.
 */
#include "levels/story/PuppyAtDoor/GameManager.h"

#include <string>

#include "flow/AdsSetup.h"
#include "flow/GameSettings.h"
#include "flow/StaticData.h"
#include "flow/TextData.h"
#include "levels/story/Common/StoryTemplate.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"

namespace PuppyAtDoor {

namespace story = kivo::story;
using engine::Wait;
using kivo::eClipName;
using kivo::StaticData;

namespace {
constexpr float kWalkSpeed = 2.0f;
constexpr float kPuppySpeed = 1.0f;
}  // namespace

GameManager::GameManager() {
  Expose("ButtonKeepIt", &GameManager::ButtonKeepIt);
  Expose("ButtonLoseIt", &GameManager::ButtonLoseIt);
  Expose("CallBackVideo", &GameManager::CallBackVideo);
  Expose("ShowLoseIt", &GameManager::ShowLoseIt);
  Expose("LoadAd", &GameManager::LoadAd);
  Expose("MakeDogFollow", &GameManager::MakeDogFollow);
}

void GameManager::Bind(engine::Fields& f) {
  BindTemplate(f);
  f("animChar", animChar);
  f("animDoor", animDoor);
  f("animCam", animCam);
  f("animDog", animDog);
  f("finishEffect", finishEffect);
  f("textHeader", textHeader);
  f("dogBehaviour", dogBehaviour);
  f("walkToDoor", walkToDoor);
  f("dogIn", dogIn);
  f("continueButton", continueButton);
  f("isForVideo", isForVideo);
  f("loseIt", loseIt);
  f("videoButton", videoButton);
  f("weeklyPage", weeklyPage);
  f("walkPoint", walkPoint);
  f("dogWalkPoint", dogWalkPoint);
}

// Replaces the base Start without calling it, so storing the scene and starting a sequence both
// have to happen here.
void GameManager::Start() {
  const int visits = StaticData::PuppySceneLoadCount();
  if (visits == 1 && textHeader) {
    textHeader->SetText("Another puppy just showed up!");
    // The shared text data gets the same line, so other users of it agree with the header. This
    // happens on the second visit, when the count is 1.
    if (gameSettings && gameSettings->otherTextData) gameSettings->otherTextData->SetData(textHeader->text());
  }
  // No puppy kept yet: no companion at the door.
  if (dogBehaviour && visits <= 0) dogBehaviour->gameObject().SetActive(false);
  story::StoreSceneToResume();
  StartCoroutine(isForVideo ? VideoSequence() : StartSequence());
  if (isForVideo) Invoke("ShowLoseIt", 3.0f);
}

engine::Routine GameManager::StartSequence() {
  co_await story::WhileActive(tapToPlay);
  co_await Wait(0.5f);
  story::PlayClip(eClipName::doorBell);
  co_await Wait(0.24f);
  story::PlayClip(eClipName::dogBark);
  co_await Wait(1.0f);
  co_await story::AnswerTheDoor(*this, walkToDoor, animCam, animChar, animDoor);
  co_await Wait(1.5f);
  // Start switches the companion off when no earlier visit was counted, so the cry is skipped
  // then.
  if (dogBehaviour && dogBehaviour->gameObject().activeInHierarchy()) {
    story::Trigger(dogBehaviour->gameObject().GetComponent<engine::Animator>(), "Cry");
    story::PlayClip(eClipName::dogBark);
  }
  // Raising dogIn lets Update walk the puppy in; the wait on the same flag holds back the happy
  // poses until the walk is over.
  dogIn = true;
  co_await story::WhileSet(dogIn);
  story::Trigger(animDog, "Happy");
  story::Trigger(animChar, "PlayWithDog");
  co_await Wait(0.2f);
  story::PlayClip(eClipName::puppyBuff);
  co_await Wait(2.25f);
  // The refusal button is scheduled as the offer appears, so it trails the offer by noThanksDelay
  // seconds.
  Invoke("ShowLoseIt", static_cast<float>(StaticData::noThanksDelay));
  story::Show(videoButton);
}

// The recorded form: the camera rushes to the door and the scene shows the buttons itself.
engine::Routine GameManager::VideoSequence() {
  co_await story::WhileActive(tapToPlay);
  co_await Wait(0.25f);
  story::SetBool(animCam, "In", true);
  if (animCam) animCam->SetSpeed(15.0f);
  story::Trigger(animChar, "OpenDoor");
  co_await Wait(0.25f);
  story::SetBool(animDoor, "In", true);
  co_await Wait(1.5f);
  dogIn = true;
  co_await story::WhileSet(dogIn);
  story::Trigger(animDog, "Happy");
  story::Trigger(animChar, "PlayWithDog");
  co_await Wait(0.2f);
  story::PlayClip(eClipName::puppyBuff);
}

void GameManager::Update() {
  // Both walks are called every frame and take their flag as the switch, so raising a flag in a
  // coroutine is enough to start one.
  story::Walk(walkToDoor, animChar, walkPoint, kWalkSpeed);
  story::Walk(dogIn, animDog, dogWalkPoint, kPuppySpeed);
}

void GameManager::MakeDogFollow() {
  // A companion that is unset or switched off is left alone.
  if (!dogBehaviour || !dogBehaviour->gameObject().activeInHierarchy()) return;
  dogBehaviour->forwardSpeed = 0.0f;
  dogBehaviour->walk = true;
}

void GameManager::ShowLoseIt() {
  story::Show(loseIt);
}

void GameManager::ButtonKeepIt() {
  story::PlayClick();
  // With confetti off there is nothing to watch, so the ad comes at once; otherwise it waits 0.2
  // seconds for the burst to begin.
  if (story::ConfettiOff(gameSettings.get())) {
    LoadAd();
    return;
  }
  story::ConfettiNow(gameSettings.get(), finishEffect);
  Invoke("LoadAd", 0.2f);
}

void GameManager::LoadAd() {
  // The scene name is part of the placement string, so renaming the scene changes it.
  kivo::AdsSetup::ShowRewardedAd("BonusScene-" + engine::SceneManager::GetActiveScene().name());
}

void GameManager::CallBackVideo() {
  // The puppy counts as kept here and not at the tap, so an ad that brings no callback decides
  // nothing.
  Decide(true);
}

void GameManager::ButtonLoseIt() {
  engine::Log::Info("Requesting interstitial ad.");
  kivo::AdsSetup::ShowInterstitialAd();
  // Refusing does not wait for the interstitial: the decision is saved right after the ad is
  // requested.
  Decide(false);
  story::PlayClick();
}

// Once decided the offer goes, so a later tap cannot overwrite the decision or count the visit twice.
void GameManager::Decide(bool kept) {
  // The count is read once, before it is raised, since it picks the slot. With 0 visits the
  // decision goes to slot 1 and the count becomes 1; with 1 it goes to slot 2 and becomes 2. Later
  // visits write slot 2 again.
  const int visits = StaticData::PuppySceneLoadCount();
  StaticData::SetIsPuppyRewarded(kept ? "true" : "false", visits <= 0 ? 1 : 2);
  StaticData::SetPuppySceneLoadCount(visits + 1);
  // A refusal button still waiting on its delay would otherwise show up after the decision, once
  // the line below has hidden it.
  CancelInvoke("ShowLoseIt");
  story::Hide(videoButton);
  story::Hide(loseIt);
  story::Show(continueButton);
  story::Show(weeklyPage);
}

}  // namespace PuppyAtDoor
