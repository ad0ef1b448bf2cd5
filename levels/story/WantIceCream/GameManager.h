#pragma once

#include "levels/story/Common/StoryScene.h"
#include "platform/anim/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"

namespace WantIceCream {

// She wants ice cream. The first time she just walks to the fridge; on a repeat visit the player
// chooses, and the second answer celebrates and skips a level.
class GameManager : public kivo::story::StoryScene<GameManager> {
 public:
  GameManager();
  void Bind(engine::Fields& f) override;
  void Update() override;

  void ButtonUIButtons1(int val);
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
  engine::Ref<engine::GameObject> talkingBubble3;
  engine::Ref<engine::GameObject> UIButtons1;
  engine::Ref<engine::GameObject> walkPoint;
  bool walkToFridge = false;

 private:
  bool ForcedOverlay() const override { return forceShowTapToPlay; }
  engine::Routine StartSequence() override;
  engine::Routine EndSequence(int val);
};

}  // namespace WantIceCream
