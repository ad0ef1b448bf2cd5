#pragma once

#include "levels/story/Common/StoryScene.h"
#include "platform/anim/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"

namespace FeedTheBaby {

// The baby is hungry: the mother walks over and feeds it, or turns to talk it over with her partner.
class GameManager : public kivo::story::StoryScene<GameManager> {
 public:
  GameManager();
  void Bind(engine::Fields& f) override;
  void Update() override;

  void ButtonUIButtons(int val);

  engine::Ref<engine::Animator> animFemale;
  engine::Ref<engine::Animator> animMale;
  engine::Ref<engine::Animator> animBaby;
  engine::Ref<engine::GameObject> talkingBubble1;
  engine::Ref<engine::GameObject> UIButton1;
  engine::Ref<engine::GameObject> finishEffect;
  engine::Ref<engine::GameObject> continueButton;
  engine::Ref<engine::GameObject> walkPoint;
  bool walkToDoor = false;
  bool turnToBoyFriend = false;
  bool rotateMom = false;

 private:
  engine::Routine StartSequence() override;
  engine::Routine FeedTheBabyNow();
  engine::Routine TurnToBoyF();
  engine::Routine EndSequence();
};

}  // namespace FeedTheBaby
