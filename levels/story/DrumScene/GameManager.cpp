/*
 * Plays the scene as a chain of short steps exposed by name: some are started here by Invoke after
 * a delay, while LoadOptions, CameraReached and MiddleFade wait for a call from outside the class.
 * One handler, ButtonOption, serves both questions and leads to the mother, to failure or to the
 * fade. `actionFade` carries the choice from that answer to MiddleFade, where the scene is left.
 */
#include "levels/story/DrumScene/GameManager.h"

#include "levels/skill/Common/SkillTemplate.h"
#include "levels/story/Common/FailPage.h"
#include "levels/story/Common/StoryTemplate.h"

namespace DrumScene {

namespace story = kivo::story;
namespace failpage = kivo::story::failpage;

GameManager::GameManager() {
  Expose("LoadOptions", &GameManager::LoadOptions);
  Expose("LoadUIButton1", &GameManager::LoadUIButton1);
  Expose("ButtonOption", &GameManager::ButtonOption);
  Expose("SwitchCameraToMom", &GameManager::SwitchCameraToMom);
  Expose("CameraReached", &GameManager::CameraReached);
  Expose("LoadUIButtons2", &GameManager::LoadUIButtons2);
  Expose("MiddleFade", &GameManager::MiddleFade);
  Expose("LoadFailed", &GameManager::LoadFailed);
  Expose("LoadContinueButton", &GameManager::LoadContinueButton);
  Expose("ButtonContinue", &GameManager::ButtonContinue);
}

void GameManager::Bind(engine::Fields& f) {
  f("animCam", animCam);
  f("animMom", animMom);
  f("animChild", animChild);
  f("talkingBubble1", talkingBubble1);
  f("talkingBubble2", talkingBubble2);
  f("UIButton1", UIButton1);
  f("UIButton2", UIButton2);
  f("isLoadedUI", isLoadedUI);
  f("fadeAnim", fadeAnim);
  f("actionFade", actionFade);
  f("sceneToLoad", sceneToLoad);
  f("failedPage", failedPage);
  f("continueButton", continueButton);
  f("gameSettings", gameSettings);
}

void GameManager::Awake() {
  instance = this;
}

void GameManager::LoadOptions() {
  // The flag lets the first call through and stops later ones, which would show the bubble again
  // and queue the buttons a second time.
  if (isLoadedUI) return;
  isLoadedUI = true;
  story::Show(talkingBubble1);
  Invoke("LoadUIButton1", 1.0f);
}

void GameManager::LoadUIButton1() {
  story::Show(UIButton1);
}

void GameManager::ButtonOption(int val) {
  story::PlayClick();
  if (val == 4) return;  // the answer that keeps the question open
  // Either question may be the one on screen, so both bubbles and both rows are hidden.
  story::Hide(talkingBubble1);
  story::Hide(talkingBubble2);
  story::Hide(UIButton1);
  story::Hide(UIButton2);
  switch (val) {
    case 1:
      SwitchCameraToMom();
      break;
    case 2:
      story::Trigger(animChild, "Sad");
      Invoke("LoadFailed", 2.0f);
      break;
    case 3:
      // The answer just starts the fade; the scene stays until MiddleFade finds this value in
      // `actionFade`.
      if (fadeAnim) fadeAnim->gameObject().SetActive(true);
      actionFade = "LoadNextScene";
      break;
    default:
      break;
  }
}

void GameManager::SwitchCameraToMom() {
  // No timer is set for the second question: it appears when CameraReached is called.
  story::SetBool(animCam, "In", true);
  story::Trigger(animMom, "Focus");
}

void GameManager::CameraReached() {
  story::Show(talkingBubble2);
  Invoke("LoadUIButtons2", 1.0f);
}

void GameManager::LoadUIButtons2() {
  story::Show(UIButton2);
}

void GameManager::MiddleFade() {
  // Loaded by name with the level unchanged, the purse would report itself under this scene's level.
  if (actionFade == "LoadNextScene") kivo::skill::ExitTo(sceneToLoad, gameSettings.get());
}

void GameManager::LoadFailed() {
  failpage::FailStep(failedPage);
  // Counted from the failure, so after answer 2 the button appears 2.0 + 3.0 = 5 seconds after the
  // click.
  Invoke("LoadContinueButton", 3.0f);
}

void GameManager::LoadContinueButton() {
  story::Show(continueButton);
}

void GameManager::ButtonContinue() {
  story::PlayClick();
  // Without the fail page on screen a press gives the click sound and nothing more.
  if (failpage::FailPageShown(failedPage)) failpage::Replay();
}

}  // namespace DrumScene
