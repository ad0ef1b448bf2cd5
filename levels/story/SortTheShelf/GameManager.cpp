/*
 * Plays a scene that runs to its end without an answer from the player. StartSequence shows the
 * line and hands over to StartGuestSequence, which raises walkToDoor; from then on Update moves
 * the character frame by frame while the coroutine carries on with the confetti and the next
 * level.
 */
#include "levels/story/SortTheShelf/GameManager.h"

#include "levels/story/Common/StoryTemplate.h"

namespace SortTheShelf {

namespace story = kivo::story;
using engine::Wait;

GameManager::GameManager() {
  Expose("ButtonUIButtons1", &GameManager::ButtonUIButtons1);
  Expose("MakeDogFollow", &GameManager::MakeDogFollow);
}

void GameManager::Bind(engine::Fields& f) {
  BindTemplate(f);
  f("talkingBubble1", talkingBubble1);
  f("UIButtons1", UIButtons1);
  f("finishEffect", finishEffect);
  f("continueButton", continueButton);
  f("animChar", animChar);
  f("animFace", animFace);
  f("walkPoint", walkPoint);
  f("walkToDoor", walkToDoor);
}

void GameManager::Update() {
  // Called every frame, with walkToDoor deciding whether there is a walk to make; it starts out
  // false.
  story::Walk(walkToDoor, animChar, walkPoint, 2.0f);
}

// Nothing asks the player here; the row is never shown.
void GameManager::ButtonUIButtons1(int) {
  story::PlayClick();
  story::Hide(UIButtons1);
  story::Hide(talkingBubble1);
}

engine::Routine GameManager::StartSequence() {
  co_await story::WhileActive(tapToPlay);
  co_await Wait(0.5f);
  story::Show(talkingBubble1);
  co_await Wait(1.5f);
  StartCoroutine(StartGuestSequence());
}

// The puppy walks to the stop point it was given in the scene.
void GameManager::MakeDogFollow() {
  // Without a puppy the call yields null and she walks alone.
  if (kivo::DogBehaviour* dog = story::CallPuppy()) dog->walk = true;
}

engine::Routine GameManager::StartGuestSequence() {
  story::Trigger(animChar, "Happy");
  story::Trigger(animFace, "Happy");
  co_await Wait(0.5f);
  story::Hide(UIButtons1);
  story::Hide(talkingBubble1);
  walkToDoor = true;
  // The puppy sets off 0.3 s after her, and the confetti begins at 0.5 s, so both may still be
  // walking behind it.
  Invoke("MakeDogFollow", 0.3f);
  co_await Wait(0.5f);
  co_await story::Confetti(gameSettings, finishEffect, 1.0f);
  story::Show(continueButton);
  co_await Wait(1.2f);
  story::LoadNextLevel(gameSettings.get(), 1);
}

}  // namespace SortTheShelf
