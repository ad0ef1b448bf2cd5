#pragma once

#include <memory>
#include <string>
#include <vector>

#include "flow/GameSettings.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/input/Input.h"

namespace SimpleBabyGame {

class ShapeObj;

// The shape sorter: pick a shape, tap its hole; a complete side turns the board to the next. A
// fixed-exit level: no overlay, nothing recorded; the continue button loads `sceneToLoad`.
class GameManager : public engine::Component {
 public:
  static inline engine::Ref<GameManager> instance;

  GameManager();
  void Bind(engine::Fields& f) override;
  void Awake() override;
  void OnPickUp(ShapeObj& shape);
  void OnAttach(ShapeObj& hole);
  void LoadFinishSequence();
  void ShowContinueButton();
  void ButtonContinue();

  std::shared_ptr<kivo::GameSettings> gameSettings;
  engine::Ref<engine::GameObject> handPoint;
  engine::Ref<ShapeObj> currentShape;
  int currentAttach = 0;
  int currentboard = 0;
  std::vector<int> boardData;
  std::vector<int> boardRotationData;
  engine::Ref<engine::GameObject> board;
  engine::Ref<engine::GameObject> finishEffect;
  engine::Ref<engine::GameObject> continueButton;
  engine::Ref<engine::GameObject> failedPage;
  std::string sceneToLoad;

 private:
  void CheckBoard();
};

// A shape, or a hole (`canAttach`) with the shape that fits it.
class ShapeObj : public engine::Component, public engine::ColliderPointerHandler {
 public:
  void Bind(engine::Fields& f) override;
  void Start() override;
  void OnMouseDown() override;
  void PutBack();

  engine::Vec3 currentPos{0.0f};
  engine::Vec3 currentRot{0.0f};
  engine::Ref<ShapeObj> attachableShape;
  bool canAttach = false;
};

}  // namespace SimpleBabyGame

// The sorter's board: turns about y towards `rVal` degrees.
class Board : public engine::Component {
 public:
  void Bind(engine::Fields& f) override;
  void Start() override;
  void Update() override;
  float rVal = 0.0f;

 private:
  // The angles as numbers, kept here: read back from the rotation they would come out normalised.
  engine::Vec3 _angles{0.0f};
};
