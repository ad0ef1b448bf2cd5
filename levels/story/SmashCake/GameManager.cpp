/*
 * Plays the cake scene in one of two forms, chosen by isVideo. In the plain form StartSequence
 * ends after the greeting, and the scene rests until the animation event's SmashNow reaches
 * OnSmash through the shared instance; EndSequence then shows the weekly page or loads a fixed
 * scene. In the video form the buttons take over: a reward leads through CallBackVideo to the next
 * level, while declining opens the weekly page and raises the saved level.
 */
#include "levels/story/SmashCake/GameManager.h"

#include "flow/AdsSetup.h"
#include "flow/FlowScenes.h"
#include "flow/StaticData.h"
#include "levels/story/Common/StoryTemplate.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/services/haptics/Haptics.h"

namespace SmashCake {

namespace story = kivo::story;
using engine::Wait;
using kivo::StaticData;

GameManager::GameManager() {
  Expose("ButtonVideoSmashIt", &GameManager::ButtonVideoSmashIt);
  Expose("ButtonNoThanks", &GameManager::ButtonNoThanks);
  Expose("CallBackVideo", &GameManager::CallBackVideo);
  Expose("ShowNoThanks", &GameManager::ShowNoThanks);
  Expose("LoadLevel1", &GameManager::LoadLevel1);
  Expose("IncreaseLevelWithDelay", &GameManager::IncreaseLevelWithDelay);
}

void GameManager::Bind(engine::Fields& f) {
  BindTemplate(f);
  f("isVideo", isVideo);
  f("talkingBubble1", talkingBubble1);
  f("animMom", animMom);
  f("animDad", animDad);
  f("animBaby", animBaby);
  f("animCake", animCake);
  f("fatherFaseCake", fatherFaseCake);
  f("sceneToLoad", sceneToLoad);
  f("finishEffect", finishEffect);
  f("continueButton", continueButton);
  f("isWeekEnd", isWeekEnd);
  f("noThanks", noThanks);
  f("weeklyPage", weeklyPage);
}

engine::Routine GameManager::StartSequence() {
  co_await story::WhileActive(tapToPlay);
  if (isVideo) {
    Invoke("ShowNoThanks", static_cast<float>(StaticData::noThanksDelay));
    // The list holds pointers so that looping over the three animators copies none of the
    // references.
    for (const auto* a : {&animMom, &animDad, &animBaby}) story::Trigger(*a, "Video");
    co_return;
  }
  story::Show(talkingBubble1);
  co_await Wait(2.0f);
  for (const auto* a : {&animMom, &animDad, &animBaby}) story::Trigger(*a, "Start");
  co_await Wait(2.0f);
  story::Hide(talkingBubble1);
}

void GameManager::OnSmash() {
  engine::Haptics::HeavyImpact();
  if (animCake) animCake->SetEnabled(true);
  StartCoroutine(EndSequence());
}

// The plain form moves on to a fixed scene and leaves the saved level as it is.
engine::Routine GameManager::EndSequence() {
  // The father's cake appears 0.4 s after the smash and the confetti starts at 3.9 s.
  co_await Wait(0.4f);
  story::Show(fatherFaseCake);
  co_await Wait(3.5f);
  co_await story::Confetti(gameSettings, finishEffect, 1.5f);
  story::Show(continueButton);
  if (isWeekEnd) {
    story::Show(weeklyPage);
    // With the weekly page up, this coroutine must not load a scene as well; leaving is up to the
    // page, and sceneToLoad stays unused.
    co_return;
  }
  co_await Wait(1.5f);
  kivo::FlowScenes::Load(sceneToLoad, gameSettings.get());
}

void GameManager::ShowNoThanks() {
  story::Show(noThanks);
}

void GameManager::ButtonVideoSmashIt() {
  story::PlayClick();
  // The active scene's name becomes part of the ad's label, so a scene named "Cake" gives
  // "BonusScene-Cake".
  kivo::AdsSetup::ShowRewardedAd("BonusScene-" + engine::SceneManager::GetActiveScene().name());
}

// "No thanks" goes once the reward came, so the two ways on cannot both move the level.
void GameManager::CallBackVideo() {
  // A pending ShowNoThanks has to be cancelled as well as the button hidden. With a delay of 3 s
  // and a reward at 2.8 s, it would otherwise bring the button back at 3.0 s, before LoadLevel1
  // runs at 3.3 s.
  CancelInvoke("ShowNoThanks");
  story::Hide(noThanks);
  story::Show(continueButton);
  Invoke("LoadLevel1", 0.5f);
}

void GameManager::LoadLevel1() {
  story::LoadNextLevel(gameSettings.get(), 1);
}

// The weekly page adds one more level when she leaves it: "no thanks" passes the cake by.
void GameManager::ButtonNoThanks() {
  engine::Log::Info("Requesting interstitial ad.");
  kivo::AdsSetup::ShowInterstitialAd();
  story::PlayClick();
  story::Show(continueButton);
  story::Show(weeklyPage);
  Invoke("IncreaseLevelWithDelay", 0.2f);
}

void GameManager::IncreaseLevelWithDelay() {
  // Only the saved level changes here, for example from 7 to 8; no scene is loaded.
  StaticData::SetLevel(StaticData::GetLevel() + 1);
}

AnimationEvent::AnimationEvent() {
  Expose("SmashNow", &AnimationEvent::SmashNow);
}

void AnimationEvent::SmashNow() {
  // The event does nothing when no manager instance exists.
  if (GameManager::instance) GameManager::instance->OnSmash();
}

}  // namespace SmashCake
