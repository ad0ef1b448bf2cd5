#pragma once

#include <vector>

#include "levels/story/Common/StoryScene.h"
#include "platform/anim/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"

namespace ChangeDiaper {

// A diaper to change: the mother sees to it at once, or the father walks over and takes his time. The
// scene may end the week on its weekly page.
class GameManager : public kivo::story::StoryScene<GameManager> {
 public:
  GameManager();
  void Bind(engine::Fields& f) override;
  void Awake() override;
  void Update() override;

  void ButtonUIButtons1(int val);

  std::vector<engine::Ref<engine::GameObject>> walls;
  engine::Ref<engine::Animator> animFemale;
  engine::Ref<engine::Animator> animMale;
  engine::Ref<engine::Animator> animBaby;
  engine::Ref<engine::Animator> animCam;
  engine::Ref<engine::GameObject> UIButton1;
  engine::Ref<engine::GameObject> finishEffect;
  engine::Ref<engine::GameObject> continueButton;
  int currentButton = 0;
  engine::Ref<engine::GameObject> walkPoint;
  engine::Ref<engine::GameObject> dadWalkEndPoint;
  engine::Ref<engine::GameObject> effect1;
  engine::Ref<engine::GameObject> poopEffect;
  engine::Ref<engine::GameObject> weeklyPage;
  bool isWeekEnd = false;
  bool walkMom = false;
  bool rotateMom = false;
  bool walkDad = false;

 private:
  engine::Routine StartSequence() override;
  engine::Routine ChangeDiaper();
  engine::Routine DadSequence();
  engine::Routine EndSequence();
};

}  // namespace ChangeDiaper
