#pragma once

#include "levels/story/Common/StoryScene.h"
#include "platform/anim/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"

namespace BabyGrows {

// The baby turns one: no question; the change clip swaps the newborn for the one-year-old and starts the end.
class GameManager : public kivo::story::StoryScene<GameManager> {
 public:
  GameManager();
  void Bind(engine::Fields& f) override;

  bool StoresSceneAtTap() const override { return true; }
  void ChangeBabyNow();

  engine::Ref<engine::Animator> animBaby;
  engine::Ref<engine::Animator> animCam;
  engine::Ref<engine::GameObject> uiAYear;
  engine::Ref<engine::GameObject> finishEffect;
  engine::Ref<engine::GameObject> continueButton;

 private:
  engine::Routine StartSequence() override;
  engine::Routine EndSequence();
};

}  // namespace BabyGrows
