/*
 * Holds a whole one-question scene in a template, so that a concrete controller only has to name
 * itself as the parameter and add what differs. StartSequence waits for the tap, then shows the
 * bubble and the buttons; ButtonUIButtons1 clears them and passes the answer to EndSequence. The
 * answer picks the reaction and is handed on to LoadNextLevel.
 */
#pragma once

#include <memory>

#include "levels/story/Common/CommonManager.h"
#include "levels/story/Common/StoryScene.h"
#include "levels/story/Common/StoryTemplate.h"
#include "platform/anim/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"

namespace ColorWithBabyScene {

// Playing side by side with the baby: one question; the first answer goes on to the play itself, the
// second (a sad face, the only one with confetti) skips it. Drawing with the baby plays the same way.
template <typename Controller>
class PlayTogether : public kivo::story::StoryScene<Controller, kivo::CommonManager> {
 public:
  void Bind(engine::Fields& f) override {
    // The base class depends on Controller, so its inherited members have to be reached through
    // this-> for the compiler to find them.
    this->BindTemplate(f);
    f("animFace", animFace);
    f("animFemale", animFemale);
    f("animBaby", animBaby);
    f("talkingBubbles1", talkingBubbles1);
    f("UIButtons1", UIButtons1);
    f("finishEffect", finishEffect);
    f("showFinishEffect", showFinishEffect);
    f("continueButton", continueButton);
  }
  // Both level hooks are overridden to do nothing, so a call through them runs no base behaviour.
  void LevelStart() override {}
  void LevelFinish() override {}

  void ButtonUIButtons1(int val) {
    kivo::story::PlayClick();
    kivo::story::Hide(talkingBubbles1);
    kivo::story::Hide(UIButtons1);
    this->StartCoroutine(EndSequence(val));
  }

  engine::Ref<engine::Animator> animFace;
  engine::Ref<engine::Animator> animFemale;
  engine::Ref<engine::Animator> animBaby;
  engine::Ref<engine::GameObject> talkingBubbles1;
  engine::Ref<engine::GameObject> UIButtons1;
  engine::Ref<engine::GameObject> finishEffect;
  bool showFinishEffect = false;
  engine::Ref<engine::GameObject> continueButton;

 protected:
  // Protected, so the template serves only as a base; the button is exposed here once for every
  // derived controller.
  PlayTogether() { this->Expose("ButtonUIButtons1", &PlayTogether::ButtonUIButtons1); }

  engine::Routine StartSequence() override {
    namespace story = kivo::story;
    co_await story::WhileActive(this->tapToPlay);
    story::Trigger(animBaby, "Start");
    co_await engine::Wait(0.5f);
    story::Show(talkingBubbles1);
    co_await engine::Wait(1.5f);
    story::Show(UIButtons1);
  }

  // For answer 1 the continue button appears after 1.0 s and the next level loads at 2.3 s. Answer
  // 2 follows the same steps, but with showFinishEffect set the confetti is awaited first and
  // pushes both back.
  engine::Routine EndSequence(int val) {
    namespace story = kivo::story;
    co_await engine::Wait(0.0f);
    if (val == 1) {
      story::Trigger(animFace, "Happy");
      story::Trigger(animFemale, "Claps");
      story::Trigger(animBaby, "Claps");
    } else if (val == 2) {
      story::Trigger(animFace, "Sad");
      if (showFinishEffect) co_await story::Confetti(this->gameSettings, finishEffect, 1.5f);
    }
    co_await engine::Wait(1.0f);
    story::Show(continueButton);
    co_await engine::Wait(1.3f);
    // Passes the answer itself, 1 or 2, where other story scenes pass a fixed 1.
    story::LoadNextLevel(this->gameSettings.get(), val);
  }
};

class GameManager : public PlayTogether<GameManager> {
 public:
  void Awake() override;
};

}  // namespace ColorWithBabyScene
