/*
 * Closes the baby's eyes by strokes while the joystick tilts the crib. Once the tap-to-play object
 * is inactive, Update tests each frame for sleep, copies the eye weight to the bar, then runs
 * Stroke and Rock. Stroke raises the weight and stamps lastTimeEyeClosed, from which the quiet
 * time before CompletionSequence is measured.
 */
#include "levels/skill/PutBabyToSleep/GameManager.h"

#include "levels/skill/Common/SkillTemplate.h"
#include "platform/engine/Math.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"

namespace PutBabyToSleep {

namespace skill = kivo::skill;
using engine::Time;
using engine::Wait;

namespace {
constexpr float kEyesClosed = 100.0f;
// Per counted frame of stroking.
constexpr float kEyeStep = 1.5f;
// Per frame, the crib easing back upright once the joystick rests.
constexpr float kEaseBack = 0.03f;
}  // namespace

void GameManager::Bind(engine::Fields& f) {
  BindTemplate(f);
  f("help", help);
  f("helpText", helpText);
  f("controls", controls);
  f("crip", crip);
  f("rotationVal", rotationVal);
  f("virtualJoysticlk", virtualJoysticlk);
  f("babyEyeBlendShape", babyEyeBlendShape);
  f("swipeRange", swipeRange);
}

engine::Routine GameManager::StartSequence() {
  co_await skill::WhileActive(tapToPlay);
  skill::Show(help);
  skill::Show(helpText);
  skill::Show(controls);
}

float GameManager::Eyes() const {
  // Without a mesh this reads 0, so the sleep test can't pass.
  return babyEyeBlendShape ? babyEyeBlendShape->GetBlendShapeWeight(0) : 0.0f;
}

void GameManager::Update() {
  if (tapToPlay && tapToPlay->activeSelf()) return;
  // No stroke counts at full weight, so the stamp stands still from then on: a last stroke at 20
  // seconds brings sleep at 23.
  if (Time::time() >= lastTimeEyeClosed + kQuietSeconds && !isBabySlept && Eyes() >= kEyesClosed) {
    isBabySlept = true;
    if (!ConfettiOff()) {
      skill::PlayClip(kivo::eClipName::confitee);
      skill::Show(finishEffect);
    }
    if (TakeWin()) StartCoroutine(CompletionSequence());
  }
  if (bar) bar->SetFillAmount(Eyes() / kEyesClosed);
  Stroke();
  Rock();
}

// Gentle strokes only: a still finger or a fast swipe does nothing, and none counts once the eyes are shut.
void GameManager::Stroke() {
  if (isBabySlept || !engine::Input::GetMouseButton(0) || !babyEyeBlendShape) return;
  const float dx = engine::Input::GetAxis("Mouse X");
  // Both limits are excluded: with swipeRange at 0.25, a move of 0.2 counts but 0.25 and -0.3
  // don't.
  if (dx == 0.0f || dx <= -swipeRange || dx >= swipeRange || Eyes() >= kEyesClosed) return;
  skill::Hide(help);
  skill::Hide(helpText);
  lastTimeEyeClosed = Time::time();
  // The limit is tested before the step, so from 99 the weight is set to 100.5.
  babyEyeBlendShape->SetBlendShapeWeight(0, Eyes() + kEyeStep);
}

void GameManager::Rock() {
  if (!crip) return;
  const float h = virtualJoysticlk ? virtualJoysticlk->HorizontalValue() : 0.0f;
  if (h != 0.0f) {
    clamSpeed = h;
  } else {
    // clamSpeed still holds the last joystick value, so the crib returns gradually: from 0.3 it
    // takes about ten frames.
    clamSpeed = engine::math::MoveTowards(clamSpeed, 0.0f, kEaseBack);
  }
  const engine::Vec3 angles = crip->localEulerAngles();
  crip->SetLocalEulerAngles({angles.x, angles.y, clamSpeed * rotationVal});
}

engine::Routine GameManager::CompletionSequence() {
  co_await Wait(1.5f);
  co_await ContinueThenAdvance(1.5f);
}

}  // namespace PutBabyToSleep
