#pragma once

#include "levels/story/Common/FailPageScene.h"
#include "platform/anim/Animator.h"

namespace FirstScene {

// She feels the baby for the first time: the belly moves, she is surprised and answers. A fail-page
// scene with the tap-to-play overlay; the right answer celebrates and leads to `sceneToLoad`.
class GameManager : public kivo::story::FailPageScene<GameManager> {
 public:
  GameManager();
  void Bind(engine::Fields& f) override;

  void BellyAnimationEnd();
  void LoadTBu();
  void SurprisedEnd();
  void SadStart();
  void SadEnd();

  engine::Ref<engine::Animator> mainChar;
  engine::Ref<engine::Animator> animBelly;
  engine::Ref<engine::Animator> cameraAnim;

 private:
  void IntroStart() override;
  void Answer(int id) override;
};

}  // namespace FirstScene
