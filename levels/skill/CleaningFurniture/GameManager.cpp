#include "levels/skill/CleaningFurniture/GameManager.h"

#include "kit/paint/DBW_Paintable.h"
#include "platform/input/Input.h"

namespace CleaningFurniture {

namespace skill = kivo::skill;
using engine::Wait;

GameManager::GameManager() {
  Expose("IsColoringCompleted", &GameManager::IsColoringCompleted);
  Expose("ButtonDone", &GameManager::ButtonDone);
}

void GameManager::Bind(engine::Fields& f) {
  BindTemplate(f);
  f("continueButtton", continueButtton);
  f("furniture", furniture);
  f("cleanMat", cleanMat);
  f("clothObj", clothObj);
  f("main", main);
}

void GameManager::Update() {
  if (main) main->SetActive(engine::Input::GetMouseButton(0));
}

// Every report shows Done; the level has no form without it.
void GameManager::IsColoringCompleted() {
  skill::Show(doneButton);
}

void GameManager::ButtonDone() {
  pastingDone = true;
  skill::PlayClick();
  if (furniture) {
    if (auto* paintable = furniture->gameObject().GetComponent<kivo::DBW_Paintable>()) paintable->SetEnabled(false);
    if (!furniture->materials().empty()) furniture->materials()[0]->SetColor("_Color", {1, 1, 1, 0});
    if (cleanMat) furniture->SetSharedMaterials({cleanMat, cleanMat});
  }
  skill::Hide(clothObj);
  StartCoroutine(EndSequence());
}

// The confetti object hides itself and the sound player drops its clip while confetti is switched off.
engine::Routine GameManager::EndSequence() {
  co_await Wait(0.2f);
  skill::Show(finishEffect);
  skill::PlayClip(kivo::eClipName::confitee);
  co_await Wait(1.5f);
  skill::Show(continueButtton);
  co_await Wait(1.25f);
  LoadNextLevel(1);
}

}  // namespace CleaningFurniture
