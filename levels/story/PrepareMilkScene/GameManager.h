#pragma once

#include <vector>

#include "levels/story/Common/StoryScene.h"
#include "platform/anim/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"

namespace PrepareMilkScene {

// She thinks about preparing the baby's milk; the second answer lets her partner speak first; she
// walks along a path to the kitchen.
class GameManager : public kivo::story::StoryScene<GameManager> {
 public:
  GameManager();
  void Bind(engine::Fields& f) override;
  void Update() override;

  void ButtonUIButton1(int val);

  engine::Ref<engine::GameObject> finishEffect;
  engine::Ref<engine::GameObject> continueButton;
  engine::Ref<engine::Animator> animCamera;
  engine::Ref<engine::Animator> animChar;
  engine::Ref<engine::Animator> animFace;
  engine::Ref<engine::Animator> boyFriend;
  engine::Ref<engine::GameObject> talkingBubble;
  engine::Ref<engine::GameObject> UIButton1;
  engine::Ref<engine::GameObject> talkingBubble2;
  std::vector<engine::Ref<engine::GameObject>> pointsToGo;
  bool runNow = false;
  int pointCount = 0;

 private:
  engine::Routine StartSequence() override;
  engine::Routine EndSequence(int val);
};

}  // namespace PrepareMilkScene
