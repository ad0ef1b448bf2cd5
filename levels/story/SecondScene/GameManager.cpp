#include "levels/story/SecondScene/GameManager.h"

#include "levels/story/Common/FailPage.h"
#include "levels/story/Common/StoryTemplate.h"

namespace SecondScene {

namespace story = kivo::story;
namespace failpage = kivo::story::failpage;

GameManager::GameManager() {
  Expose("StartCamFocus", &GameManager::StartCamFocus);
  Expose("StartAnimations", &GameManager::StartAnimations);
  Expose("LoadUI", &GameManager::LoadUI);
  Expose("ShowUIButton", &GameManager::ShowUIButton);
  Expose("CameraFocus", &GameManager::CameraFocus);
  Expose("ButtonOption", &GameManager::ButtonOption);
  Expose("LoadFailPage", &GameManager::LoadFailPage);
  Expose("LoadFinishEffect", &GameManager::LoadFinishEffect);
  Expose("ShowContinuePage", &GameManager::ShowContinuePage);
  Expose("ButtonContinue", &GameManager::ButtonContinue);
}

void GameManager::Bind(engine::Fields& f) {
  f("cam", cam);
  f("motherChar", motherChar);
  f("childChar", childChar);
  f("failedPage", failedPage);
  f("continueButtonPage", continueButtonPage);
  f("finishEffect", finishEffect);
  f("UIButtons", UIButtons);
  f("talkingBubble", talkingBubble);
  f("sceneToLoad", sceneToLoad);
}

void GameManager::Awake() {
  instance = this;
}

void GameManager::Start() {
  Invoke("StartCamFocus", 1.0f);
}

void GameManager::StartCamFocus() {
  story::Trigger(cam, "Focus");
}

void GameManager::StartAnimations() {
  if (childChar) childChar->SetEnabled(true);
  if (motherChar) motherChar->SetEnabled(true);
}

void GameManager::LoadUI() {
  story::Show(talkingBubble);
  Invoke("ShowUIButton", 1.2f);
}

void GameManager::ShowUIButton() {
  story::Show(UIButtons);
}

void GameManager::CameraFocus() {}

void GameManager::ButtonOption(int id) {
  story::PlayClick();
  story::Hide(talkingBubble);
  story::Hide(UIButtons);
  if (id == 1) {
    story::Trigger(childChar, "Sad");
    story::Trigger(motherChar, "Sad");
    Invoke("LoadFailPage", 2.0f);
  } else if (id == 2) {
    story::Trigger(childChar, "Happy");
    story::Trigger(motherChar, "Happy");
    Invoke("LoadFinishEffect", 0.5f);
  }
}

void GameManager::LoadFailPage() {
  failpage::FailStep(failedPage);
  Invoke("ShowContinuePage", 2.0f);
}

void GameManager::LoadFinishEffect() {
  failpage::ConfettiStep(finishEffect);
  Invoke("ShowContinuePage", 2.0f);
}

void GameManager::ShowContinuePage() {
  story::Show(continueButtonPage);
}

void GameManager::ButtonContinue() {
  failpage::Continue(failedPage, sceneToLoad);
}

}  // namespace SecondScene
