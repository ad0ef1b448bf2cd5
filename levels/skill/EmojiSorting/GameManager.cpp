/*
 * Takes the level from the tap screen to the win for both forms of play. StartSequence opens the
 * drawing once the tap screen has gone. In the tap form, EmojiPressed keeps the first emoji in
 * itemIn and EmojiReleased compares ids and counts matches. stopDrawing is the switch that
 * LineManager reads before it handles the finger, and EndSequenceNow leads every win into
 * EndSequence.
 */
#include "levels/skill/EmojiSorting/GameManager.h"

#include "platform/physics/Collider.h"

namespace EmojiSorting {

namespace skill = kivo::skill;
using engine::Wait;

namespace {
constexpr int kMatchesToWin = 3;

// Takes a matched emoji out of play: with its collider off, a ray from the finger no longer finds
// it.
void SwitchColliderOff(EmojiItem* item) {
  if (!item) return;
  if (auto* collider = item->gameObject().GetComponent<engine::Collider>()) collider->SetEnabled(false);
}
}  // namespace

GameManager::GameManager() {
  Expose("EndSequenceNow", &GameManager::EndSequenceNow);
  Expose("ButtonTryAgain", &GameManager::ButtonTryAgain);
  Expose("ReloadIt", &GameManager::ReloadIt);
  Expose("ButtonSkip", &GameManager::ButtonSkip);
  Expose("ResetGame", &GameManager::ResetGame);
}

void GameManager::Bind(engine::Fields& f) {
  BindTemplate(f);
  f("helpText", helpText);
  f("emojiSortingController", emojiSortingController);
  f("lineManager", lineManager);
  f("stopDrawing", stopDrawing);
  f("buttons", buttons);
  f("whiteImage", whiteImage);
  f("continueEffect", continueEffect);
}

void GameManager::BeginPlay() {
  skill::Show(helpText);
}

engine::Routine GameManager::StartSequence() {
  co_await skill::WhileActive(tapToPlay);
  skill::Show(helpText);
  stopDrawing = false;
  // The controller has to be disabled in the scene for its drawing to wait for the tap.
  if (emojiSortingController) emojiSortingController->SetEnabled(true);
}

// Every way to the end (all pairs, the third match, skip) is taken once.
void GameManager::EndSequenceNow() {
  if (TakeWin()) StartCoroutine(EndSequence());
}

// The continue effect also covers a try-again's reload: the win object reports the level end.
engine::Routine GameManager::EndSequence() {
  skill::Hide(buttons);
  co_await Wait(0.5f);
  co_await WinEffect(1.5f);
  skill::Show(continueEffect);
  co_await Wait(1.5f);
  LoadNextLevel(1);
}

void GameManager::EmojiPressed(EmojiItem* item) {
  skill::Hide(helpText);
  itemIn = item;
}

void GameManager::EmojiReleased(EmojiItem* item) {
  EmojiItem* pressed = itemIn.get();
  // A release over the pressed emoji must be caught before the ids are compared, since it would
  // match itself and raise the counter.
  if (!pressed || !item || item == pressed) {
    if (lineManager) lineManager->HideActiveLine();
    return;
  }
  if (pressed->id == item->id) {
    ++counter;
    if (lineManager && lineManager->activeline) lineManager->activeline->ChangetoGreen();
    SwitchColliderOff(pressed);
    SwitchColliderOff(item);
    if (counter == kMatchesToWin) {
      stopDrawing = true;
      EndSequenceNow();
    }
  } else {
    // Drawing stays locked after a mismatch, because only StartSequence clears the flag; the
    // buttons offer the way on.
    stopDrawing = true;
    skill::Show(buttons);
  }
  itemIn = nullptr;
}

void GameManager::ButtonTryAgain() {
  skill::PlayClick();
  skill::Show(continueEffect);
  if (whiteImage) whiteImage->SetEnabled(false);
  Invoke("ReloadIt", 0.5f);
}

void GameManager::ReloadIt() {
  skill::LoadScene(sceneName(), gameSettings.get());
}

void GameManager::ButtonSkip() {
  skill::PlayClick();
  EndSequenceNow();
}

void GameManager::ResetGame() {
  // Unlike ReloadIt, this names the scene outright, so a renamed scene needs a change here.
  skill::LoadScene("Emoji Sorting Scene", gameSettings.get());
}

}  // namespace EmojiSorting
