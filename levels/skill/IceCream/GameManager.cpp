/*
 * Keeps the score of the ice cream level and switches it from scooping to topping. A landed scoop
 * enters through OnIcreamDrop(), which may open the topping part and then refreshes the bar; a
 * full bar takes the win and starts the ending. The bottles call back for hints and piece counts,
 * and they stay still until startFlavourPart is set. Gravity is changed for the whole engine while
 * the level lives.
 */
#include "levels/skill/IceCream/GameManager.h"

#include "levels/skill/IceCream/DragManager.h"
#include "levels/skill/IceCream/FlavourContainer.h"
#include "levels/skill/IceCream/MouseBehaviour.h"
#include "platform/engine/Engine.h"
#include "platform/physics/Physics.h"

namespace IceCream {

namespace skill = kivo::skill;
using engine::Wait;

namespace {
const engine::Vec3 kScoopingGravity{0.0f, -25.81f, 0.0f};
const engine::Vec3 kNormalGravity{0.0f, -9.81f, 0.0f};

// A missing bottle counts as empty, so the hints pass over it.
bool HasMoreToDrop(const engine::Ref<FlavourContainer>& bottle) {
  return bottle && bottle->currentDroped < bottle->totalToDrop;
}
}  // namespace

GameManager::GameManager() {
  isWeekEnd = true;
  Expose("OnIcreamDrop", &GameManager::OnIcreamDrop);
  Expose("StartFlavourPart", &GameManager::StartFlavourPart);
  Expose("CheckNextHelp", &GameManager::CheckNextHelp);
  Expose("DisableHelp", &GameManager::DisableHelp);
}

void GameManager::Bind(engine::Fields& f) {
  BindTemplate(f);
  f("joystic", joystic);
  f("bowl", bowl);
  f("totalIceCreamToDrop", totalIceCreamToDrop);
  f("totalPoints", totalPoints);
  f("useBottlePart", useBottlePart);
  f("iceFlavourGrp", iceFlavourGrp);
  f("animCam", animCam);
  f("scoopHelp", scoopHelp);
  f("swipeOnlyHelp", swipeOnlyHelp);
  f("f1", f1);
  f("f2", f2);
  f("flavourHelp1", flavourHelp1);
  f("flavourHelp2", flavourHelp2);
  f("dragManager", dragManager);
  f("dropPoint", dropPoint);
}

// Scoops fall hard while this level runs.
void GameManager::Awake() {
  engine::Physics::SetGravity(kScoopingGravity);
  SkillLevel::Awake();
}

// Gravity outlives this object, so it has to be put back for whatever is loaded next.
void GameManager::OnDestroy() {
  engine::Physics::SetGravity(kNormalGravity);
}

void GameManager::BeginPlay() {
  skill::Show(scoopHelp);
}

// With both totals at 3 the third scoop opens the topping part and fills the bar in the same call;
// after two the bar stands at 0.67.
void GameManager::OnIcreamDrop() {
  ++icreamCount;
  if (icreamCount >= totalIceCreamToDrop) LoadFlavourMode();
  UpdateBar();
}

// The bar counts scoops only; the end is taken once, whatever the confetti switch.
void GameManager::UpdateBar() {
  const float fill = static_cast<float>(icreamCount) / static_cast<float>(totalPoints);
  if (bar) bar->SetFillAmount(fill);
  if (fill < 1.0f || !TakeWin()) return;
  if (!ConfettiOff()) {
    skill::PlayClip(kivo::eClipName::confitee);
    skill::Show(finishEffect);
  }
  // With the done button disabled in the settings, the win is still taken but the ending isn't
  // started from here.
  if (!gameSettings || !gameSettings->disableDoneButton) StartCoroutine(EndSequence());
}

engine::Routine GameManager::EndSequence() {
  co_await Wait(ConfettiOff() ? 1.0f : 2.0f);
  co_await ContinueThenAdvance(1.0f);
}

void GameManager::LoadFlavourMode() {
  // Scooping stops even when the level has no bottle part.
  if (auto* scooping = engine::FindObjectOfType<MouseBehaviour>()) scooping->SetEnabled(false);
  if (!useBottlePart) return;
  skill::Show(iceFlavourGrp);
  skill::SetBool(animCam, "In", true);
  // The bottles wait a second, giving the camera time to move in.
  Invoke("StartFlavourPart", 1.0f);
}

void GameManager::StartFlavourPart() {
  startFlavourPart = true;
  CheckNextHelp();
}

// The second bottle is hinted at once the first has poured all its pieces. DropIt() raises its
// count before calling, so a bottle just emptied isn't suggested again.
void GameManager::CheckNextHelp() {
  if (HasMoreToDrop(f1)) {
    skill::Show(flavourHelp1);
  } else if (HasMoreToDrop(f2)) {
    skill::Show(flavourHelp2);
  }
}

void GameManager::DisableHelp() {
  skill::Hide(flavourHelp1);
  skill::Hide(flavourHelp2);
}

void GameManager::OnDropFlavour() {
  ++flavourPoint;
  UpdateBar();
}

void GameManager::DropThisIcreamToBown(IceCreemBall*) {}

}  // namespace IceCream
