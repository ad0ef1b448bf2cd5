#pragma once

#include "levels/story/Common/FailPageScene.h"
#include "platform/anim/Animator.h"

namespace MotherScene {

// She tells her own mother, the baby's grandmother. A fail-page scene with the tap-to-play overlay;
// it also starts the social SDK, whose outcome nothing here waits for.
class GameManager : public kivo::story::FailPageScene<GameManager> {
 public:
  GameManager();
  void Bind(engine::Fields& f) override;

  void BellyAnimationEnd();
  void LoadTBu();
  void SurprisedEnd();
  void ShowSadBlend();
  void SadCamera();
  void Failed();

  engine::Ref<engine::Animator> animCamera;
  engine::Ref<engine::Animator> animBelly;
  engine::Ref<engine::Animator> mainChar;
  engine::Ref<engine::Animator> momChar;

 private:
  void Created() override;
  void IntroStart() override;
  void Answer(int id) override;
};

}  // namespace MotherScene
