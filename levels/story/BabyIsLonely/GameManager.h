#pragma once

#include "levels/story/Common/CommonManager.h"
#include "levels/story/Common/StoryScene.h"
#include "platform/anim/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"

namespace BabyIsLonely {

// A lonely baby gets a little friend or a new toy.
class GameManager : public kivo::story::StoryScene<GameManager, kivo::CommonManager> {
 public:
  GameManager();
  void Bind(engine::Fields& f) override;
  void Start() override;
  void Update() override;
  void LevelStart() override {}
  void LevelFinish() override {}

  void ButtonUIButtons1(int val);

  engine::Ref<engine::Animator> animFemale;
  engine::Ref<engine::Animator> animBaby;
  engine::Ref<engine::GameObject> talkingBubbles1;
  engine::Ref<engine::GameObject> UIButtons1;
  engine::Ref<engine::GameObject> toyForKid;
  engine::Ref<engine::GameObject> babyFriend;
  engine::Ref<engine::GameObject> finishEffect;
  engine::Ref<engine::GameObject> continueButton;
  engine::Ref<engine::GameObject> walkPoint;
  // Only a walk the scene starts with: no step of this scene sets it.
  bool walkToDoor = false;

 private:
  engine::Routine StartSequence() override;
  engine::Routine EndSequence(int val);
};

}  // namespace BabyIsLonely
