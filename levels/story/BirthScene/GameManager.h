#pragma once

#include "levels/story/Common/StoryScene.h"
#include "platform/anim/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"

namespace BirthScene {

// The birth: the doctor asks one question, the baby arrives, the father beams. The scene may end the
// pregnancy on its week-completed page.
class GameManager : public kivo::story::StoryScene<GameManager> {
 public:
  GameManager();
  void Bind(engine::Fields& f) override;

  void ButtonUIButtons1(int val);

  engine::Ref<engine::Animator> animMale;
  engine::Ref<engine::Animator> animDoctor;
  engine::Ref<engine::Animator> animChild;
  engine::Ref<engine::Animator> animCam;
  engine::Ref<engine::GameObject> talkingBubble1;
  engine::Ref<engine::GameObject> talkingBubble2;
  engine::Ref<engine::GameObject> UIButton1;
  engine::Ref<engine::GameObject> weekCompletedPage;
  bool weekEnd = false;
  engine::Ref<engine::GameObject> finishEffect;
  engine::Ref<engine::GameObject> continueButton;

 private:
  engine::Routine StartSequence() override;
  engine::Routine EndSequence(int val);
  void ShowChild();
};

}  // namespace BirthScene
