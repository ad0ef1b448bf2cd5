/*
 * Drags puzzle pieces onto their slots by casting rays from the pointer. DragManager picks a
 * PuzzleObject on press, carries it with dragPoint while the press lasts and, on release, compares
 * its objectno with that of the object under the pointer. SetPuzzle then places the piece and
 * reports to Matched, or sends it back. Matched counts placed pieces and starts the ending at
 * totalToMatch.
 */
#include "levels/skill/PuzzlePieces/GameManager.h"

#include "levels/skill/Common/SkillTemplate.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/services/haptics/Haptics.h"

namespace PuzzlePieces {

namespace skill = kivo::skill;
using engine::Input;
using engine::Wait;

void GameManager::Bind(engine::Fields& f) {
  BindTemplate(f);
  f("forceLoadTapToPlay", forceShowTapToPlay);
  f("dragHelp", dragHelp);
  f("totalToMatch", totalToMatch);
  f("levels", levels);
}

void GameManager::BeginPlay() {
  skill::Show(dragHelp);
}

void GameManager::Start() {
  SkillLevel::Start();
  // Board 1 is used while nothing has been saved under the key.
  const int board = engine::PlayerPrefs::GetInt(kBoardKey, 1);
  if (auto* shown = skill::At(levels, board, "PuzzleLevel board")) {
    skill::Show(*shown);
    return;
  }
  // Nothing to play: the way on stays open.
  skill::Show(continueButton);
}

void GameManager::Matched() {
  ++currentMatched;
  // TakeWin comes last in the test, so the win isn't claimed before the count is reached.
  if (currentMatched >= totalToMatch && TakeWin()) StartCoroutine(EndSequence());
}

engine::Routine GameManager::EndSequence() {
  co_await Wait(0.5f);
  co_await Confetti(1.5f);
  co_await ContinueThenAdvance(1.4f);
}

void PuzzleObject::Bind(engine::Fields& f) {
  f("isObject", isObject);
  f("objectno", objectno);
}

void PuzzleObject::Start() {
  origenplace = transform().position();
}

void PuzzleObject::SetPuzzle() {
  DragManager* drag = DragManager::instance.get();
  if (drag) drag->dragObject = nullptr;
  if (isMatch && puzzelplace) {
    transform().SetPosition(puzzelplace->position());
    // A placed piece is no longer an object to Press, so it can't be picked up and counted twice.
    // Its collider also stays off, as Press left it.
    isObject = false;
    if (GameManager* gm = GameManager::instance.get()) gm->Matched();
    engine::Haptics::HeavyImpact();
    return;
  }
  isMatch = false;
  transform().SetPosition(origenplace);
  // Press switched the collider off; without this the returned piece could not be picked again.
  if (auto* collider = gameObject().GetComponent<engine::Collider>()) collider->SetEnabled(true);
}

void DragManager::Bind(engine::Fields& f) {
  f("cam", cam);
  f("dragPoint", dragPoint);
  f("multiplier", multiplier);
  f("offsetZ", offsetZ);
}

void DragManager::Update() {
  if (Input::GetMouseButtonDown(0)) Press();
  // Follows Press, so a piece picked in this frame already moves in it.
  if (Input::GetMouseButton(0) && startDrag) Hold();
  if (Input::GetMouseButtonUp(0)) Release();
}

PuzzleObject* DragManager::PieceUnderPointer() {
  // Cleared so that a ray that misses leaves no earlier collider behind. Press reads hit.collider
  // to tell empty space from an object that is no piece.
  hit = {};
  engine::Camera* camera = engine::Camera::main();
  if (!camera || !engine::Physics::Raycast(camera->ScreenPointToRay(Input::mousePosition()), hit)) return nullptr;
  return hit.collider ? hit.collider->gameObject().GetComponent<PuzzleObject>() : nullptr;
}

void DragManager::Press() {
  PuzzleObject* piece = PieceUnderPointer();
  if (!hit.collider) {
    startDrag = false;
    return;
  }
  if (!piece || !piece->isObject) return;
  startDrag = true;
  // The carried piece would otherwise catch the ray that Release casts to find the slot beneath
  // it.
  if (auto* collider = piece->gameObject().GetComponent<engine::Collider>()) collider->SetEnabled(false);
  dragObject = &piece->gameObject();
  if (GameManager* gm = GameManager::instance.get()) skill::Hide(gm->dragHelp);
}

void DragManager::Hold() {
  engine::Camera* camera = cam ? cam.get() : engine::Camera::main();
  if (!camera || !dragPoint) return;
  // The conversion back to world space needs a distance from the camera; using dragPoint's own
  // keeps its depth while it follows the pointer.
  const float depth = camera->WorldToScreenPoint(dragPoint->transform().position()).z;
  const engine::Vec3 pointer = Input::mousePosition();
  dragPoint->transform().SetPosition(
      camera->ScreenToWorldPoint({pointer.x * multiplier, pointer.y * multiplier, depth}));
  if (!dragObject) return;
  engine::Transform& t = dragObject->transform();
  if (t.parent() != &dragPoint->transform()) t.SetParent(&dragPoint->transform(), true);
  engine::Vec3 p = t.position();
  p.z = offsetZ;
  t.SetPosition(p);
}

void DragManager::Release() {
  PuzzleObject* target = PieceUnderPointer();
  PuzzleObject* piece = dragObject ? dragObject->GetComponent<PuzzleObject>() : nullptr;
  // Piece 3 over slot 3 is a match. Over slot 4 or empty space isMatch stays false, and SetPuzzle
  // sends the piece home.
  if (target && piece && target->objectno == piece->objectno) {
    piece->isMatch = true;
    piece->puzzelplace = &target->transform();
  }
  if (!dragObject) return;
  startDrag = false;
  // Detached before SetPuzzle, so later moves of dragPoint don't shift the piece from its final
  // position.
  dragObject->transform().SetParent(nullptr, true);
  if (piece) piece->SetPuzzle();
}

}  // namespace PuzzlePieces
