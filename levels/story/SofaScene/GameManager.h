#pragma once

#include <string>

#include "platform/anim/Animator.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

namespace SofaScene {

// She rests on the sofa and the belly kicks; she answers how she feels. A fail-page scene with the
// tap-to-play overlay.
class GameManager : public engine::Component {
 public:
  static inline engine::Ref<GameManager> instance;

  GameManager();
  void Bind(engine::Fields& f) override;
  void Awake() override;

  void TapToPlay();
  void BellyAnimationEnd();
  void LoadTBu();
  void LoadUIButtons();
  void ButtonOption(int id);
  void LoadFinishEffect();
  void Failed();
  void ShowSadBlend();
  void ShowContinuePage();
  void ButtonContinue();

  engine::Ref<engine::Animator> animScene;
  engine::Ref<engine::Animator> animBelly;
  engine::Ref<engine::GameObject> tapToPlay;
  engine::Ref<engine::GameObject> UIButtons;
  engine::Ref<engine::GameObject> talkingBubble;
  std::string sceneToLoad;
  engine::Ref<engine::GameObject> failedPage;
  engine::Ref<engine::GameObject> finishEffect;
  engine::Ref<engine::GameObject> continuePage;

 private:
  void IntroStart();
};

}  // namespace SofaScene
