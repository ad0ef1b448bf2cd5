#include "levels/story/FirstScene/GameManager.h"

#include "levels/story/Common/FailPage.h"
#include "levels/story/Common/StoryTemplate.h"

namespace FirstScene {

namespace story = kivo::story;
namespace failpage = kivo::story::failpage;

GameManager::GameManager() {
  Expose("TapToPlay", &GameManager::TapToPlay);
  Expose("BellyAnimationEnd", &GameManager::BellyAnimationEnd);
  Expose("LoadTBu", &GameManager::LoadTBu);
  Expose("SurprisedEnd", &GameManager::SurprisedEnd);
  Expose("ButtonOption", &GameManager::ButtonOption);
  Expose("SadStart", &GameManager::SadStart);
  Expose("SadEnd", &GameManager::SadEnd);
  Expose("LoadFinishEffect", &GameManager::LoadFinishEffect);
  Expose("ShowContinuePage", &GameManager::ShowContinuePage);
  Expose("ButtonContinue", &GameManager::ButtonContinue);
}

void GameManager::Bind(engine::Fields& f) {
  f("mainChar", mainChar);
  f("failedPage", failedPage);
  f("finishEffect", finishEffect);
  f("animBelly", animBelly);
  f("cameraAnim", cameraAnim);
  f("tapToPlay", tapToPlay);
  f("UIButtons", UIButtons);
  f("talkingBubble", talkingBubble);
  f("continuePage", continuePage);
  f("sceneToLoad", sceneToLoad);
}

void GameManager::Awake() {
  instance = this;
  if (failpage::StartsAtOnce(tapToPlay)) IntroStart();
}

void GameManager::TapToPlay() {
  failpage::Tapped(tapToPlay);
  IntroStart();
}

void GameManager::IntroStart() {
  story::SetBool(cameraAnim, "In", true);
  if (animBelly && animBelly->enabled()) animBelly->SetTrigger("BellyShake");
  // A belly animator that starts disabled begins its first state, the shake.
  if (animBelly) animBelly->SetEnabled(true);
}

void GameManager::BellyAnimationEnd() {
  story::Trigger(mainChar, "Surprised");
  Invoke("LoadTBu", 1.0f);
  story::SetBool(cameraAnim, "In", false);
}

void GameManager::LoadTBu() {
  story::Show(talkingBubble);
}

void GameManager::SurprisedEnd() {
  story::Show(UIButtons);
}

void GameManager::ButtonOption(int id) {
  story::PlayClick();
  story::Hide(talkingBubble);
  story::Hide(UIButtons);
  if (id == 1) {
    story::Trigger(mainChar, "Happy");
    Invoke("LoadFinishEffect", 1.0f);
  } else if (id == 2) {
    story::Trigger(mainChar, "Sad");  // the sad clip raises SadStart and SadEnd
  }
}

void GameManager::SadStart() {
  if (mainChar) mainChar->ResetTrigger("Trigger");
}

void GameManager::SadEnd() {
  failpage::FailStep(failedPage);
  Invoke("ShowContinuePage", 2.0f);
}

void GameManager::LoadFinishEffect() {
  failpage::ConfettiStep(finishEffect);
  Invoke("ShowContinuePage", 2.0f);
}

void GameManager::ShowContinuePage() {
  story::Show(continuePage);
}

void GameManager::ButtonContinue() {
  failpage::Continue(failedPage, sceneToLoad);
}

}  // namespace FirstScene
