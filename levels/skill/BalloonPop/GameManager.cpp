/*
 * Runs a one-press timing round: each frame moves a swing value to and fro and turns the needle by
 * it, until a press latches isFinish and the reading is judged. A reading inside the window starts
 * the pop coroutine, which ends by handing on to the next level; a miss shows the fail page and
 * brings up the continue button after a delay. Nothing here clears isFinish, so a round takes a
 * single press.
 */
#include "levels/skill/BalloonPop/GameManager.h"

#include <cmath>
#include <string>

#include "levels/skill/Common/SkillTemplate.h"
#include "platform/engine/Log.h"
#include "platform/input/Input.h"
#include "platform/services/haptics/Haptics.h"

namespace BalloonPop {

namespace skill = kivo::skill;
using engine::Wait;
using kivo::eClipName;

namespace {
constexpr float kSwingEnd = 180.0f;
}  // namespace

GameManager::GameManager() {
  Expose("LoadContinueButton", &GameManager::LoadContinueButton);
}

void GameManager::Bind(engine::Fields& f) {
  BindTemplate(f);
  f("needle", needle);
  f("needleSpeed", needleSpeed);
  f("balloon", balloon);
  f("continueBtn", continueBtn);
  f("textContinue", textContinue);
}

void GameManager::Update() {
  if ((tapToPlay && tapToPlay->activeSelf()) || isFinish) return;
  Swing();
  // Comes after Swing, so the reading judged is the angle set in this same frame.
  if (engine::Input::GetMouseButtonDown(0)) Judge();
}

// Per frame, not per second: a faster device swings the needle faster.
void GameManager::Swing() {
  if (!reverse) {
    currentVal += needleSpeed;
    // The value can pass the end by less than one step: at a speed of 7 it climbs to 182 before it
    // turns back.
    if (currentVal >= kSwingEnd) reverse = true;
  } else {
    currentVal -= needleSpeed;
    if (currentVal <= 0.0f) reverse = false;
  }
  if (needle) needle->SetLocalEulerAngles({0.0f, 0.0f, -currentVal});
}

// A swing of 90 reads 270, inside the window; a swing of 0 gives 360, which the outer fmod folds
// to 0.
float GameManager::NeedleReading() const {
  // From the swing value itself: an angle read back from the rotation can land a hair off the window's edges.
  const float reading = std::fmod(360.0f - std::fmod(currentVal, 360.0f), 360.0f);
  return reading < 0.0f ? reading + 360.0f : reading;
}

void GameManager::Judge() {
  isFinish = true;
  const float reading = NeedleReading();
  engine::Log::Info("Needle stopped at " + std::to_string(reading));
  if (reading >= kWindowFrom && reading <= kWindowTo) {
    if (TakeWin()) StartCoroutine(PopSequence());
    return;
  }
  skill::Show(failedPage);
  Invoke("LoadContinueButton", continueAfterFailed);
}

engine::Routine GameManager::PopSequence() {
  skill::PlayClip(eClipName::confitee);
  skill::Show(finishEffect);
  skill::Hide(balloon);
  engine::Haptics::HeavyImpact();
  co_await Wait(3.0f);
  co_await ContinueThenAdvance(2.0f);
}

void GameManager::LoadContinueButton() {
  skill::Show(continueButton);
  if (continueBtn) continueBtn->SetEnabled(true);
  if (textContinue) textContinue->SetEnabled(true);
}

}  // namespace BalloonPop
