#pragma once

#include <memory>

#include "flow/GameSettings.h"
#include "platform/anim/Animator.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"

namespace BabyBored {

// A bored baby: one question, and every answer ends the same way.
class GameManager : public engine::Component {
 public:
  static inline engine::Ref<GameManager> instance;

  GameManager();
  void Bind(engine::Fields& f) override;
  void Awake() override;
  void Start() override;

  void ButtonTapToPlay();
  void ButtonUIButtons1(int val);

  std::shared_ptr<kivo::GameSettings> gameSettings;
  engine::Ref<engine::GameObject> tapToPlay;
  engine::Ref<engine::GameObject> continueButton;
  engine::Ref<engine::Animator> animFemale;
  engine::Ref<engine::GameObject> talkingBubbles1;
  engine::Ref<engine::GameObject> UIButtons1;

 private:
  engine::Routine StartSequence();
  engine::Routine EndSequence();
};

}  // namespace BabyBored
