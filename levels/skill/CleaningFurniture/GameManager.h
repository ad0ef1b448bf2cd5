#pragma once

#include <memory>

#include "levels/skill/Common/SkillLevel.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"

namespace CleaningFurniture {

// Wipe the baby's drawings off the furniture: the cloth under the finger wipes the dirt layer away; once
// the coverage counter on this object reports it clean, Done puts the clean look on and the level moves on.
class GameManager : public kivo::skill::SkillLevel<GameManager> {
 public:
  GameManager();
  void Bind(engine::Fields& f) override;
  void Update() override;

  void IsColoringCompleted();
  void ButtonDone();

  engine::Ref<engine::GameObject> continueButtton;
  bool pastingDone = false;
  engine::Ref<engine::Renderer> furniture;
  std::shared_ptr<engine::Material> cleanMat;
  engine::Ref<engine::GameObject> clothObj;
  engine::Ref<engine::GameObject> main;

 private:
  engine::Routine EndSequence();
};

}  // namespace CleaningFurniture
