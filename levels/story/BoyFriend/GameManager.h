#pragma once

#include <string>

#include "platform/anim/Animator.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

namespace BoyFriend {

// She tells her boyfriend. The camera turns to him for his reaction; the wrong answer sends him out of
// the door along his path. A fail-page scene with the tap-to-play overlay.
class GameManager : public engine::Component {
 public:
  static inline engine::Ref<GameManager> instance;

  GameManager();
  void Bind(engine::Fields& f) override;
  void Awake() override;

  void TapToPlay();
  void BellyAnimationEnd();
  void LoadTBu();
  void LoadFocusCam();
  void LoadUIButtons();
  void ButtonOption(int id);
  void MakeOutToBF();
  void ShowSadBlend();
  void Failed();
  void LoadFinishEffect();
  void ShowContinuePage();
  void SadCamera();
  void PlaySurprisedBoyFriend();
  void SurprisedEnd();
  void ButtonContinue();

  engine::Ref<engine::Animator> animCamera;
  engine::Ref<engine::Animator> animBelly;
  engine::Ref<engine::Animator> mainChar;
  engine::Ref<engine::Animator> boyFriend;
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

}  // namespace BoyFriend
