/*
 * Opens a parcel one side per press. Update counts the presses in currentTap and enables the
 * animator at that index of listSides; the press that brings the count to the list's size starts
 * FinishSequence. That coroutine triggers the character, shows the effect and finally the continue
 * button, with timed waits between them.
 */
#include "levels/skill/PackageOpening/GameManager.h"

#include "levels/skill/Common/SkillTemplate.h"
#include "platform/input/Input.h"

namespace PackageOpening {

namespace skill = kivo::skill;
using engine::Wait;
using kivo::eClipName;

namespace {
// The glow comes with the third side, however many the parcel has.
constexpr int kGlowSide = 2;
}  // namespace

GameManager::GameManager() {
  Expose("ButtonContinue", &GameManager::ButtonContinue);
}

void GameManager::Bind(engine::Fields& f) {
  f("gameSettings", gameSettings);
  f("listSides", listSides);
  f("glowEffectBox", glowEffectBox);
  f("handHelp", handHelp);
  f("supportingChar", supportingChar);
  f("finishEffect", finishEffect);
  f("continueButton", continueButton);
  f("sceneToLoad", sceneToLoad);
}

void GameManager::Awake() {
  instance = this;
  kivo::skill::EnterFixedExitLevel();
}

void GameManager::Update() {
  if (!engine::Input::GetMouseButtonDown(0)) return;
  skill::Hide(handHelp);
  const int sides = static_cast<int>(listSides.size());
  if (currentTap < sides) {
    // An unset side still uses up its press, so the count can reach the end.
    if (const auto& side = listSides[static_cast<size_t>(currentTap)]) side->SetEnabled(true);
    if (currentTap == kGlowSide) skill::Show(glowEffectBox);
    ++currentTap;
  }
  // Tested in the same press that opened the last side: with four sides, the fourth press lifts
  // currentTap from 3 to 4 and starts the ending. _finishing keeps later presses from starting it
  // again.
  if (currentTap == sides && !_finishing) {
    _finishing = true;
    StartCoroutine(FinishSequence());
  }
}

engine::Routine GameManager::FinishSequence() {
  co_await Wait(1.0f);
  skill::Trigger(supportingChar, "TakeGift");
  co_await Wait(3.0f);
  skill::PlayClip(eClipName::confitee);
  skill::Show(finishEffect);
  co_await Wait(2.0f);
  skill::Show(continueButton);
}

void GameManager::ButtonContinue() {
  skill::PlayClip(eClipName::buttons);
  skill::ExitTo(sceneToLoad, gameSettings.get());
}

}  // namespace PackageOpening
