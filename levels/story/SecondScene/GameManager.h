#pragma once

#include "levels/story/Common/FailPageScene.h"
#include "platform/anim/Animator.h"

namespace SecondScene {

// A mother and her child: the camera closes in, the two come to life and the child asks. A fail-page
// scene without overlay; here the first answer is the wrong one.
class GameManager : public kivo::story::FailPageScene<GameManager> {
 public:
  GameManager();
  void Bind(engine::Fields& f) override;
  void Start() override;

  void StartCamFocus();
  void StartAnimations();
  void LoadUI();
  void ShowUIButton();
  void CameraFocus();
  void LoadFailPage();

  engine::Ref<engine::Animator> cam;
  engine::Ref<engine::Animator> motherChar;
  engine::Ref<engine::Animator> childChar;

 private:
  void Created() override {}
  void Answer(int id) override;
};

}  // namespace SecondScene
