#pragma once

#include <memory>
#include <string>

#include "flow/GameSettings.h"
#include "platform/anim/Animator.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

namespace DrumScene {

// The child wants a drum: two questions, the first to the child, the second (after the camera turns to
// the mother) to her. A fail-page scene without overlay or confetti: the right second answer fades out
// into `sceneToLoad`; a wrong one fails, and the continue button only replays. The scene sits in the
// playing order, so its exit goes on along the order where `sceneToLoad` is the order's next scene.
class GameManager : public engine::Component {
 public:
  static inline engine::Ref<GameManager> instance;

  GameManager();
  void Bind(engine::Fields& f) override;
  void Awake() override;

  void LoadOptions();
  void LoadUIButton1();
  void ButtonOption(int val);
  void SwitchCameraToMom();
  void CameraReached();
  void LoadUIButtons2();
  void MiddleFade();
  void LoadFailed();
  void LoadContinueButton();
  void ButtonContinue();

  engine::Ref<engine::Animator> animCam;
  engine::Ref<engine::Animator> animMom;
  engine::Ref<engine::Animator> animChild;
  engine::Ref<engine::GameObject> talkingBubble1;
  engine::Ref<engine::GameObject> talkingBubble2;
  engine::Ref<engine::GameObject> UIButton1;
  engine::Ref<engine::GameObject> UIButton2;
  bool isLoadedUI = false;
  engine::Ref<engine::Animator> fadeAnim;
  std::string actionFade;
  std::string sceneToLoad;
  engine::Ref<engine::GameObject> failedPage;
  engine::Ref<engine::GameObject> continueButton;
  std::shared_ptr<kivo::GameSettings> gameSettings;
};

}  // namespace DrumScene
