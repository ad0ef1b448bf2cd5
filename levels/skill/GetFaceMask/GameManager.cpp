/*
 * Takes the player from spreading the mask to peeling it off. Update shows the paste under the
 * finger until DoneEvent sets pastingDone, swaps the still mask for the animated one and schedules
 * the first peel zone. PeelOffCollider turns a drag into one PeelOffNow call, whose counter picks
 * the next zone and, at three, starts the end sequence. RotationController reads pastingDone as
 * well, to bring its look target back to rest.
 */
#include "levels/skill/GetFaceMask/GameManager.h"

#include "kit/ColoringHelper.h"
#include "platform/engine/Log.h"
#include "platform/engine/Math.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"

namespace GetFaceMask {

namespace skill = kivo::skill;
using engine::Input;
using engine::Wait;

namespace {
// Peel swipes that take the mask off.
constexpr int kPeelSteps = 3;
}  // namespace

GameManager::GameManager() {
  // While this holds, the end sequence stops at the weekly page and does not reach the continue
  // button.
  isWeekEnd = true;
  Expose("IsColoringCompleted", &GameManager::IsColoringCompleted);
  Expose("ButtonDone", &GameManager::ButtonDone);
  Expose("DoneEvent", &GameManager::DoneEvent);
  Expose("LoadPeelOffContent", &GameManager::LoadPeelOffContent);
  Expose("LoadPeelOffCollider", &GameManager::LoadPeelOffCollider);
  Expose("PeelOffNow", &GameManager::PeelOffNow);
  Expose("StopAnimationMask", &GameManager::StopAnimationMask);
}

void GameManager::Bind(engine::Fields& f) {
  BindTemplate(f);
  f("swipeToApplyHelp", swipeToApplyHelp);
  f("peelMaskPaste", peelMaskPaste);
  f("peelOffStartDelay", peelOffStartDelay);
  f("helpSwipeToPeelOff", helpSwipeToPeelOff);
  f("animatedMask", animatedMask);
  f("unAnimatedMask", unAnimatedMask);
  f("peelOffSwipeCollider", peelOffSwipeCollider);
}

// The tools are whatever object the paste hangs under. Null when the paste is unset or has no
// parent, so callers test the result.
engine::GameObject* GameManager::Tools() const {
  if (!peelMaskPaste) return nullptr;
  engine::Transform* parent = peelMaskPaste->transform().parent();
  return parent ? &parent->gameObject() : nullptr;
}

engine::Animator* GameManager::MaskAnimator() const {
  return animatedMask ? animatedMask->GetComponent<engine::Animator>() : nullptr;
}

void GameManager::BeginPlay() {
  skill::Show(swipeToApplyHelp);
  if (engine::GameObject* tools = Tools()) tools->SetActive(true);
}

void GameManager::OnDestroy() {
  RecordSelfCareLeft();
}

void GameManager::OnApplicationQuit() {
  SelfCareQuitHook();
}

void GameManager::Update() {
  // Without this stop, a press during peeling would bring the paste back.
  if (pastingDone) return;
  if (Input::GetMouseButton(0)) {
    skill::Show(peelMaskPaste);
    skill::Hide(swipeToApplyHelp);
  } else {
    skill::Hide(peelMaskPaste);
  }
}

void GameManager::IsColoringCompleted() {
  // A coverage report that comes after the pasting must not show Done again or repeat the swap.
  if (pastingDone) return;
  if (gameSettings && gameSettings->disableDoneButton) {
    DoneEvent();
  } else {
    skill::Show(doneButton);
  }
}

void GameManager::ButtonDone() {
  skill::PlayClick();
  DoneEvent();
}

void GameManager::DoneEvent() {
  skill::Show(animatedMask);
  skill::Hide(unAnimatedMask);
  skill::Hide(doneButton);
  if (engine::GameObject* tools = Tools()) tools->SetActive(false);
  pastingDone = true;
  Invoke("LoadPeelOffContent", peelOffStartDelay);
}

void GameManager::LoadPeelOffContent() {
  if (auto* zone = skill::At(peelOffSwipeCollider, 0, "peelOffSwipeCollider")) skill::Show(*zone);
  skill::Show(helpSwipeToPeelOff);
}

void GameManager::LoadPeelOffCollider() {
  // The counter has already moved on when this runs. With three zones and an animator that starts
  // disabled, the first swipe shows zone 1, the second zone 2, and the third gives index 3, which
  // is past the end and shows nothing.
  if (peelOffCounter < 0 || static_cast<size_t>(peelOffCounter) >= peelOffSwipeCollider.size()) return;
  skill::Show(peelOffSwipeCollider[static_cast<size_t>(peelOffCounter)]);
}

// The first swipe starts the mask's clip where it was still, each later one peels a strip; the third
// ends the level.
void GameManager::PeelOffNow() {
  if (isFinished) return;
  ++peelOffCounter;
  engine::Animator* animator = MaskAnimator();
  if (!animator) return;
  // A fourth swipe can arrive during the second before isFinished is set; its count of 4 fails
  // this test, so the end sequence is not started twice.
  if (animator->enabled() && peelOffCounter <= kPeelSteps) {
    Invoke("LoadPeelOffCollider", 0.0f);
    animator->SetTrigger("In");
    if (peelOffCounter == kPeelSteps) StartCoroutine(StartEndSequence());
  } else if (!animator->enabled()) {
    skill::Hide(helpSwipeToPeelOff);
    animator->SetEnabled(true);
    skill::Show(animatedMask);
    skill::Hide(unAnimatedMask);
    Invoke("LoadPeelOffCollider", 0.0f);
  }
}

void GameManager::StopAnimationMask() {
  // Stops the clip by speed and leaves the animator enabled, because PeelOffNow takes a disabled
  // animator to mean the first swipe.
  if (engine::Animator* animator = MaskAnimator()) animator->SetSpeed(0.0f);
}

engine::Routine GameManager::StartEndSequence() {
  co_await Wait(1.0f);
  skill::Hide(animatedMask);
  isFinished = true;
  if (bar) bar->SetFillAmount(1.0f);
  co_await Confetti(1.5f);
  // The exits are tried in order: bonus page, weekly page, then the continue button with the next
  // level loading by itself 1.5 s later.
  if (OfferBonusPage()) co_return;
  if (isWeekEnd) {
    skill::Show(weeklyPage);
    co_return;
  }
  skill::Show(continueButton);
  co_await Wait(1.5f);
  LoadNextLevel(1);
}

void PeelOffCollider::OnMouseDrag() {
  if (!canDrag) return;
  // Disarms before the call, so a long drag peels once and the next strip needs a new press.
  canDrag = false;
  if (GameManager* gm = GameManager::instance.get()) gm->PeelOffNow();
}

void RotationController::Bind(engine::Fields& f) {
  f("rotationValLeft", rotationValLeft);
  f("rotationValRight", rotationValRight);
  f("dragPoint", dragPoint);
  f("middlePoint", middlePoint);
  f("lookAt", lookAt);
}

void RotationController::Update() {
  if (!dragPoint || !middlePoint || !lookAt) return;
  dist = middlePoint->transform().position().x - dragPoint->transform().position().x;
  const engine::Vec3 look = lookAt->transform().position();
  // Turns toward the look target at this object's own height, so it does not tilt up or down. The
  // target moves further down, so the turn follows a frame later.
  transform().LookAt(engine::Vec3(look.x, transform().position().y, look.z));
  engine::Vec3 target{0.0f};
  const GameManager* gm = GameManager::instance.get();
  if (gm && gm->pastingDone) {
    // Between -0.07 and 0.025 the target also stays at zero, a dead band that keeps small moves
    // near the middle from turning the head. A drag point 0.1 to the greater x side gives -0.1 and
    // picks rotationValRight.
    target = engine::Vec3(0.0f);
  } else if (dist > 0.025f) {
    target = engine::Vec3(0.0f, rotationValLeft, 0.0f);
  } else if (dist <= -0.07f) {
    target = engine::Vec3(0.0f, rotationValRight, 0.0f);
  }
  engine::Transform& t = lookAt->transform();
  // Covers a share of the remaining way: at 0.02 s a frame that is 2.4 percent, so the turn slows
  // as it nears its goal.
  t.SetLocalPosition(engine::math::Lerp(t.localPosition(), target, engine::Time::deltaTime() * 1.2f));
}

AnimationEvent::AnimationEvent() {
  Expose("AnimationSpeedToZero", &AnimationEvent::AnimationSpeedToZero);
}

void AnimationEvent::AnimationSpeedToZero() {
  if (auto* animator = gameObject().GetComponent<engine::Animator>()) animator->SetSpeed(0.0f);
}

}  // namespace GetFaceMask
