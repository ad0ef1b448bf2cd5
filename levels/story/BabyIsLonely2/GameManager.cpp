/*
 * Plays a one-question scene with two separate middles and one shared ending. StartSequence puts
 * up the question, ButtonUIButtons1 starts either StartGuestSequence or ToySequence, and each of
 * these starts EndSequence as its last step. The walkToDoor flag is handed both to Walk in Update
 * and to AnswerTheDoor.
 */
#include "levels/story/BabyIsLonely2/GameManager.h"

#include "kit/DogBehaviour.h"
#include "levels/story/Common/StoryTemplate.h"
#include "platform/engine/Engine.h"

namespace BabyIsLonely2 {

namespace story = kivo::story;
using engine::Wait;
using kivo::eClipName;

GameManager::GameManager() {
  Expose("ButtonUIButtons1", &GameManager::ButtonUIButtons1);
  // None of the routines below calls MakeDogFollow directly, so it is reached through this name or
  // its public declaration.
  Expose("MakeDogFollow", &GameManager::MakeDogFollow);
}

void GameManager::Bind(engine::Fields& f) {
  BindTemplate(f);
  f("animChar", animChar);
  f("animCam", animCam);
  f("animFace", animFace);
  f("animDoor", animDoor);
  f("animBaby", animBaby);
  f("talkingBubble1", talkingBubble1);
  f("UIButtons1", UIButtons1);
  f("toyForKid", toyForKid);
  f("finishEffect", finishEffect);
  f("continueButton", continueButton);
  f("walkPoint", walkPoint);
  f("walkPointDog", walkPointDog);
  f("walkToDoor", walkToDoor);
}

void GameManager::Update() {
  story::Walk(walkToDoor, animChar, walkPoint, 2.0f);
}

engine::Routine GameManager::StartSequence() {
  co_await story::WhileActive(tapToPlay);
  co_await Wait(1.5f);
  story::Show(talkingBubble1);
  co_await Wait(1.5f);
  story::Show(UIButtons1);
}

void GameManager::ButtonUIButtons1(int val) {
  story::PlayClick();
  story::Hide(UIButtons1);
  story::Hide(talkingBubble1);
  // Only 1 brings the guest; 2 and any other value get the toy, so no answer leaves the scene
  // without an ending.
  StartCoroutine(val == 1 ? StartGuestSequence() : ToySequence());
}

engine::Routine GameManager::StartGuestSequence() {
  story::Trigger(animFace, "Happy");
  story::Trigger(animChar, "Happy");
  co_await Wait(1.0f);
  story::PlayClip(eClipName::doorBell);
  // The two waits add up to 1.24 s between the bell and the door.
  co_await Wait(0.24f);
  co_await Wait(1.0f);
  // Awaited, so EndSequence starts only after the door routine has finished.
  co_await story::AnswerTheDoor(*this, walkToDoor, animCam, animChar, animDoor);
  StartCoroutine(EndSequence());
}

// Only a puppy the player has earned is live in the scene.
void GameManager::MakeDogFollow() {
  kivo::DogBehaviour* dog = engine::FindObjectOfType<kivo::DogBehaviour>();
  if (!dog) return;
  story::PlayClip(eClipName::dogBark);
  dog->forwardSpeed = 0.0f;
  story::SetBool(dog->anim, "Follow", true);
  // Without a walkPointDog the call is still made, with a null target.
  dog->WalkTo(walkPointDog ? &walkPointDog->transform() : nullptr);
}

engine::Routine GameManager::ToySequence() {
  co_await Wait(0.25f);
  story::Trigger(animBaby, "Claps");
  story::Show(toyForKid);
  story::Trigger(animFace, "Happy");
  story::Trigger(animChar, "Happy");
  // With the wait at the start of EndSequence, the toy branch reaches the confetti 0.25 + 1.5 +
  // 1.5 = 3.25 s after the press.
  co_await Wait(1.5f);
  StartCoroutine(EndSequence());
}

engine::Routine GameManager::EndSequence() {
  co_await Wait(1.5f);
  co_await story::Confetti(gameSettings, finishEffect, 1.0f);
  story::Show(continueButton);
  co_await Wait(1.2f);
  story::LoadNextLevel(gameSettings.get(), 1);
}

}  // namespace BabyIsLonely2
