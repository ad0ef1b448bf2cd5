#pragma once

#include <vector>

#include "levels/skill/Common/SkillLevel.h"
#include "platform/engine/GameObject.h"

namespace CakeMiniGame {

class Cake;
class CakeLine;
class Knife;

// The cake level: the cake turns slowly on its stand and each tap brings the knife down. A tap with a
// marked line under the knife cuts it; between lines it leaves a red mark, and on a candle ("Solid") the
// knife turns red and pulls back. Once enough lines are cut the knife lifts the last slice out.
class GameManager : public kivo::skill::SkillLevel<GameManager> {
 public:
  // Six cuts fill the bar, however many lines the cake has.
  static constexpr float kCutsForFullBar = 6.0f;

  GameManager();
  void Bind(engine::Fields& f) override;
  void Update() override;

  void ButtonDone();
  void OnPointerEnterDone();
  void OnPointerExitDone();
  // A line was cut (again, possibly): recount, show the done button or start the end.
  void OnCakeLinesHit(CakeLine& line);
  void DoneEvent();
  // The knife reached a point after the win: on along the slice's path.
  void PointCompleted();
  void NextHelp();
  void LoadConfitee();

  engine::Ref<engine::GameObject> help1;
  engine::Ref<engine::GameObject> help2;
  bool startGame = false;
  engine::Ref<Knife> knife;
  engine::Ref<Cake> cake;
  std::vector<engine::Ref<CakeLine>> cakeLines;
  engine::Ref<CakeLine> lastLine;
  int barPercentage = 0;
  bool showDoneButton = false;
  int nNoOfCut = 0;
  bool isOnButton = false;
  bool isPieceOut = false;
  engine::Ref<engine::GameObject> redLineIndication;
  int piecePointCount = -1;
  bool allLinesMatched = false;

 private:
  void BeginPlay() override;
  engine::Routine StartSequence() override;
  engine::Routine PieceOutSequence();
};

}  // namespace CakeMiniGame
