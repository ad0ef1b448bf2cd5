/*
 * Runs a timed question scene in which delayed calls by name, not a coroutine, carry one step to
 * the next. Start brings in the camera focus after a second, LoadUI shows the bubble and has the
 * buttons follow 1.2 s later, and Answer sets both characters' mood before scheduling the fail
 * page or the finish effect.
 */
#include "levels/story/SecondScene/GameManager.h"

namespace SecondScene {

namespace story = kivo::story;

GameManager::GameManager() {
  // Steps scheduled through Invoke are found by these strings, so a renamed method needs the same
  // change here and at its Invoke call.
  Expose("StartCamFocus", &GameManager::StartCamFocus);
  Expose("StartAnimations", &GameManager::StartAnimations);
  Expose("LoadUI", &GameManager::LoadUI);
  Expose("ShowUIButton", &GameManager::ShowUIButton);
  Expose("CameraFocus", &GameManager::CameraFocus);
  Expose("LoadFailPage", &GameManager::LoadFailPage);
}

void GameManager::Bind(engine::Fields& f) {
  BindShared(f, "continueButtonPage");
  f("cam", cam);
  f("motherChar", motherChar);
  f("childChar", childChar);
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

void GameManager::Answer(int id) {
  if (id == 1) {
    story::Trigger(childChar, "Sad");
    story::Trigger(motherChar, "Sad");
    // The sad reaction gets 2 s on screen before the fail page, the happy one only 0.5 s before
    // the finish effect.
    Invoke("LoadFailPage", 2.0f);
  } else if (id == 2) {
    story::Trigger(childChar, "Happy");
    story::Trigger(motherChar, "Happy");
    Invoke("LoadFinishEffect", 0.5f);
  }
}

void GameManager::LoadFailPage() {
  FailThen(2.0f);
}

}  // namespace SecondScene
