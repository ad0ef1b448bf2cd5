#include "levels/story/WhoDoITell/GameManager.h"

#include "flow/AdsSetup.h"
#include "levels/story/Common/StoryTemplate.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"

namespace WhoDoITell {

namespace story = kivo::story;
using engine::Wait;

GameManager::GameManager() {
  Expose("ButtonUIButton1", &GameManager::ButtonUIButton1);
  Expose("OnRateDone", &GameManager::OnRateDone);
  Expose("LoadInterstitialAd", &GameManager::LoadInterstitialAd);
  Expose("LoadNextLevel", &GameManager::LoadNextLevel);
}

void GameManager::Bind(engine::Fields& f) {
  BindTemplate(f);
  f("finishEffect", finishEffect);
  f("continueButton", continueButton);
  f("animChar", animChar);
  f("animFace", animFace);
  f("animCamera", animCamera);
  f("talkingBubble", talkingBubble);
  f("UIButton1", UIButton1);
  f("pointsToGo", pointsToGo);
  f("showRate", showRate);
  f("ratePage", ratePage);
}

// After the last point she stops where she is.
void GameManager::Update() {
  if (runNow) story::PathWalkStep(animChar.get(), pointsToGo, pointCount, 1.5f, engine::Time::deltaTime());
}

engine::Routine GameManager::StartSequence() {
  co_await story::WhileActive(tapToPlay);
  co_await Wait(0.1f);
  story::SetBool(animCamera, "In2", true);
  story::Trigger(animChar, "Thinking");
  story::Trigger(animFace, "Thinking");
  co_await Wait(0.2f);
  co_await Wait(1.0f);
  story::Show(talkingBubble);
  co_await Wait(1.0f);
  story::SetBool(animCamera, "In2", false);
  story::Show(UIButton1);
}

// Every answer sends her on the same path.
void GameManager::ButtonUIButton1(int) {
  story::PlayClick();
  story::Hide(talkingBubble);
  story::Hide(UIButton1);
  story::Trigger(animFace, "Happy");
  runNow = true;
  StartCoroutine(EndSequence());
}

engine::Routine GameManager::EndSequence() {
  co_await Wait(1.5f);
  co_await story::Confetti(gameSettings, finishEffect, 1.5f);
  story::Show(continueButton);
  co_await Wait(1.0f);
  if (showRate) {
    story::Show(ratePage);
    co_return;
  }
  LoadNextLevel();
}

// The rate page's buttons call this once the player is done with it; a second tap while the advance is
// pending would otherwise skip a level.
void GameManager::OnRateDone() {
  if (IsInvoking("LoadNextLevel")) return;
  Invoke("LoadNextLevel", 1.0f);
}

void GameManager::LoadInterstitialAd() {
  engine::Log::Info("Requesting interstitial ad.");
  kivo::AdsSetup::ShowInterstitialAd();
}

void GameManager::LoadNextLevel() {
  story::LoadNextLevel(gameSettings.get(), 1);
}

}  // namespace WhoDoITell
