#pragma once

#include <memory>
#include <string>

#include "levels/story/Common/StoryScene.h"
#include "platform/anim/Animator.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"
#include "platform/ui/Graphic.h"

namespace MirrorScene {

// The first level: the mother-to-be discovers her belly in the mirror. Played again after it was once
// finished, it starts the story over (coins, bought items and settings stay).
class GameManager : public kivo::story::StoryScene<GameManager> {
 public:
  GameManager();
  void Bind(engine::Fields& f) override;

  void ButtonUI1Option(int val);
  void ButtonUI2Option(int val);
  void ButtonContinue();

  engine::Ref<engine::GameObject> finishEffect;
  engine::Ref<engine::GameObject> continueButton;
  engine::Ref<engine::Animator> animCamera;
  engine::Ref<engine::Animator> animBelly;
  engine::Ref<engine::Animator> animChar;
  engine::Ref<engine::Animator> animFace;
  engine::Ref<engine::Text> textTalkingBubble;
  bool forceLoadTapToPlay = false;
  std::string talkingBubble1TextAfterCM;
  engine::Ref<engine::GameObject> talkingBubble;
  engine::Ref<engine::GameObject> UIButton1;
  engine::Ref<engine::GameObject> talkingBubble2;
  engine::Ref<engine::GameObject> UIButton2;
  engine::Ref<engine::GameObject> failedPage;
  std::string sceneToLoad;

 private:
  bool ForcedOverlay() const override { return forceLoadTapToPlay; }
  engine::Routine StartSequence() override;
  engine::Routine SecondQuestion();
  engine::Routine FinishSequence();
  void ResetProgress();
};

}  // namespace MirrorScene
