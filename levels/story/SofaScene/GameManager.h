#pragma once

#include "levels/story/Common/FailPageScene.h"
#include "platform/anim/Animator.h"

namespace SofaScene {

// She rests on the sofa and the belly kicks; she answers how she feels. A fail-page scene with the
// tap-to-play overlay.
class GameManager : public kivo::story::FailPageScene<GameManager> {
 public:
  GameManager();
  void Bind(engine::Fields& f) override;

  void BellyAnimationEnd();
  void LoadTBu();
  void LoadUIButtons();
  void Failed();
  void ShowSadBlend();

  engine::Ref<engine::Animator> animScene;
  engine::Ref<engine::Animator> animBelly;

 private:
  void IntroStart() override;
  void Answer(int id) override;
};

}  // namespace SofaScene
