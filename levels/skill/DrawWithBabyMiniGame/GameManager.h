#pragma once

#include <memory>
#include <vector>

#include "kit/SimpleLine.h"
#include "levels/skill/Common/PaintLevel.h"
#include "levels/skill/Common/SkillLevel.h"
#include "platform/anim/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/Routine.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"

namespace DrawWithBabyMiniGame {

// Draw freehand on a sheet of paper, then hang it on the fridge; a rewarded ad buys a second sheet,
// hung beside the first.
//
//   {"type": "DrawWithBabyMiniGame.GameManager", "fields": {"paper1": "Papers/Paper1", "paper2": "Papers/Paper2",
//     "animCam": "Main Camera", "rewardedButtons": "Canvas/RewardedButtons", "ref1": "Refs/Ref1", "ref2": "Refs/Ref2",
//     "buttonClear": "Canvas/ButtonClear", "buttonDone": "Canvas/ButtonDone", "lineWidth": 0.01, ...}}
// beside its DragManager; each sheet template carries a collider, an animator and a PaperMan.
class GameManager : public kivo::skill::SkillLevel<GameManager> {
 public:
  GameManager();
  void Bind(engine::Fields& f) override;
  void Start() override;
  void Update() override;

  void LoadPaperToDraw();
  void ButtonClear();
  void ButtonDone();
  engine::Routine AttachToFridge();
  void ButtonPointerEnter() { isOnButton = true; }
  void ButtonPointerExit() { isOnButton = false; }
  void PaperDrag();
  void RetryLevel();
  void ButtonContinue();
  engine::Routine EndSequence();

  engine::Ref<engine::GameObject> help1;
  engine::Ref<engine::GameObject> paper1;
  engine::Ref<engine::GameObject> paper2;
  engine::Ref<engine::GameObject> currentPaper;
  engine::Ref<engine::Collider> surface;
  bool isDonePainting = false;
  bool isOnButton = false;
  engine::Ref<engine::Animator> animCam;
  engine::Ref<engine::GameObject> rewardedButtons;
  engine::Ref<engine::GameObject> ref1;
  engine::Ref<engine::GameObject> ref2;
  int counterLevelTry = 0;
  engine::Ref<engine::GameObject> buttonClear;
  engine::Ref<engine::GameObject> buttonDone;
  float pressTime = 0.0f;
  std::vector<engine::Ref<engine::GameObject>> followUp;
  engine::Ref<engine::Camera> camera;
  engine::Color neutralColor = engine::Color::Black();
  engine::Color correctColor{0.0f, 1.0f, 0.0f, 1.0f};
  engine::Color incorrectColor{1.0f, 0.0f, 0.0f, 1.0f};
  float lineWidth = 0.01f;
  std::shared_ptr<engine::Material> lineRendererMaterial;
  engine::RaycastHit hitInfo;
  engine::Ref<kivo::SimpleLine> line;
  std::vector<engine::Vec3> points;

 private:
  void BeginPlay() override;
  engine::Routine StartSequence() override;
  bool PointerOnSheet();
  void StartLine();
  void ExtendLine();
  engine::Animator* PaperAnimator() const;
};

// A sheet: reports every frame it is dragged on.
class PaperMan : public engine::Component, public engine::ColliderPointerHandler {
 public:
  void OnMouseDrag() override;
};

class DragManager : public kivo::skill::PaintDragManager {};

}  // namespace DrawWithBabyMiniGame
