#pragma once

#include <vector>

#include "levels/story/Common/StoryScene.h"
#include "platform/anim/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"

namespace WhoDoITell {

// Whom to tell first: she walks off along a path; confetti; then the rate page or the next level.
class GameManager : public kivo::story::StoryScene<GameManager> {
 public:
  GameManager();
  void Bind(engine::Fields& f) override;
  void Update() override;

  void ButtonUIButton1(int val);
  void OnRateDone();
  void LoadInterstitialAd();
  void LoadNextLevel();

  engine::Ref<engine::GameObject> finishEffect;
  engine::Ref<engine::GameObject> continueButton;
  engine::Ref<engine::Animator> animChar;
  engine::Ref<engine::Animator> animFace;
  engine::Ref<engine::Animator> animCamera;
  engine::Ref<engine::GameObject> talkingBubble;
  engine::Ref<engine::GameObject> UIButton1;
  std::vector<engine::Ref<engine::GameObject>> pointsToGo;
  bool runNow = false;
  int pointCount = 0;
  bool showRate = true;
  engine::Ref<engine::GameObject> ratePage;

 private:
  engine::Routine StartSequence() override;
  engine::Routine EndSequence();
};

}  // namespace WhoDoITell
