#pragma once

#include "levels/story/Common/StoryScene.h"
#include "platform/anim/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"

namespace OrderFoodScene {

// She orders food on her phone: the order page ends the scene once an item of each pair is ticked.
class GameManager : public kivo::story::StoryScene<GameManager> {
 public:
  GameManager();
  void Bind(engine::Fields& f) override;

  void ButtonUIButtons1(int val);
  // Called by the order page; ends the scene once.
  void OrderFoodCompleted();
  // "IceCreamCounter" becomes 1, then the level advance by `l`.
  void LoadNextLevel(int l);

  engine::Ref<engine::GameObject> finishEffect;
  engine::Ref<engine::GameObject> continueButton;
  engine::Ref<engine::Animator> animChar;
  engine::Ref<engine::Animator> animBoyFriend;
  engine::Ref<engine::Animator> animFace;
  bool forceShowTapToPlay = false;
  engine::Ref<engine::GameObject> talkingBubble1;
  engine::Ref<engine::GameObject> talkingBubble2;
  engine::Ref<engine::GameObject> UIButtons1;
  engine::Ref<engine::GameObject> phonePage;
  bool isOrdered = false;

 private:
  bool ForcedOverlay() const override { return forceShowTapToPlay; }
  engine::Routine StartSequence() override;
  engine::Routine EndSequence(int val);
};

}  // namespace OrderFoodScene
