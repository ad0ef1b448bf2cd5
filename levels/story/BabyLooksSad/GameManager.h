#pragma once

#include <vector>

#include "levels/story/Common/CommonManager.h"
#include "levels/story/Common/StoryScene.h"
#include "platform/anim/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"

namespace BabyLooksSad {

// A sad baby gets a teddy, or the mother heads out for a walk with her.
class GameManager : public kivo::story::StoryScene<GameManager, kivo::CommonManager> {
 public:
  GameManager();
  void Bind(engine::Fields& f) override;
  void Awake() override;
  void Start() override;
  void Update() override;
  void LevelStart() override {}
  void LevelFinish() override {}

  void ButtonUIButtons1(int val);

  std::vector<engine::Ref<engine::GameObject>> walls;
  engine::Ref<engine::Animator> animFace;
  engine::Ref<engine::Animator> animFemale;
  engine::Ref<engine::Animator> animBaby;
  engine::Ref<engine::GameObject> talkingBubbles1;
  engine::Ref<engine::GameObject> UIButtons1;
  engine::Ref<engine::GameObject> toyForKid;
  engine::Ref<engine::GameObject> finishEffect;
  engine::Ref<engine::GameObject> continueButton;
  engine::Ref<engine::GameObject> walkPoint;
  bool walkToDoor = false;

 private:
  engine::Routine StartSequence() override;
  engine::Routine EndSequence(int val);
};

}  // namespace BabyLooksSad
