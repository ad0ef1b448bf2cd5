#pragma once

#include <string>

#include "platform/anim/Animator.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

namespace SecondScene {

// A mother and her child: the camera closes in, the two come to life and the child asks. A fail-page
// scene without overlay; here the first answer is the wrong one.
class GameManager : public engine::Component {
 public:
  static inline engine::Ref<GameManager> instance;

  GameManager();
  void Bind(engine::Fields& f) override;
  void Awake() override;
  void Start() override;

  void StartCamFocus();
  void StartAnimations();
  void LoadUI();
  void ShowUIButton();
  void CameraFocus();
  void ButtonOption(int id);
  void LoadFailPage();
  void LoadFinishEffect();
  void ShowContinuePage();
  void ButtonContinue();

  engine::Ref<engine::Animator> cam;
  engine::Ref<engine::Animator> motherChar;
  engine::Ref<engine::Animator> childChar;
  engine::Ref<engine::GameObject> failedPage;
  engine::Ref<engine::GameObject> continueButtonPage;
  engine::Ref<engine::GameObject> finishEffect;
  engine::Ref<engine::GameObject> UIButtons;
  engine::Ref<engine::GameObject> talkingBubble;
  std::string sceneToLoad;
};

}  // namespace SecondScene
