#pragma once

#include "levels/story/Common/StoryScene.h"
#include "platform/anim/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"

namespace CrampsScene {

// She has cramps: a first question and, for its second answer, a second one; the couple walks off.
class GameManager : public kivo::story::StoryScene<GameManager> {
 public:
  GameManager();
  void Bind(engine::Fields& f) override;

  bool StoresSceneAtTap() const override { return true; }
  void ButtonUIButtons(int val);
  void ButtonUIButtons2(int val);

  engine::Ref<engine::GameObject> finishEffect;
  engine::Ref<engine::GameObject> continueButtons;
  engine::Ref<engine::Animator> animFemale;
  engine::Ref<engine::Animator> animMale;
  engine::Ref<engine::Animator> animFace;
  engine::Ref<engine::GameObject> talkingBubble1;
  engine::Ref<engine::GameObject> UIButtons1;
  engine::Ref<engine::GameObject> talkingBubble2;
  engine::Ref<engine::GameObject> UIButtons2;

 private:
  engine::Routine StartSequence() override;
  engine::Routine SecondQuestion();
  engine::Routine EndSequence();
};

}  // namespace CrampsScene
