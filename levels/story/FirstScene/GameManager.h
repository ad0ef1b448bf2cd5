#pragma once

#include <string>

#include "platform/anim/Animator.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

namespace FirstScene {

// She feels the baby for the first time: the belly moves, she is surprised and answers. A fail-page
// scene with the tap-to-play overlay; the right answer celebrates and leads to `sceneToLoad`.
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
  void SadStart();
  void SadEnd();
  void LoadFinishEffect();
  void ShowContinuePage();
  void ButtonContinue();

  engine::Ref<engine::Animator> mainChar;
  engine::Ref<engine::GameObject> failedPage;
  engine::Ref<engine::GameObject> finishEffect;
  engine::Ref<engine::Animator> animBelly;
  engine::Ref<engine::Animator> cameraAnim;
  engine::Ref<engine::GameObject> tapToPlay;
  engine::Ref<engine::GameObject> UIButtons;
  engine::Ref<engine::GameObject> talkingBubble;
  engine::Ref<engine::GameObject> continuePage;
  std::string sceneToLoad;

 private:
  void IntroStart();
};

}  // namespace FirstScene
