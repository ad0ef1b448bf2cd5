#pragma once

#include <string>

#include "platform/anim/Animator.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

namespace MotherScene {

// She tells her own mother, the baby's grandmother. A fail-page scene with the tap-to-play overlay;
// it also starts the social SDK, whose outcome nothing here waits for.
class GameManager : public engine::Component {
 public:
  static inline engine::Ref<GameManager> instance;

  GameManager();
  void Bind(engine::Fields& f) override;
  void Awake() override;

  void TapToPlay();
  void BellyAnimationEnd();
  void LoadTBu();
  void SurprisedEnd();
  void ButtonOption(int id);
  void ShowSadBlend();
  void SadCamera();
  void Failed();
  void LoadFinishEffect();
  void ShowContinuePage();
  void ButtonContinue();

  engine::Ref<engine::Animator> animCamera;
  engine::Ref<engine::Animator> animBelly;
  engine::Ref<engine::Animator> mainChar;
  engine::Ref<engine::Animator> momChar;
  engine::Ref<engine::GameObject> tapToPlay;
  engine::Ref<engine::GameObject> UIButtons;
  engine::Ref<engine::GameObject> talkingBubble;
  engine::Ref<engine::GameObject> continuePage;
  std::string sceneToLoad;
  engine::Ref<engine::GameObject> failedPage;
  engine::Ref<engine::GameObject> finishEffect;

 private:
  void IntroStart();
};

}  // namespace MotherScene
