#pragma once

#include <vector>

#include "kit/paint/DBW_PaintTriggers.h"
#include "levels/skill/Common/SkillLevel.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/Routine.h"

namespace ColorWithBaby {

class DrawOneByOne;

// Trace a picture with the baby: while the finger is down a pencil draws it line by line, each line
// in its own colour.
//
//   {"type": "ColorWithBaby.GameManager", "fields": {"helpText": "Canvas/HelpText", "drawOneByOne": "Pencil", ...}}
class GameManager : public kivo::skill::SkillLevel<GameManager> {
 public:
  GameManager();
  void Bind(engine::Fields& f) override;
  void Update() override;

  void LevelCompleted();
  void EndSequence();

  engine::Ref<engine::GameObject> helpText;
  engine::Ref<DrawOneByOne> drawOneByOne;

 private:
  engine::Routine StartSequence() override;
  engine::Routine Finish();
};

// One line of the picture: from point 0 to point 1; the finger may lift once the pencil passes the
// cross mark (the end point when none is set), and an automatic line goes on by itself at its end.
struct OneByOnePoints {
  std::vector<engine::Ref<engine::GameObject>> point;
  bool proceedAutoMatically = false;
  engine::Ref<engine::GameObject> crossMarkPoint;
  void Bind(engine::Fields& f);
};

// The tracing pencil, carrying its paint trigger along the current line while the finger is down.
//
//   {"type": "ColorWithBaby.DrawOneByOne", "fields": {"points": [{"point": ["Lines/L1/A", "Lines/L1/B"],
//     "proceedAutoMatically": true, "crossMarkPoint": "Lines/L1/Cross"}], "paintableColors": [[1, 0, 0, 1]],
//     "maxLines": 9, "crossMark": "CrossMark", "pencil": "Pencil", "pencilPaintable": "Pencil/Tip",
//     "pencilDrawSpeed": 0.8}}
class DrawOneByOne : public engine::Component {
 public:
  DrawOneByOne();
  void Bind(engine::Fields& f) override;
  void Start() override;
  void Update() override;

  void StartNextLine();

  std::vector<OneByOnePoints> points;
  std::vector<engine::Color> paintableColors;
  int currentLine = -1;
  int maxLines = 9;
  bool isAutoMatic = false;
  engine::Ref<engine::GameObject> crossMark;
  engine::Ref<engine::GameObject> pencil;
  engine::Ref<kivo::DBW_PaintBetween> pencilPaintable;
  engine::Ref<engine::GameObject> currentPoint;
  engine::Vec2 startPos{0.0f};
  float pencilDrawSpeed = 0.0f;
  bool startNow = false;

 private:
  float FromStart(const engine::GameObject& o) const;
  void SetPencilColor();
};

}  // namespace ColorWithBaby
