#pragma once

#include "levels/skill/Common/SkillLevel.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Graphic.h"

namespace BalloonPop {

// The balloon level: a needle swings to and fro over a dial, and one press stops it. Inside the target
// window the balloon pops and the level leaves by its fixed scene; anywhere else the fail page offers the
// retry.
class GameManager : public kivo::skill::SkillLevel<GameManager> {
 public:
  // The window on the needle's dial reading, edges included (a swing value of 65 to 120).
  static constexpr float kWindowFrom = 240.0f;
  static constexpr float kWindowTo = 295.0f;

  GameManager();
  void Bind(engine::Fields& f) override;
  void Update() override;
  void LoadContinueButton();

  // The dial reading of the needle, 0 to 360: the swing value turns the needle clockwise.
  float NeedleReading() const;

  engine::Ref<engine::Transform> needle;
  float needleSpeed = 0.0f;
  float currentVal = 0.0f;
  bool reverse = false;
  bool isFinish = false;
  engine::Ref<engine::GameObject> balloon;
  engine::Ref<engine::Image> continueBtn;
  engine::Ref<engine::Text> textContinue;

 private:
  void Swing();
  void Judge();
  engine::Routine PopSequence();
};

}  // namespace BalloonPop
