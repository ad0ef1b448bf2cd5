#pragma once

#include "levels/skill/Common/SkillLevel.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Graphic.h"

namespace ForthScene {

// Dress and scan: swipes pull the mother's clothing up (`DragForDressUp`), then the finger steers a
// scanner over her belly (`DrapM`) until it has touched ten markers. One bar shows both stages; the level
// leaves by its fixed `sceneToLoad` two seconds after the last confetti.
class GameManager : public kivo::skill::SkillLevel<GameManager> {
 public:
  GameManager();
  void Bind(engine::Fields& f) override;

  void UpdateFillBar(float amount);
  void DressUpCompleted();
  void LoadFinishEffect();
  // Delayed calls.
  void LoadScanner();
  void LoadSceneToLoad();

  engine::Ref<engine::GameObject> continuePAGE;
  // The level-end object: shown with the last confetti only (the confetti also shows after the dressing).
  engine::Ref<engine::GameObject> levelEnd;
  engine::Ref<engine::GameObject> helpPage;
  engine::Ref<engine::GameObject> scannerObj;
  engine::Ref<engine::Image> fillbar;

 private:
  void BeginPlay() override;
};

}  // namespace ForthScene
