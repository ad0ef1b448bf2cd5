/*
 * Runs a shape-sorting board: tapping a shape moves it to the hand point, tapping its matching
 * hole fills that hole, and the fills are counted until the current side is complete. Taps enter
 * through ShapeObj, which passes them to the GameManager in `instance`, so that one must have run
 * Awake first. A completed side writes a new angle into Board, which eases towards it frame by
 * frame. After the last side, two delayed calls show the effect and then the continue button.
 */
#include "levels/skill/SimpleBabyGame/GameManager.h"

#include <algorithm>

#include "levels/skill/Common/SkillTemplate.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/render/Renderer.h"

namespace SimpleBabyGame {

namespace skill = kivo::skill;
using kivo::eClipName;

GameManager::GameManager() {
  // The delayed calls below refer to two of these methods by the same strings, so a rename has to
  // change both places.
  Expose("LoadFinishSequence", &GameManager::LoadFinishSequence);
  Expose("ShowContinueButton", &GameManager::ShowContinueButton);
  Expose("ButtonContinue", &GameManager::ButtonContinue);
}

void GameManager::Bind(engine::Fields& f) {
  f("gameSettings", gameSettings);
  f("handPoint", handPoint);
  f("boardData", boardData);
  f("boardRotationData", boardRotationData);
  f("board", board);
  f("finishEffect", finishEffect);
  f("continueButton", continueButton);
  f("failedPage", failedPage);
  f("sceneToLoad", sceneToLoad);
}

void GameManager::Awake() {
  instance = this;
  skill::EnterFixedExitLevel();
}

void GameManager::OnPickUp(ShapeObj& shape) {
  // Tapping the shape already held sends it home and straight back to the hand, so a shape is
  // never left stranded there.
  if (currentShape) currentShape->PutBack();
  currentShape = &shape;
  if (handPoint) shape.transform().SetPosition(handPoint->transform().position());
}

void GameManager::OnAttach(ShapeObj& hole) {
  if (!currentShape || hole.attachableShape != currentShape) return;
  if (auto* renderer = hole.gameObject().GetComponent<engine::Renderer>()) renderer->SetEnabled(true);
  currentShape->gameObject().SetActive(false);
  currentShape = nullptr;
  ++currentAttach;
  CheckBoard();
}

void GameManager::CheckBoard() {
  const int* needed = skill::At(boardData, currentboard, "SimpleBabyGame boardData");
  // With boardData {3, 2}, the third fill resets the count and moves to side 1; two more give side
  // 2, which equals the size and starts the ending.
  if (needed && currentAttach < *needed) return;
  currentAttach = 0;
  ++currentboard;
  if (currentboard >= static_cast<int>(boardData.size())) {
    Invoke("LoadFinishSequence", 0.5f);
    return;
  }
  // The index has already advanced, so this is the angle of the side coming up, and entry 0 is not
  // read here.
  const int* angle = skill::At(boardRotationData, currentboard, "SimpleBabyGame boardRotationData");
  Board* turning = board ? board->GetComponent<Board>() : nullptr;
  if (angle && turning) turning->rVal = static_cast<float>(*angle);
}

void GameManager::LoadFinishSequence() {
  skill::PlayClip(eClipName::confitee);
  skill::Show(finishEffect);
  Invoke("ShowContinueButton", 3.0f);
}

void GameManager::ShowContinueButton() {
  skill::Show(continueButton);
}

void GameManager::ButtonContinue() {
  skill::PlayClip(eClipName::buttons);
  if (failedPage && failedPage->activeInHierarchy()) {
    skill::LoadScene(skill::LoadedScene(), gameSettings.get());
    return;
  }
  skill::ExitTo(sceneToLoad, gameSettings.get());
}

void ShapeObj::Bind(engine::Fields& f) {
  f("attachableShape", attachableShape);
  f("canAttach", canAttach);
}

void ShapeObj::Start() {
  currentPos = transform().position();
  currentRot = transform().localEulerAngles();
}

void ShapeObj::OnMouseDown() {
  GameManager* gm = GameManager::instance.get();
  if (!gm) return;
  if (canAttach) {
    gm->OnAttach(*this);
  } else {
    gm->OnPickUp(*this);
  }
}

void ShapeObj::PutBack() {
  transform().SetPosition(currentPos);
  transform().SetLocalEulerAngles(currentRot);
}

}  // namespace SimpleBabyGame

void Board::Bind(engine::Fields& f) {
  f("rVal", rVal);
}

void Board::Start() {
  _angles = transform().localEulerAngles();
}

// A turn from 350 to 0 sweeps back through every angle between.
void Board::Update() {
  const engine::Vec3 target(0.0f, rVal, 0.0f);
  // At 0.02 s per frame t is 0.04, so a turn from 0 to 90 starts with 3.6 degrees; the cap stops
  // frames over half a second from overshooting.
  const float t = std::min(1.0f, 2.0f * engine::Time::deltaTime());
  _angles += (target - _angles) * t;
  transform().SetLocalEulerAngles(_angles);
}
