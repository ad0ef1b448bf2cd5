/*
 * Runs a search in which a tap on a Find turns on its sprite and a spot tagged "Clue" reports to
 * the level through Found. Found raises the count, updates the text and checks for the win. The
 * last clue and the skip button both end in complete, where TakeWin decides whether the end
 * sequence starts.
 */
#include "levels/skill/FindingDifferences/GameManager.h"

#include <string>

#include "levels/skill/Common/SkillTemplate.h"
#include "platform/services/haptics/Haptics.h"

namespace skill = kivo::skill;
using engine::Wait;

GameManager::GameManager() {
  Expose("tapButon", &GameManager::tapButon);
  // Invoke and CancelInvoke below use this same string, so a rename has to change them together.
  Expose("ShowSkipButton", &GameManager::ShowSkipButton);
  Expose("ButtonSkip", &GameManager::ButtonSkip);
  Expose("CheckForLevelComplete", &GameManager::CheckForLevelComplete);
  Expose("complete", &GameManager::complete);
}

void GameManager::Bind(engine::Fields& f) {
  BindTemplate(f);
  f("forceLoadTapToPlay", forceShowTapToPlay);
  f("scoreText", scoreText);
  f("tapFindBtn", tapFindBtn);
  f("helpText", helpText);
  f("tapToFindCollider", tapToFindCollider);
  f("skipButton", skipButton);
}

void GameManager::BeginPlay() {
  skill::Show(tapFindBtn);
  skill::Show(helpText);
}

void GameManager::Start() {
  SkillLevel::Start();
  if (gameSettings && gameSettings->disableUIButtonText) {
    tapButon();
    skill::Hide(tapToFindCollider);
  }
}

void GameManager::tapButon() {
  skill::Hide(helpText);
  skill::Hide(tapFindBtn);
  Invoke("ShowSkipButton", kSkipAfter);
}

void GameManager::ShowSkipButton() {
  if (helpText && helpText->activeInHierarchy()) {
    // Looks again after another full wait: help still up at 5 s puts the next check at 10 s.
    Invoke("ShowSkipButton", kSkipAfter);
    return;
  }
  skill::Show(skipButton);
}

void GameManager::ButtonSkip() {
  skill::Hide(skipButton);
  complete();
}

void GameManager::Found() {
  ++toFind;
  if (scoreText) scoreText->SetText(std::to_string(toFind) + "/" + std::to_string(kClues));
  CheckForLevelComplete();
}

void GameManager::CheckForLevelComplete() {
  if (toFind >= kClues) complete();
}

void GameManager::complete() {
  if (TakeWin()) StartCoroutine(EndSequence());
}

engine::Routine GameManager::EndSequence() {
  // A win within the first 5 s leaves this call pending; without the cancel the skip button would
  // appear during the ending.
  CancelInvoke("ShowSkipButton");
  co_await Wait(0.3f);
  skill::Show(finishEffect);
  skill::PlayClip(kivo::eClipName::confitee);
  co_await Wait(1.0f);
  co_await ContinueThenAdvance(2.0f);
}

namespace FindingDifferences {

void Find::Bind(engine::Fields& f) {
  f("linked", linked);
}

void Find::Start() {
  sprite = gameObject().GetComponent<engine::SpriteRenderer>();
}

void Find::OnMouseUpAsButton() {
  ::GameManager* gm = ::GameManager::instance.get();
  if (!gm || gm->OverlayShows()) return;
  // Comes before the tag test, so a wrong spot shows its sprite too.
  if (sprite) sprite->SetEnabled(true);
  if (!gameObject().CompareTag("Clue")) {
    engine::Haptics::Warning();
    return;
  }
  gm->Found();
  if (linked) linked->SetEnabled(false);
}

}  // namespace FindingDifferences
