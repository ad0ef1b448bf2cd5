#pragma once

#include <memory>

#include "flow/GameSettings.h"
#include "platform/anim/Animator.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"

namespace RepaintRoom {

// Repainting the room: the first answer opens the colour page, whose choice is saved; the level
// advances by the answer's value.
class GameManager : public engine::Component {
 public:
  static inline engine::Ref<GameManager> instance;

  GameManager();
  void Bind(engine::Fields& f) override;
  void Awake() override;
  void Start() override;

  void ButtonTapToPlay();
  void ButtonUI(int val);
  void ButtonColor(int val);

  std::shared_ptr<kivo::GameSettings> gameSettings;
  engine::Ref<engine::GameObject> tapToPlay;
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
  engine::Routine StartSequence();
  engine::Routine EndSequence(int val);
};

}  // namespace RepaintRoom
