/*
 * Takes the player through a series of cleaning tools, with currentCleaner selecting the tool, its
 * collider, its follow speed and the bar level that ends the stage. StartSequence takes stage 0
 * after the start prompt; EachHitColoring then offers Done at the stage's target, and ButtonDone
 * moves to the next stage or, past the last tool, to EndSequence. When AutoStage holds, completed
 * coloring leads through AutoCompleteIt to the same ending.
 */
#include "levels/skill/CleanerSpecial/GameManager.h"

#include "platform/engine/Log.h"
#include "platform/input/Input.h"

namespace CleanerSpecial {

namespace skill = kivo::skill;
using engine::Input;
using engine::Wait;

GameManager::GameManager() {
  Expose("EachHitColoring", &GameManager::EachHitColoring);
  Expose("IsColoringCompleted", &GameManager::IsColoringCompleted);
  Expose("ButtonDone", &GameManager::ButtonDone);
}

void GameManager::Bind(engine::Fields& f) {
  BindTemplate(f);
  f("swipeHelp", swipeHelp);
  f("fillBar", fillBar);
  f("cleaners", cleaners);
  f("colliders", colliders);
  f("cleanerPercentage", cleanerPercentage);
  f("cleanerSpeed", cleanerSpeed);
  f("followSpeed", followSpeed);
  f("mainSponge", mainSponge);
  f("mainCleaner", mainCleaner);
  f("dragManager", dragManager);
  f("isAutomaticComplete", isAutomaticComplete);
  f("paintableWindow", paintableWindow);
  f("spongeAnim", spongeAnim);
}

void GameManager::BeginPlay() {
  skill::Show(swipeHelp);
}

engine::Routine GameManager::StartSequence() {
  co_await skill::WhileActive(tapToPlay);
  if (dragManager) dragManager->SetEnabled(true);
  TakeStage(0);
}

// The stage's tool, its collider object where it has one, and its follow speed.
void GameManager::TakeStage(int stage) {
  if (auto* tool = skill::At(cleaners, stage, "cleaners")) skill::Show(*tool);
  // Colliders are indexed by hand because a stage may have none, while tools and speeds go through
  // the checked lookup.
  if (stage >= 0 && static_cast<size_t>(stage) < colliders.size()) skill::Show(colliders[static_cast<size_t>(stage)]);
  const float* speed = skill::At(cleanerSpeed, stage, "cleanerSpeed");
  if (followSpeed && speed) followSpeed->speedToMove = *speed;
}

void GameManager::Update() {
  if (Input::GetMouseButton(0)) {
    // animVal mirrors the animator's "In" flag, so the flag is written when holding starts or ends
    // and not in each frame.
    if (spongeAnim && !animVal) {
      animVal = true;
      spongeAnim->SetBool("In", true);
    }
    skill::Hide(swipeHelp);
    skill::Show(mainSponge);
    // The cleaner shows while the pointer moves down; holding still or moving up hides it.
    if (mainCleaner) mainCleaner->SetActive(Input::GetAxisRaw("Mouse Y") < 0.0f);
  } else {
    if (animVal) {
      animVal = false;
      skill::SetBool(spongeAnim, "In", false);
    }
    skill::Hide(mainSponge);
    skill::Hide(mainCleaner);
  }
}

// The bar holds at the stage's target until Done; the counter writes its own ratio with its next row.
void GameManager::EachHitColoring() {
  if (AutoStage() || currentCleaner < 0 || static_cast<size_t>(currentCleaner) >= cleanerPercentage.size() || !fillBar)
    return;
  // With a target of 0.4, a bar at 0.35 leaves the stage running, while 0.42 is set back to 0.4
  // and brings up Done.
  const float target = cleanerPercentage[static_cast<size_t>(currentCleaner)];
  if (fillBar->fillAmount() < target) return;
  fillBar->SetFillAmount(target);
  skill::Show(doneButton);
}

void GameManager::IsColoringCompleted() {
  if (AutoStage()) {
    StartCoroutine(AutoCompleteIt());
    return;
  }
  // An active finishEffect means the celebration has already started, so a repeated call does not
  // replay it. With confetti off this path changes nothing.
  if (ConfettiOff() || (finishEffect && finishEffect->activeSelf())) return;
  skill::Show(finishEffect);
  skill::PlayClip(kivo::eClipName::confitee);
  skill::Show(doneButton);
}

void GameManager::ButtonDone() {
  skill::Hide(doneButton);
  ++currentCleaner;
  if (static_cast<size_t>(currentCleaner) < colliders.size())
    skill::Show(colliders[static_cast<size_t>(currentCleaner)]);
  // The index has already moved on: with three tools, the third Done makes it 3 and ends the game.
  // Otherwise the tool to hide is the one at the index minus one.
  if (static_cast<size_t>(currentCleaner) >= cleaners.size()) {
    skill::Hide(paintableWindow);
    StartCoroutine(EndSequence());
    engine::Log::Info("Game Finished");
    return;
  }
  if (auto* previous = skill::At(cleaners, currentCleaner - 1, "cleaners")) skill::Hide(*previous);
  TakeStage(currentCleaner);
}

engine::Routine GameManager::AutoCompleteIt() {
  skill::Hide(paintableWindow);
  // The counter is switched off before the bar is filled, or its next row would overwrite the 1.0.
  if (auto* counter = gameObject().GetComponent<kivo::ColoringHelper>()) counter->SetEnabled(false);
  if (fillBar) fillBar->SetFillAmount(1.0f);
  co_await Wait(0.5f);
  // If the effect is already showing, its 1.5 s wait is skipped along with it.
  if (!ConfettiOff() && !(finishEffect && finishEffect->activeSelf())) {
    skill::Show(finishEffect);
    skill::PlayClip(kivo::eClipName::confitee);
    co_await Wait(1.5f);
  }
  skill::Hide(paintableWindow);
  StartCoroutine(EndSequence());
  engine::Log::Info("Game Finished");
}

engine::Routine GameManager::EndSequence() {
  // Without the win the routine stops here, so a second start neither shows the continue button
  // nor loads a level.
  if (!TakeWin()) co_return;
  skill::Show(continueButton);
  co_await Wait(1.4f);
  LoadNextLevel(1);
}

}  // namespace CleanerSpecial
