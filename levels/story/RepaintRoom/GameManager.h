#pragma once

#include <memory>

#include "levels/story/Common/StoryScene.h"
#include "platform/anim/Animator.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"

namespace RepaintRoom {

// Repainting the room: the first answer opens the colour page, whose choice is saved; the level
// advances by the answer's value.
class GameManager : public kivo::story::StoryScene<GameManager> {
 public:
  GameManager();
  void Bind(engine::Fields& f) override;

  void ButtonUI(int val);
  void ButtonColor(int val);

  engine::Ref<engine::GameObject> finishEffect;
  engine::Ref<engine::GameObject> continueButton;
  engine::Ref<engine::Animator> animCam;
  engine::Ref<engine::Animator> animFace;
  engine::Ref<engine::Animator> animFemale;
  engine::Ref<engine::GameObject> talkingBubble1;
  engine::Ref<engine::GameObject> UIButtons1;
  engine::Ref<engine::GameObject> colorPage;
  engine::Ref<engine::GameObject> talkingBubble2;

 private:
  engine::Routine StartSequence() override;
  engine::Routine EndSequence(int val);
};

}  // namespace RepaintRoom
