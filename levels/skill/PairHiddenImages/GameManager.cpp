/*
 * Runs a memory game between card components and one manager. A press on a FindPair turns it up
 * and hands it to CheckPair through the static instance, which remembers the first card until a
 * second arrives. Equal ids lower collisonCount and retire both cards; different ids schedule
 * ResetCards, which turns them back. Update watches the count and shows the completion object at
 * zero.
 */
#include "levels/skill/PairHiddenImages/GameManager.h"

#include "levels/skill/Common/SkillTemplate.h"
#include "platform/anim/Animator.h"
#include "platform/physics/Collider.h"

namespace PairHiddenImages {

namespace skill = kivo::skill;
using engine::Wait;

namespace {
const engine::Vec3 kFaceUp{0.0f, 0.0f, -180.0f};
const engine::Vec3 kFaceDown{0.0f, 0.0f, 0.0f};

// With its collider off, a matched card takes no more presses and can't be counted again.
void Retire(FindPair& card) {
  if (auto* collider = card.gameObject().GetComponent<engine::Collider>()) collider->SetEnabled(false);
}
}  // namespace

GameManager::GameManager() {
  Expose("TapToSTart", &GameManager::TapToSTart);
  Expose("ResetCards", &GameManager::ResetCards);
  Expose("ButtonContinue", &GameManager::ButtonContinue);
}

void GameManager::Bind(engine::Fields& f) {
  f("gameSettings", gameSettings);
  f("levelComplete", levelComplete);
  f("startbtn", startbtn);
}

void GameManager::Awake() {
  skill::EnterFixedExitLevel();
}

void GameManager::Start() {
  instance = this;
  // Counts the pairs still to be found, so it runs from 3 down to 0.
  collisonCount = kPairs;
  StartCoroutine(ShowStartButton());
}

engine::Routine GameManager::ShowStartButton() {
  co_await Wait(3.0f);
  skill::Show(startbtn);
}

void GameManager::Update() {
  if (collisonCount == 0) skill::Show(levelComplete);
}

void GameManager::CheckPair(FindPair& card) {
  if (stopCheckingCards) return;
  if (!firstCard) {
    firstCard = &card;
    return;
  }
  if (firstCard == &card) return;  // the same card twice is no pair
  secondCard = &card;
  if (firstCard->id != secondCard->id) {
    // The lock lasts while both cards lie open, so a third card can't replace secondCard before
    // ResetCards has turned it back.
    stopCheckingCards = true;
    Invoke("ResetCards", 1.0f);
    return;
  }
  --collisonCount;
  Retire(*firstCard);
  Retire(*secondCard);
  firstCard = nullptr;
  secondCard = nullptr;
}

void GameManager::ResetCards() {
  stopCheckingCards = false;
  if (firstCard) firstCard->ResetMe();
  if (secondCard) secondCard->ResetMe();
  firstCard = nullptr;
  secondCard = nullptr;
}

void GameManager::TapToSTart() {
  skill::Hide(startbtn);
}

void GameManager::ButtonContinue() {
  skill::PlayClick();
  skill::LoadNextLevel(gameSettings.get(), 1);
}

FindPair::FindPair() {
  Expose("ResetMe", &FindPair::ResetMe);
  Expose("rotate", &FindPair::rotate);
}

void FindPair::Bind(engine::Fields& f) {
  f("id", id);
}

void FindPair::OnMouseDown() {
  TurnFaceUp();
  if (GameManager* gm = GameManager::instance.get()) gm->CheckPair(*this);
}

void FindPair::TurnFaceUp() {
  transform().SetLocalEulerAngles(kFaceUp);
}

bool FindPair::faceUp() const {
  // Whether the half turn reads back as 180 or -180, it lies 180 from kFaceDown, so the margin of
  // 1 only absorbs rounding.
  return engine::math::Distance(transform().localEulerAngles(), kFaceDown) > 1.0f;
}

void FindPair::ResetMe() {
  StartCoroutine(TurnBack());
}

void FindPair::rotate() {
  StartCoroutine(TurnBack());
}

engine::Routine FindPair::TurnBack() {
  // The animator goes off first so that it can't write its own rotation over the one set next.
  if (auto* animator = gameObject().GetComponent<engine::Animator>()) animator->SetEnabled(false);
  transform().SetLocalEulerAngles(kFaceDown);
  co_await Wait(1.0f);
}

}  // namespace PairHiddenImages
