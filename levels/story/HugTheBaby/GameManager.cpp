/*
 * Moves the nurse between points while the camera and the mother react. The routines choose a
 * point through NurseTo, Update does the walking, and a routine that needs her in place waits for
 * `walkDoctor` to drop. Both answers finish in HugSequence, the towel branch after its detour.
 */
#include "levels/story/HugTheBaby/GameManager.h"

#include "levels/story/Common/StoryTemplate.h"

namespace HugTheBaby {

namespace story = kivo::story;
using engine::Wait;

GameManager::GameManager() {
  Expose("ButtonUIButtons1", &GameManager::ButtonUIButtons1);
}

void GameManager::Bind(engine::Fields& f) {
  BindTemplate(f);
  f("finishEffect", finishEffect);
  f("continueButton", continueButton);
  f("animFemal", animFemal);
  f("animMale", animMale);
  f("animDoctor", animDoctor);
  f("animCam", animCam);
  f("UIButtons1", UIButtons1);
  f("walkPointIn", walkPointIn);
  f("walkPointOut", walkPointOut);
  f("walkPointHug", walkPointHug);
  f("walkPoint", walkPoint);
  f("walkDoctor", walkDoctor);
  f("towel", towel);
}

void GameManager::Update() {
  story::Walk(walkDoctor, animDoctor, walkPoint, 2.0f, true);
}

void GameManager::NurseTo(const engine::Ref<engine::GameObject>& point) {
  // Update passes the current point on in each frame, so a call made while she is still walking
  // sends her to the new point.
  walkPoint = point;
  walkDoctor = true;
}

engine::Routine GameManager::StartSequence() {
  co_await story::WhileActive(tapToPlay);
  NurseTo(walkPointIn);
  co_await Wait(0.15f);
  story::Trigger(animCam, "Nurse");
  // The walk lowers the flag on arrival; the answers follow a second later, once she stands at the
  // bed.
  co_await story::WhileSet(walkDoctor);
  co_await Wait(1.0f);
  story::Show(UIButtons1);
}

void GameManager::ButtonUIButtons1(int val) {
  story::Hide(UIButtons1);
  if (val == 1) {
    StartCoroutine(HugSequence());
  } else if (val == 2) {
    StartCoroutine(TowelSequence());
  }
}

// The ending runs once per visit.
engine::Routine GameManager::HugSequence() {
  NurseTo(walkPointHug);
  story::Trigger(animCam, "Hug");
  // The hug starts a quarter of a second after she sets off, without waiting for her to arrive.
  co_await Wait(0.25f);
  story::Trigger(animFemal, "Hug");
  co_await Wait(1.0f);
  // Tested after the hug, so a second run would still play the clips but add no confetti and no
  // second level load.
  if (isFinished) co_return;
  isFinished = true;
  co_await story::Confetti(gameSettings, finishEffect, 0.5f);
  story::Show(continueButton);
  co_await Wait(1.2f);
  story::LoadNextLevel(gameSettings.get(), 1);
}

engine::Routine GameManager::TowelSequence() {
  story::Trigger(animFemal, "Ew");
  co_await Wait(1.0f);
  NurseTo(walkPointOut);
  co_await story::WhileSet(walkDoctor);
  co_await Wait(1.0f);
  // Shown while she is at the outer point, so the towel is already there when she walks back.
  story::Show(towel);
  NurseTo(walkPointHug);
  co_await story::WhileSet(walkDoctor);
  co_await Wait(1.5f);
  // She already stands at the hug point, so this run goes straight on to the camera, the hug and
  // the shared ending.
  co_await HugSequence();
}

}  // namespace HugTheBaby
