#pragma once

#include <string>

#include "levels/story/Common/StoryScene.h"
#include "platform/anim/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"

namespace SmashCake {

// The first birthday's cake smash: in the plain form the baby smashes the cake on its clip's event; in
// the video form a rewarded ad leads on to the cake, or "no thanks" passes it by.
class GameManager : public kivo::story::StoryScene<GameManager> {
 public:
  GameManager();
  void Bind(engine::Fields& f) override;

  bool StoresSceneAtTap() const override { return true; }
  void ButtonVideoSmashIt();
  void ButtonNoThanks();
  void OnSmash();
  void CallBackVideo();
  void ShowNoThanks();
  void LoadLevel1();
  void IncreaseLevelWithDelay();

  bool isVideo = false;
  engine::Ref<engine::GameObject> talkingBubble1;
  engine::Ref<engine::Animator> animMom;
  engine::Ref<engine::Animator> animDad;
  engine::Ref<engine::Animator> animBaby;
  engine::Ref<engine::Animator> animCake;
  engine::Ref<engine::GameObject> fatherFaseCake;
  std::string sceneToLoad;
  engine::Ref<engine::GameObject> finishEffect;
  engine::Ref<engine::GameObject> continueButton;
  bool isWeekEnd = true;
  engine::Ref<engine::GameObject> noThanks;
  engine::Ref<engine::GameObject> weeklyPage;

 private:
  bool OverlayShown() const override { return !isVideo; }
  engine::Routine StartSequence() override;
  engine::Routine EndSequence();
};

// On the baby: its smash clip's event.
class AnimationEvent : public engine::Component {
 public:
  AnimationEvent();
  void SmashNow();
};

}  // namespace SmashCake
