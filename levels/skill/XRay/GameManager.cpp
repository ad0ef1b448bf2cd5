/*
 * Moves the level along by timed Invokes. Scene parts call in through `instance`: arrival shows
 * the scanning object, and a detection leads through EnableXRayScale to LoadEffect, then to the
 * continue button.
 */
#include "levels/skill/XRay/GameManager.h"

#include "levels/skill/Common/SkillTemplate.h"
#include "levels/skill/XRay/Scanner.h"
#include "platform/physics/Collider.h"

namespace XRay {

namespace skill = kivo::skill;
using kivo::eClipName;

GameManager::GameManager() {
  Expose("ReachesForScanned", &GameManager::ReachesForScanned);
  Expose("DetectedObject", &GameManager::DetectedObject);
  Expose("EnableXRayScale", &GameManager::EnableXRayScale);
  Expose("LoadEffect", &GameManager::LoadEffect);
  Expose("LoadContinueButton", &GameManager::LoadContinueButton);
  Expose("ButtonContinue", &GameManager::ButtonContinue);
}

void GameManager::Bind(engine::Fields& f) {
  f("gameSettings", gameSettings);
  f("scanningObj", scanningObj);
  f("xRay", xRay);
  f("finishEffect", finishEffect);
  f("continueButton", continueButton);
  f("sceneToLoad", sceneToLoad);
}

void GameManager::Awake() {
  instance = this;
  skill::EnterFixedExitLevel();
}

void GameManager::ReachesForScanned() {
  skill::Show(scanningObj);
}

void GameManager::DetectedObject() {
  Invoke("EnableXRayScale", 1.0f);
}

void GameManager::EnableXRayScale() {
  // Changes no scale; it adds the second half of the wait, so the win comes 2 s after the
  // detection.
  Invoke("LoadEffect", 1.0f);
}

void GameManager::LoadEffect() {
  skill::PlayClip(eClipName::confitee);
  // The two steps belong together: the disabled collider stops new presses on the device, and
  // clearing dragObject ends a drag in progress, leaving the device where it is.
  if (xRay)
    if (auto* collider = xRay->gameObject().GetComponent<engine::Collider>()) collider->SetEnabled(false);
  if (DragManager* drag = DragManager::instance.get()) drag->dragObject = nullptr;
  skill::Show(finishEffect);
  Invoke("LoadContinueButton", 2.0f);
}

void GameManager::LoadContinueButton() {
  if (xRay) xRay->gameObject().SetActive(false);
  skill::Show(continueButton);
}

void GameManager::ButtonContinue() {
  skill::PlayClip(eClipName::buttons);
  skill::ExitTo(sceneToLoad, gameSettings.get());
}

}  // namespace XRay
