#pragma once

#include <memory>
#include <vector>

#include "levels/skill/Common/PaintLevel.h"
#include "levels/skill/Common/SkillLevel.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Canvas.h"

namespace ColoringWall {

// The brush under the finger.
class DragManager : public kivo::skill::PaintDragManager {};

// Paint the wall in the colour chosen before: the brush paints while the finger is down, and once the
// coverage counter on this object reports the wall covered, Done (or the level by itself) lays the
// finished colour over the whole wall and moves on.
class GameManager : public kivo::skill::SkillLevel<GameManager> {
 public:
  GameManager();
  void Bind(engine::Fields& f) override;
  void Start() override;
  void Update() override;

  void IsColoringCompleted();
  void ButtonDone();
  void DoneEvent();

  std::vector<engine::Ref<engine::GameObject>> colorObj;
  std::vector<std::shared_ptr<engine::Material>> brushMaterial;
  engine::Ref<engine::Renderer> brushRenderer;
  engine::Ref<engine::GameObject> brushScript;
  engine::Ref<engine::GameObject> swipeHelp;
  engine::Ref<engine::Canvas> canvas;
  engine::Ref<engine::GameObject> doneBtn;
  bool useConfitee = true;
  bool autoCompleted = false;
  bool isFinishedCalled = false;

 private:
  void BeginPlay() override;
  engine::Routine AutoCompleteIt();
  engine::Routine FinishSequence();
  void WallFinish();
  DragManager* dragManager();

  int _colour = 0;
};

}  // namespace ColoringWall
