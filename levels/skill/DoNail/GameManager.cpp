/*
 * Runs a nail painting level from the choice of a polish to the win. A chosen bottle sends its
 * brush flying to the first point, and the brush's arrival raises the nail index and turns the
 * controls on. While the finger is held, Update moves a steering target and the brush chases it,
 * until a coverage report finds the bar full enough for the current nail. The brush then flies to
 * the next point, or the level is won and finishes through DoneEvent. Arrival has to come before
 * steering, since it sets the start position that the limits are measured from.
 */
#include "levels/skill/DoNail/GameManager.h"

#include <algorithm>

#include "levels/skill/DoNail/NailPolishBottle.h"
#include "platform/engine/Application.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/input/Input.h"

namespace DoNail {

namespace skill = kivo::skill;
using engine::Input;
using engine::Wait;

namespace {
constexpr float kPressed = 100.0f;
constexpr float kLifted = 0.0f;
// Finger motion below this many pixels a frame does not steer.
constexpr float kLeastTouchMotion = 0.1f;
}  // namespace

GameManager::GameManager() {
  Expose("EachHitColoring", &GameManager::EachHitColoring);
  Expose("IsColoringCompleted", &GameManager::IsColoringCompleted);
  Expose("ButtonDone", &GameManager::ButtonDone);
  Expose("DoneEvent", &GameManager::DoneEvent);
  Expose("BrushReached", &GameManager::BrushReached);
}

void GameManager::Bind(engine::Fields& f) {
  BindTemplate(f);
  f("talkingBubble1", talkingBubble1);
  f("helper", helper);
  f("nailsPoint", nailsPoint);
  f("paintsScripts", paintsScripts);
  f("fillValuesForNail", fillValuesForNail);
  f("fillValuesForNailActual", fillValuesForNailActual);
  f("dummyNail", dummyNail);
  f("nail", nail);
  f("animChar", animChar);
  f("moveTo", moveTo);
  f("boundaryX", boundaryX);
  f("boundaryY", boundaryY);
  f("brushDownValue", brushDownValue);
  f("sensitivityX", sensitivityX);
  f("sensitivityY", sensitivityY);
  f("mobileConst", mobileConst);
  f("forwardSpeed", forwardSpeed);
  f("joystics", joystics);
  f("controlCanvas", controlCanvas);
}

engine::Routine GameManager::StartSequence() {
  // The bubble must come up last, because a bottle ignores taps until the bubble is active.
  co_await skill::WhileActive(tapToPlay);
  co_await Wait(0.34f);
  skill::Show(talkingBubble1);
}

void GameManager::OnDestroy() {
  RecordSelfCareLeft();
}

void GameManager::OnApplicationQuit() {
  SelfCareQuitHook();
}

void GameManager::NailPolishChoose(NailPolishBottle* bottle) {
  if (!bottle) return;
  if (animChar) animChar->SetEnabled(true);
  nailPolish = bottle;
  // This only starts the flight. The controls stay as they are until the brush calls BrushReached
  // on arrival, and an empty point list means no flight at all.
  if (bottle->brush && !nailsPoint.empty()) bottle->brush->MoveTo(nailsPoint.front().get());
}

void GameManager::BrushReached() {
  // The index starts at -1, so the first arrival makes it 0. It moves on here and not when a nail
  // is finished, so during a flight it still names the nail just left.
  ++currentNailId;
  const auto* point = skill::At(nailsPoint, currentNailId, "nailsPoint");
  if (point && *point) nailPolishStartPos = (*point)->transform().position();
  if (moveTo) moveTo->transform().SetPosition(nailPolishStartPos);
  if (controlCanvas) controlCanvas->SetEnabled(true);
  if (joystics) joystics->SetEnabled(true);
}

void GameManager::Update() {
  // NextNail disables the canvas for the flight, which makes this check stop all steering until
  // BrushReached enables it again.
  if (!controlCanvas || !controlCanvas->enabled() || !nailPolish || !nailPolish->brush) return;
  NailBrush& brush = *nailPolish->brush;
  // Starting the target at the brush keeps a new press from pulling the brush towards a spot left
  // over from earlier steering.
  if (Input::GetMouseButtonDown(0) && moveTo) moveTo->transform().SetPosition(brush.transform().position());
  if (Input::GetMouseButton(0)) {
    Steer();
  } else if (Input::GetMouseButtonUp(0)) {
    if (currentBlendShap == kPressed) {
      currentBlendShap = kLifted;
      brush.SetBlendShapTo(kLifted);
    }
    skill::Hide(brush.main);
    if (moveTo) moveTo->transform().SetPosition(brush.transform().position());
  }
}

// Still or downward finger: the brush presses and lowers; upward: it lifts.
void GameManager::PressShape(float motionY) {
  NailBrush& brush = *nailPolish->brush;
  // currentBlendShap is only ever set to the two constants, so comparing floats exactly works
  // here. The comparison also means the brush is told about a change once, not on every frame of a
  // held finger.
  if (motionY <= 0.0f && currentBlendShap != kPressed) {
    currentBlendShap = kPressed;
    brush.SetBlendShapTo(kPressed);
  } else if (motionY > 0.0f && currentBlendShap == kPressed) {
    currentBlendShap = kLifted;
    brush.SetBlendShapTo(kLifted);
  }
}

void GameManager::Steer() {
  NailBrush& brush = *nailPolish->brush;
  skill::Show(brush.main);
  HeavyPulse();
  const float motionY = Input::GetAxisRaw("Mouse Y");
  PressShape(motionY);
  if (!moveTo) return;
  const engine::Vec3 target = moveTo->transform().position();
  // Only the x and z of the target are used. Height comes from the nail's start position, so with
  // a start y of 1.0 and a brushDownValue of -0.02 a still finger aims at 0.98 and an upward one
  // at 1.0.
  const float restY = nailPolishStartPos.y + (motionY <= 0.0f ? brushDownValue : 0.0f);
  engine::Transform& body = brush.transform();
  body.SetPosition(engine::math::MoveTowards(body.position(), {target.x, restY, target.z},
                                             forwardSpeed * engine::Time::unscaledDeltaTime()));
  // The target moves after the brush has stepped, so the brush heads for the previous frame's
  // target and trails the finger at no more than forwardSpeed units a second.
  currentPos = SteeredTarget();
  moveTo->transform().SetPosition(currentPos);
}

// The steering target moved by the fingers' motion, kept inside the limits around the nail.
engine::Vec3 GameManager::SteeredTarget() const {
  const engine::Transform& body = nailPolish->brush->transform();
  const float gain = engine::Application::isEditor() ? 1.0f : mobileConst;
  const float dt = engine::Time::unscaledDeltaTime();
  engine::Vec3 p = moveTo->transform().position();
  for (const engine::Touch& touch : Input::touches()) {
    // Vertical motion pushes along the brush's own forward axis and horizontal motion along its
    // right. With a frame of 0.02 s, 10 pixels, a sensitivity of 12 and a gain of 1, the push is
    // 0.02 * 10 * 12 = 2.4 units before the limits apply.
    if (std::abs(touch.deltaPosition.y) > kLeastTouchMotion)
      p += body.forward() * (dt * touch.deltaPosition.y * sensitivityY * gain);
    if (std::abs(touch.deltaPosition.x) > kLeastTouchMotion)
      p += body.right() * (dt * touch.deltaPosition.x * sensitivityX * gain);
  }
  // The two parts of a boundary are distances to the low and the high side, not coordinates: a
  // start x of 2.0 with {0.1, 0.1} allows 1.9 to 2.1. Their sum must not be negative, because
  // std::clamp needs its low bound to be no greater than its high one.
  p.x = std::clamp(p.x, nailPolishStartPos.x - boundaryX.x, nailPolishStartPos.x + boundaryX.y);
  p.z = std::clamp(p.z, nailPolishStartPos.z - boundaryY.x, nailPolishStartPos.z + boundaryY.y);
  return p;
}

void GameManager::EachHitColoring() {
  // Coverage that arrives while the brush is flying is ignored. The index has not moved on yet, so
  // a late hit would otherwise finish the same nail a second time.
  if (currentNailId < 0 || !nailPolish || !nailPolish->brush || nailPolish->brush->moveTo || !bar) return;
  const float* target = skill::At(fillValuesForNail, currentNailId, "fillValuesForNail");
  if (!target || bar->fillAmount() < *target) return;
  // With three points, nails 0 and 1 lead to NextNail and nail 2 to the win. The cast relies on
  // the check above having turned away a negative index.
  if (static_cast<size_t>(currentNailId) + 1 < nailsPoint.size()) {
    NextNail();
  } else if (TakeWin()) {
    LastNail();
  }
}

void GameManager::ShowDummy(int nailId) {
  const auto* dummy = skill::At(dummyNail, nailId, "dummyNail");
  if (!dummy || !*dummy) return;
  (*dummy)->material()->SetColor("_Color", nailPolish->color);
  (*dummy)->gameObject().SetActive(true);
}

void GameManager::NextNail() {
  const int next = currentNailId + 1;
  NailBrush& brush = *nailPolish->brush;
  ShowDummy(currentNailId);
  skill::Hide(brush.main);
  controlCanvas->SetEnabled(false);
  brush.MoveTo(nailsPoint[static_cast<size_t>(next)].get());
  // Only the next nail's paint script stays enabled, so strokes cannot land on a finished nail or
  // on one still to come.
  for (size_t i = 0; i < paintsScripts.size(); ++i)
    if (paintsScripts[i]) paintsScripts[i]->SetEnabled(static_cast<int>(i) == next);
  gameObject().SendMessage("ResetToZeroVal");
  if (animChar) animChar->SetInteger("Id", next);
}

void GameManager::LastNail() {
  StartCoroutine(AddFewMore());
  ShowDummy(currentNailId);
  if (!ConfettiOff()) {
    skill::Show(finishEffect);
    skill::PlayClip(kivo::eClipName::confitee);
  }
  // The finish is reached either by this delayed call or by the button, and both end in DoneEvent.
  // The string must match the method's exposed name.
  if (gameSettings && gameSettings->disableDoneButton) {
    Invoke("DoneEvent", 1.0f);
  } else {
    skill::Show(doneButton);
  }
  if (nail) nail->material()->SetColor("_Color", nailPolish->color);
}

// Tops the bar up to the last nail's final value, a row at a time.
engine::Routine GameManager::AddFewMore() {
  // The empty check protects back(), which has no meaning on an empty vector.
  if (!helper || !bar || fillValuesForNailActual.empty()) co_return;
  const float target = fillValuesForNailActual.back();
  while (bar->fillAmount() < target) {
    co_await Wait(0.01f);
    helper->xval->push_back(0);
    helper->UpdateBar();
  }
}

void GameManager::ButtonDone() {
  skill::PlayClick();
  DoneEvent();
}

void GameManager::DoneEvent() {
  skill::Trigger(animChar, "FocusOut");
  if (nailPolish && nailPolish->brush) nailPolish->brush->gameObject().SetActive(false);
  skill::Hide(doneButton);
  StartCoroutine(EndSequence());
}

engine::Routine GameManager::EndSequence() {
  co_await Wait(0.25f);
  // When the bonus page is offered the coroutine ends here, so the level does not advance
  // underneath it.
  if (OfferBonusPage()) co_return;
  co_await ContinueThenAdvance(1.5f);
}

}  // namespace DoNail
