#pragma once

#include "levels/story/Common/FailPageScene.h"
#include "platform/anim/Animator.h"

namespace BoyFriend {

// She tells her boyfriend. The camera turns to him for his reaction; the wrong answer sends him out of
// the door along his path. A fail-page scene with the tap-to-play overlay.
class GameManager : public kivo::story::FailPageScene<GameManager> {
 public:
  GameManager();
  void Bind(engine::Fields& f) override;

  void BellyAnimationEnd();
  void LoadTBu();
  void LoadFocusCam();
  void LoadUIButtons();
  void MakeOutToBF();
  void ShowSadBlend();
  void Failed();
  void SadCamera();
  void PlaySurprisedBoyFriend();
  void SurprisedEnd();

  engine::Ref<engine::Animator> animCamera;
  engine::Ref<engine::Animator> animBelly;
  engine::Ref<engine::Animator> mainChar;
  engine::Ref<engine::Animator> boyFriend;

 private:
  void IntroStart() override;
  void Answer(int id) override;
};

}  // namespace BoyFriend
