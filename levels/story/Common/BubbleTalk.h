#pragma once

#include "levels/story/Common/StoryScene.h"
#include "levels/story/Common/StoryTemplate.h"
#include "platform/anim/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"

namespace kivo::story {

// A talk of the couple in a series of talking bubbles, opened by a row without a bubble: the first
// answer plays the scene's own branch, the second two bubbles and a hug; both end with confetti and the
// next level. `bubbleTime` is how long each bubble of the series stays.
template <typename Controller>
class BubbleTalk : public StoryScene<Controller> {
 public:
  // No click sound here.
  void ButtonUIButtons1(int val) {
    Hide(UiButton1);
    if (val == 1) {
      this->StartCoroutine(Branch1());
    } else if (val == 2) {
      this->StartCoroutine(Branch2());
    }
  }

  engine::Ref<engine::GameObject> finishEffect;
  engine::Ref<engine::GameObject> continueButton;
  engine::Ref<engine::Animator> animChar;
  engine::Ref<engine::Animator> animFace;
  engine::Ref<engine::Animator> animBF;
  engine::Ref<engine::GameObject> UiButton1;
  engine::Ref<engine::GameObject> talkingBubble1C1;
  engine::Ref<engine::GameObject> talkingBubble1C2;
  engine::Ref<engine::GameObject> talkingBubble1C3;
  engine::Ref<engine::GameObject> talkingBubble2C1;
  engine::Ref<engine::GameObject> talkingBubble2C2;

 protected:
  explicit BubbleTalk(float bubbleTime) : _bubbleTime(bubbleTime) {
    this->Expose("ButtonUIButtons1", &BubbleTalk::ButtonUIButtons1);
  }
  void BindTalk(engine::Fields& f) {
    this->BindTemplate(f);
    f("finishEffect", finishEffect);
    f("continueButton", continueButton);
    f("animChar", animChar);
    f("animFace", animFace);
    f("animBF", animBF);
    f("UiButton1", UiButton1);
    f("talkingBubble1C1", talkingBubble1C1);
    f("talkingBubble1C2", talkingBubble1C2);
    f("talkingBubble1C3", talkingBubble1C3);
    f("talkingBubble2C1", talkingBubble2C1);
    f("talkingBubble2C2", talkingBubble2C2);
  }

  engine::Routine StartSequence() override {
    co_await WhileActive(this->tapToPlay);
    co_await engine::Wait(0.5f);
    Show(UiButton1);
    co_await engine::Wait(1.5f);
  }

  virtual engine::Routine Branch1() = 0;

  engine::Routine Branch2() {
    co_await Series(talkingBubble2C1, talkingBubble2C2);
    Hide(talkingBubble2C2);
    Trigger(animChar, "Happy");
    Trigger(animFace, "Happy");
    co_await engine::Wait(0.25f);
    Trigger(animChar, "Hug");
    Trigger(animBF, "Hug");
    co_await FinishScene();
  }

  // `first` shows; after a while `second` takes its place and stays for as long.
  engine::Routine Series(engine::Ref<engine::GameObject> first, engine::Ref<engine::GameObject> second) {
    Show(first);
    co_await engine::Wait(_bubbleTime);
    Show(second);
    Hide(first);
    co_await engine::Wait(_bubbleTime);
  }

  engine::Routine FinishScene() {
    co_await engine::Wait(1.0f);
    co_await Confetti(this->gameSettings, finishEffect, 1.75f);
    Show(continueButton);
    co_await engine::Wait(2.0f);
    LoadNextLevel(this->gameSettings.get(), 1);
  }

 private:
  float _bubbleTime;
};

}  // namespace kivo::story
