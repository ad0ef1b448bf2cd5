#include "levels/story/MotherScene/GameManager.h"

#include "levels/story/Common/FailPage.h"
#include "levels/story/Common/StoryTemplate.h"
#include "platform/services/SocialSdk.h"

namespace MotherScene {

namespace story = kivo::story;
namespace failpage = kivo::story::failpage;

GameManager::GameManager() {
  Expose("TapToPlay", &GameManager::TapToPlay);
  Expose("BellyAnimationEnd", &GameManager::BellyAnimationEnd);
  Expose("LoadTBu", &GameManager::LoadTBu);
  Expose("SurprisedEnd", &GameManager::SurprisedEnd);
  Expose("ButtonOption", &GameManager::ButtonOption);
  Expose("ShowSadBlend", &GameManager::ShowSadBlend);
  Expose("SadCamera", &GameManager::SadCamera);
  Expose("Failed", &GameManager::Failed);
  Expose("LoadFinishEffect", &GameManager::LoadFinishEffect);
  Expose("ShowContinuePage", &GameManager::ShowContinuePage);
  Expose("ButtonContinue", &GameManager::ButtonContinue);
}

void GameManager::Bind(engine::Fields& f) {
  f("animCamera", animCamera);
  f("animBelly", animBelly);
  f("mainChar", mainChar);
  f("momChar", momChar);
  f("tapToPlay", tapToPlay);
  f("UIButtons", UIButtons);
  f("talkingBubble", talkingBubble);
  f("continuePage", continuePage);
  f("sceneToLoad", sceneToLoad);
  f("failedPage", failedPage);
  f("finishEffect", finishEffect);
}

void GameManager::Awake() {
  instance = this;
  services::SocialSdk::Current()->Init();
  if (failpage::StartsAtOnce(tapToPlay)) IntroStart();
}

void GameManager::TapToPlay() {
  failpage::Tapped(tapToPlay);
  IntroStart();
}

void GameManager::IntroStart() {
  story::SetBool(animCamera, "In", true);
  story::Trigger(animBelly, "BellyShake");
}

void GameManager::BellyAnimationEnd() {
  story::Trigger(animBelly, "Surprised");
  story::Trigger(mainChar, "Surprised");
  story::Trigger(momChar, "Surprised");
  Invoke("LoadTBu", 1.0f);
  story::SetBool(animCamera, "In", false);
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
    story::Trigger(animBelly, "Happy");
    story::Trigger(mainChar, "Happy");
    story::Trigger(momChar, "Happy");
    Invoke("LoadFinishEffect", 1.0f);
  } else if (id == 2) {
    Invoke("ShowSadBlend", 1.5f);
    story::Trigger(mainChar, "Sad");
    story::Trigger(momChar, "Sad");
  }
}

// Reached by the delayed call and by clip events alike; each arrival schedules its own fail step.
void GameManager::ShowSadBlend() {
  Invoke("Failed", 2.0f);
}

void GameManager::SadCamera() {}

void GameManager::Failed() {
  failpage::FailStep(failedPage);
  Invoke("ShowContinuePage", 4.0f);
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

}  // namespace MotherScene
