#pragma once

#include <vector>

#include "kit/ColoringHelper.h"
#include "kit/FollowSmoothly.h"
#include "levels/skill/Common/PaintLevel.h"
#include "levels/skill/Common/SkillLevel.h"
#include "platform/anim/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"
#include "platform/ui/Graphic.h"

namespace CleanerSpecial {

// Clean a window in stages, each with its own tool, follow speed and coverage target; Done ends a stage.
//
//   {"type": "CleanerSpecial.GameManager", "fields": {"fillBar": "Canvas/BarFrame/FillBar",
//     "cleaners": ["Tools/Sponge", "Tools/Squeegee"], "cleanerPercentage": [0.35, 0.65], "cleanerSpeed": [6, 10],
//     "followSpeed": "Tools", "dragManager": "GameManager", "isAutomaticComplete": true, ...}}
// beside the coverage counter (ColoringHelper with "eachHit" and "cleanerSGm" naming this object).
class GameManager : public kivo::skill::SkillLevel<GameManager>, public kivo::IEachHitColoring {
 public:
  GameManager();
  void Bind(engine::Fields& f) override;
  void Update() override;

  void EachHitColoring() override;
  void IsColoringCompleted();
  void ButtonDone();

  engine::Ref<engine::GameObject> swipeHelp;
  engine::Ref<engine::Image> fillBar;
  std::vector<engine::Ref<engine::GameObject>> cleaners;
  std::vector<engine::Ref<engine::GameObject>> colliders;
  std::vector<float> cleanerPercentage;
  std::vector<float> cleanerSpeed;
  engine::Ref<kivo::FollowSmoothly> followSpeed;
  int currentCleaner = 0;
  engine::Ref<engine::GameObject> mainSponge;
  engine::Ref<engine::GameObject> mainCleaner;
  engine::Ref<kivo::skill::PaintDragManager> dragManager;
  bool isAutomaticComplete = false;
  engine::Ref<engine::GameObject> paintableWindow;
  engine::Ref<engine::Animator> spongeAnim;
  bool animVal = false;

 private:
  void BeginPlay() override;
  engine::Routine StartSequence() override;
  void TakeStage(int stage);
  bool AutoStage() const { return currentCleaner > 0 && isAutomaticComplete; }
  engine::Routine AutoCompleteIt();
  engine::Routine EndSequence();
};

// The painting levels' drag manager, carrying the tools' target with the finger.
class DragManager : public kivo::skill::PaintDragManager {};

}  // namespace CleanerSpecial
