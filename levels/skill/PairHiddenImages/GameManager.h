#pragma once

// The memory-pairs level: cards are turned two at a time; a matching pair stays face up, a mismatch turns
// back after a second. Three pairs show the completion object, whose continue button goes on to the next
// level. No overlay, no resume. A scene sets it up as:
//
//   {"type": "PairHiddenImages.GameManager", "fields": {"levelComplete": "Canvas/LevelComplete",
//       "startbtn": "Canvas/StartButton"}}
//   {"type": "PairHiddenImages.FindPair", "fields": {"id": "Star"}}    beside a card's collider and animator

#include <memory>
#include <string>

#include "flow/GameSettings.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"
#include "platform/input/Input.h"

namespace PairHiddenImages {

class FindPair;

class GameManager : public engine::Component {
 public:
  static constexpr int kPairs = 3;

  static inline engine::Ref<GameManager> instance;

  GameManager();
  void Bind(engine::Fields& f) override;
  void Awake() override;
  void Start() override;
  void Update() override;

  void CheckPair(FindPair& card);
  void TapToSTart();
  void ResetCards();
  void ButtonContinue();

  std::shared_ptr<kivo::GameSettings> gameSettings;
  engine::Ref<engine::GameObject> levelComplete;
  engine::Ref<engine::GameObject> startbtn;
  int collisonCount = kPairs;
  engine::Ref<FindPair> firstCard;
  engine::Ref<FindPair> secondCard;
  bool stopCheckingCards = false;

 private:
  engine::Routine ShowStartButton();
};

class FindPair : public engine::Component, public engine::ColliderPointerHandler {
 public:
  FindPair();
  void Bind(engine::Fields& f) override;
  void OnMouseDown() override;

  // Both start the turn back.
  void ResetMe();
  void rotate();
  void TurnFaceUp();
  bool faceUp() const;

  std::string id;

 private:
  engine::Routine TurnBack();
};

}  // namespace PairHiddenImages
