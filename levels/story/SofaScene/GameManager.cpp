#include "levels/story/SofaScene/GameManager.h"

#include "levels/story/Common/FailPage.h"
#include "levels/story/Common/StoryTemplate.h"

namespace SofaScene {

namespace story = kivo::story;
namespace failpage = kivo::story::failpage;

GameManager::GameManager() {
  Expose("TapToPlay", &GameManager::TapToPlay);
  Expose("BellyAnimationEnd", &GameManager::BellyAnimationEnd);
  Expose("LoadTBu", &GameManager::LoadTBu);
  Expose("LoadUIButtons", &GameManager::LoadUIButtons);
  Expose("ButtonOption", &GameManager::ButtonOption);
  Expose("LoadFinishEffect", &GameManager::LoadFinishEffect);
  Expose("Failed", &GameManager::Failed);
  Expose("ShowSadBlend", &GameManager::ShowSadBlend);
  Expose("ShowContinuePage", &GameManager::ShowContinuePage);
  Expose("ButtonContinue", &GameManager::ButtonContinue);
}

void GameManager::Bind(engine::Fields& f) {
  f("animScene", animScene);
  f("animBelly", animBelly);
  f("tapToPlay", tapToPlay);
  f("UIButtons", UIButtons);
  f("talkingBubble", talkingBubble);
  f("sceneToLoad", sceneToLoad);
  f("failedPage", failedPage);
  f("finishEffect", finishEffect);
  f("continuePage", continuePage);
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
  if (animScene) animScene->SetEnabled(true);
  story::Trigger(animBelly, "BellyShake");
}

void GameManager::BellyAnimationEnd() {
  Invoke("LoadTBu", 1.0f);
}

void GameManager::LoadTBu() {
  story::Show(talkingBubble);
  Invoke("LoadUIButtons", 0.5f);
}

void GameManager::LoadUIButtons() {
  story::Show(UIButtons);
}

void GameManager::ButtonOption(int id) {
  story::PlayClick();
  story::Hide(talkingBubble);
  story::Hide(UIButtons);
  if (id == 1) {
    story::Trigger(animScene, "Happy");
    story::Trigger(animBelly, "Happy");
    Invoke("LoadFinishEffect", 2.5f);
  } else if (id == 2) {
    story::Trigger(animScene, "Sad");
    story::Trigger(animBelly, "Sad");
    Invoke("Failed", 3.0f);
  }
}

void GameManager::LoadFinishEffect() {
  failpage::ConfettiStep(finishEffect);
  Invoke("ShowContinuePage", 2.0f);
}

void GameManager::Failed() {
  failpage::FailStep(failedPage);
  Invoke("ShowContinuePage", 2.5f);
}

void GameManager::ShowSadBlend() {
  story::Trigger(animBelly, "Sad");
  Invoke("Failed", 2.0f);
}

void GameManager::ShowContinuePage() {
  story::Show(continuePage);
}

void GameManager::ButtonContinue() {
  failpage::Continue(failedPage, sceneToLoad);
}

}  // namespace SofaScene
