/*
 * Turns taps into knife strokes and counts the lines they cut, then hands the knife over to
 * lifting a slice out. Update sends the knife down, and a cut comes back through OnCakeLinesHit,
 * which may end the level by DoneEvent. From then on allLinesMatched makes the knife report each
 * arrival to PointCompleted, which feeds it the next point of the slice's path. PieceOutSequence
 * waits for isPieceOut, the sign that the path is finished, before it moves on.
 */
#include "levels/skill/CakeMiniGame/GameManager.h"

#include <algorithm>

#include "levels/skill/CakeMiniGame/Knife.h"
#include "levels/skill/Common/SkillTemplate.h"
#include "levels/story/Common/StoryTemplate.h"
#include "platform/anim/Animator.h"
#include "platform/input/Input.h"
#include "platform/services/haptics/Haptics.h"

namespace CakeMiniGame {

namespace skill = kivo::skill;
using engine::Wait;

GameManager::GameManager() {
  Expose("ButtonDone", &GameManager::ButtonDone);
  Expose("OnPointerEnterDone", &GameManager::OnPointerEnterDone);
  Expose("OnPointerExitDone", &GameManager::OnPointerExitDone);
  Expose("DoneEvent", &GameManager::DoneEvent);
  Expose("PointCompleted", &GameManager::PointCompleted);
  Expose("NextHelp", &GameManager::NextHelp);
  Expose("LoadConfitee", &GameManager::LoadConfitee);
}

void GameManager::Bind(engine::Fields& f) {
  BindTemplate(f);
  f("help1", help1);
  f("help2", help2);
  f("startGame", startGame);
  f("knife", knife);
  f("cake", cake);
  f("cakeLines", cakeLines);
  f("showDoneButton", showDoneButton);
  f("nNoOfCut", nNoOfCut);
  f("isOnButton", isOnButton);
  f("redLineIndication", redLineIndication);
  f("allLinesMatched", allLinesMatched);
}

void GameManager::BeginPlay() {
  skill::Show(help1);
}

engine::Routine GameManager::StartSequence() {
  // Taps are ignored until the overlay has gone, because Update also checks startGame.
  co_await skill::WhileActive(tapToPlay);
  startGame = true;
  if (cake) cake->stopRotation = false;
}

void GameManager::Update() {
  if (!engine::Input::GetMouseButtonDown(0) || isOnButton || allLinesMatched || !knife || !startGame ||
      knife->isCutting)
    return;
  engine::Haptics::Warning();
  knife->isCutting = true;
  knife->SendTo(knife->inPoint);
  // Must be tested before help1 is hidden below; the other way round the second help would not be
  // scheduled.
  if (help1 && help1->activeSelf()) Invoke("NextHelp", 1.0f);
  skill::Hide(help1);
  skill::Hide(help2);
}

void GameManager::NextHelp() {
  if (showDoneButton) skill::Show(help2);
}

// While the pointer is over the done button, Update ignores presses, so pressing it does not bring
// the knife down as well.
void GameManager::OnPointerEnterDone() {
  isOnButton = true;
}

void GameManager::OnPointerExitDone() {
  isOnButton = false;
}

void GameManager::OnCakeLinesHit(CakeLine& line) {
  // Recounted from the flags, so cutting the same line twice adds nothing. Three cut lines fill
  // half the bar.
  barPercentage = static_cast<int>(
      std::count_if(cakeLines.begin(), cakeLines.end(), [](const auto& l) { return l && l->isCutted; }));
  if (bar) bar->SetFillAmount(static_cast<float>(barPercentage) / kCutsForFullBar);
  const int lines = static_cast<int>(cakeLines.size());
  int count = 0;
  for (const auto& l : cakeLines) {
    if (!l || !l->isCutted) continue;
    ++count;
    // Allows an end before all lines are cut. The running count is at least 1 here, so an nNoOfCut
    // of 0 turns this off.
    if (count == nNoOfCut) {
      lastLine = &line;
      DoneEvent();
    }
    if (count == lines - 1) {
      lastLine = &line;
      // DoneEvent may have run earlier in this loop and hidden the button; the flag keeps it from
      // coming back.
      if (!allLinesMatched && doneButton) doneButton->SetActive(showDoneButton);
    }
  }
  if (count == lines) {
    lastLine = &line;
    DoneEvent();
  }
}

void GameManager::ButtonDone() {
  skill::Hide(doneButton);
  skill::PlayClick();
  DoneEvent();
}

void GameManager::DoneEvent() {
  // The button and the cut count can both lead here, and only the first call starts the ending.
  if (allLinesMatched) return;
  if (cake) cake->stopRotation = true;
  allLinesMatched = true;
  skill::Hide(doneButton);
  Invoke("LoadConfitee", 1.0f);
  StartCoroutine(PieceOutSequence());
}

void GameManager::LoadConfitee() {
  kivo::story::ConfettiNow(gameSettings.get(), finishEffect);
}

void GameManager::PointCompleted() {
  // Starts at -1, so the first arrival selects point 0. With a path of three points, arrivals one
  // to three send the knife on and the fourth sets isPieceOut.
  ++piecePointCount;
  skill::Hide(redLineIndication);
  // Without a last line there is no slice path to follow, so the ending is released at once.
  if (!lastLine) {
    isPieceOut = true;
    return;
  }
  if (piecePointCount >= 1 && knife && knife->lookMeUp) knife->lookMeUp->lookTo = lastLine->lookPoint;
  const auto& path = lastLine->pieceOutPoint;
  if (piecePointCount < static_cast<int>(path.size()) && knife) {
    knife->SendTo(path[static_cast<size_t>(piecePointCount)]);
  } else {
    isPieceOut = true;
  }
}

engine::Routine GameManager::PieceOutSequence() {
  while (!isPieceOut) co_await Wait(0.01f);
  if (lastLine && lastLine->piece)
    if (auto* slice = lastLine->piece->GetComponent<engine::Animator>()) slice->SetEnabled(true);
  co_await Wait(1.0f);
  skill::Show(continueButton);
  co_await Wait(1.2f);
  LoadNextLevel(1);
}

}  // namespace CakeMiniGame
