/*
 * Runs a seated scene in which the first answer either ends the level or leads through a sick
 * spell to a second question. Each button handler clears its row and bubble and starts a routine;
 * the routines meet in `Finish`, which loads the next level. Two switches shape the opening and
 * the reaction to the first answer, and the class that derives from the template has to supply
 * them.
 */
#pragma once

#include "levels/story/Common/CommonManager.h"
#include "levels/story/Common/StoryScene.h"
#include "levels/story/Common/StoryTemplate.h"
#include "platform/anim/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"

namespace CommonSittingScene {

// The seated mother-to-be feels unwell: two questions in a row, the second only after the second answer.
// The scene's switches leave out the belly's movement and the stand-up reaction; with both on it plays
// as the belly scene does, which shares these steps.
template <typename Controller>
class SittingScene : public kivo::story::StoryScene<Controller, kivo::CommonManager> {
 public:
  // `showBellyAnim` and `standIt` are not bound here: a controller that wants them from the scene
  // file binds them itself, and otherwise they stay false.
  void Bind(engine::Fields& f) override {
    this->BindTemplate(f);
    f("animChar", animChar);
    f("animFace", animFace);
    f("animBelly", animBelly);
    f("animCamera", animCamera);
    f("talkingBubble1", talkingBubble1);
    f("talkingBubble2", talkingBubble2);
    f("UIButtons1", UIButtons1);
    f("UIButtons2", UIButtons2);
    f("finishEffect", finishEffect);
    f("continueButton", continueButton);
  }
  void LevelStart() override {}
  // `Finish` calls this through the virtual, so a controller can override it to act once the
  // continue button shows.
  void LevelFinish() override {}

  bool StoresSceneAtTap() const override { return true; }

  // The buttons must pass 1 or 2: the row and bubble are already gone when the value is tested,
  // and another value starts no further step.
  void ButtonUIButtons1(int val) {
    kivo::story::Hide(UIButtons1);
    kivo::story::Hide(talkingBubble1);
    kivo::story::PlayClick();
    this->StartCoroutine(StartUIButtonSequence1(val));
  }

  void ButtonUIButtons2(int val) {
    kivo::story::Hide(UIButtons2);
    kivo::story::Hide(talkingBubble2);
    kivo::story::PlayClick();
    this->StartCoroutine(StartUIButtonSequence2(val));
  }

  engine::Ref<engine::Animator> animChar;
  engine::Ref<engine::Animator> animFace;
  engine::Ref<engine::Animator> animBelly;
  engine::Ref<engine::Animator> animCamera;
  // Governs the opening only. Answer 2 to the first question moves the belly whatever this says.
  bool showBellyAnim = false;
  engine::Ref<engine::GameObject> talkingBubble1;
  engine::Ref<engine::GameObject> talkingBubble2;
  engine::Ref<engine::GameObject> UIButtons1;
  engine::Ref<engine::GameObject> UIButtons2;
  engine::Ref<engine::GameObject> finishEffect;
  engine::Ref<engine::GameObject> continueButton;
  // Matters only for answer 1 to the first question; the second question leads to `StandUp` either
  // way.
  bool standIt = false;

 protected:
  SittingScene() {
    this->Expose("ButtonUIButtons1", &SittingScene::ButtonUIButtons1);
    this->Expose("ButtonUIButtons2", &SittingScene::ButtonUIButtons2);
  }

  // With the belly switch on, the bubble comes 3.5 s after the overlay goes (0.5 + 1.5 + 1.5) and
  // the buttons at 5 s; with it off, at 0.5 s and 2 s.
  engine::Routine StartSequence() override {
    namespace story = kivo::story;
    co_await story::WhileActive(this->tapToPlay);
    story::Trigger(animFace, "Happy");
    co_await engine::Wait(0.5f);
    if (showBellyAnim) {
      story::SetBool(animBelly, "In", true);
      co_await engine::Wait(1.5f);
      story::Trigger(animFace, "Surprise");
      story::Trigger(animChar, "Surprise");
      co_await engine::Wait(1.5f);
    }
    story::Show(talkingBubble1);
    co_await engine::Wait(1.5f);
    // Undoes the movement from the opening, so it depends on the same switch.
    if (showBellyAnim) story::SetBool(animBelly, "In", false);
    story::Show(UIButtons1);
  }

  engine::Routine StartUIButtonSequence1(int val) {
    namespace story = kivo::story;
    // This test has to come before the plain `val == 1` below, which would otherwise take the
    // answer and skip the stand-up.
    if (val == 1 && standIt) {
      co_await StandUp();
    } else if (val == 1) {
      co_await Finish();
    } else if (val == 2) {
      story::Trigger(animChar, "LieBack");
      story::Trigger(animFace, "Idle");
      co_await engine::Wait(1.0f);
      story::SetBool(animBelly, "In", true);
      co_await engine::Wait(1.5f);
      story::Trigger(animFace, "Sad");
      story::Trigger(animChar, "Sick");
      story::Show(talkingBubble2);
      co_await engine::Wait(1.5f);
      story::Show(UIButtons2);
    }
  }

  engine::Routine StartUIButtonSequence2(int val) {
    if (val == 1 || val == 2) co_await StandUp();
  }

  // Shared by both questions. The three triggers go out together, and the second that follows
  // gives the reaction time to show before the confetti.
  engine::Routine StandUp() {
    kivo::story::Trigger(animChar, "Happy");
    kivo::story::Trigger(animFace, "Happy");
    kivo::story::Trigger(animCamera, "Happy");
    co_await engine::Wait(1.0f);
    co_await Finish();
  }

  // The level advances without a tap, 1.5 s after the button shows: 2.7 s after the call with
  // confetti on, 1.5 s with it off.
  engine::Routine Finish() {
    co_await kivo::story::Confetti(this->gameSettings, finishEffect, 1.2f);
    kivo::story::Show(continueButton);
    LevelFinish();
    co_await engine::Wait(1.5f);
    kivo::story::LoadNextLevel(this->gameSettings.get(), 1);
  }
};

// Passing itself as the template argument gives this controller an `instance` of its own type,
// separate from that of other scenes built on the template.
class GameManager : public SittingScene<GameManager> {
 public:
  void Bind(engine::Fields& f) override;
};

}  // namespace CommonSittingScene
