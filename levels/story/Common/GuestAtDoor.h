/*
 * Plays a doorbell scene as a chain of routines: the opening shows a bubble and then the buttons,
 * a tap starts the guest sequence, and that ends in `Finish`, which loads the next level. The walk
 * is split in two: the guest sequence sets `walkToDoor` and waits, while `Update` moves her each
 * frame and clears the flag on arrival. A controller picks the variant through `SadOpening` and
 * `ToTheDoor`.
 */
#pragma once

#include "levels/story/Common/StoryScene.h"
#include "levels/story/Common/StoryTemplate.h"
#include "platform/anim/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"

namespace kivo::story {

// A guest rings at the door: after her answer (any answer) she walks to the door with the camera, the
// puppy follows her and the door opens; confetti, then the next level. A scene may open sadly, and may
// end without the door.
template <typename Controller>
class GuestAtDoor : public StoryScene<Controller> {
 public:
  // `Walk` takes the flag by reference and clears it within 0.2 units of the point. A missing
  // walker or walk point clears it too, so the guest sequence never hangs on it.
  void Update() override { Walk(walkToDoor, animChar, walkPoint, 2.0f); }

  bool StoresSceneAtTap() const override { return true; }

  void ButtonUIButtons1(int) {
    PlayClick();
    Hide(UIButtons1);
    Hide(talkingBubble1);
    this->StartCoroutine(StartGuestSequence());
  }

  // Called by name from the guest sequence. Without a puppy nothing happens, not even the bark.
  // `CallPuppy` sets the speed to 0 first, so `WalkTo` has to come after it.
  void MakeDogFollow() {
    DogBehaviour* dog = CallPuppy();
    if (!dog) return;
    if (auto* anim = dog->gameObject().GetComponent<engine::Animator>()) anim->SetBool("Follow", true);
    dog->WalkTo(walkPointDog ? &walkPointDog->transform() : nullptr);
  }

  engine::Ref<engine::GameObject> talkingBubble1;
  engine::Ref<engine::GameObject> UIButtons1;
  engine::Ref<engine::GameObject> finishEffect;
  engine::Ref<engine::GameObject> continueButton;
  engine::Ref<engine::Animator> animChar;
  engine::Ref<engine::Animator> animFace;
  engine::Ref<engine::Animator> animCam;
  engine::Ref<engine::Animator> animDoor;
  engine::Ref<engine::GameObject> walkPoint;
  engine::Ref<engine::GameObject> walkPointDog;
  bool walkToDoor = false;

 protected:
  GuestAtDoor() {
    this->Expose("ButtonUIButtons1", &GuestAtDoor::ButtonUIButtons1);
    this->Expose("MakeDogFollow", &GuestAtDoor::MakeDogFollow);
  }
  void BindGuest(engine::Fields& f) {
    this->BindTemplate(f);
    f("talkingBubble1", talkingBubble1);
    f("UIButtons1", UIButtons1);
    f("finishEffect", finishEffect);
    f("continueButton", continueButton);
    f("animChar", animChar);
    f("animFace", animFace);
    f("animCam", animCam);
    f("animDoor", animDoor);
    f("walkPoint", walkPoint);
    f("walkPointDog", walkPointDog);
    f("walkToDoor", walkToDoor);
  }
  virtual bool SadOpening() const = 0;
  virtual bool ToTheDoor() const = 0;

  engine::Routine StartSequence() override {
    // The resume check in `Awake` has already shown the overlay by now, if it is due; otherwise
    // this wait ends at once.
    co_await WhileActive(this->tapToPlay);
    if (SadOpening()) {
      Trigger(animChar, "Sad");
      Trigger(animFace, "Sad");
      co_await engine::Wait(1.5f);
    }
    Show(talkingBubble1);
    co_await engine::Wait(1.5f);
    Show(UIButtons1);
  }

  engine::Routine StartGuestSequence() {
    Trigger(animChar, "Happy");
    Trigger(animFace, "Happy");
    if (!ToTheDoor()) {
      co_await engine::Wait(1.5f);
      co_await Finish();
      co_return;
    }
    co_await engine::Wait(1.0f);
    PlayClip(eClipName::doorBell);
    co_await engine::Wait(0.24f);
    // She sets off 1.24 s after the bell rings (0.24 + 1.0).
    co_await engine::Wait(1.0f);
    // From here until the door opens, these are the steps of `AnswerTheDoor` in StoryTemplate.cpp
    // written out, so a change of timing in one does not reach the other.
    walkToDoor = true;
    SetBool(animCam, "In", true);
    // The string has to match the name exposed in the constructor.
    this->Invoke("MakeDogFollow", 0.3f);
    co_await WhileSet(walkToDoor);
    Trigger(animChar, "OpenDoor");
    co_await engine::Wait(0.25f);
    PlayClip(eClipName::doorOpen);
    SetBool(animDoor, "In", true);
    co_await engine::Wait(1.5f);
    co_await Finish();
  }

  // The level advances by itself 1.2 s after the button shows; nothing here waits for a tap. With
  // confetti on that is 2.2 s after the call, with it off 1.2 s.
  engine::Routine Finish() {
    co_await Confetti(this->gameSettings, finishEffect, 1.0f);
    Show(continueButton);
    co_await engine::Wait(1.2f);
    LoadNextLevel(this->gameSettings.get(), 1);
  }
};

}  // namespace kivo::story
