/*
 * Pours the milk and then heats it, mostly through flags that the two Update methods read each
 * frame. OnMilkClick schedules StartPouring, which sets milkPouring; Pour grows the stream and
 * then the milk, and EndPouring starts HeaterSequence, which sets startIt on the needle.
 * HeaterSign then moves with the held press and reports a good release to GreenReached, which
 * takes the win and runs EndSequence.
 */
#include "levels/skill/PrepareMilk/GameManager.h"

#include <cmath>

#include "levels/skill/Common/SkillTemplate.h"
#include "platform/engine/Log.h"

namespace PrepareMilk {

namespace skill = kivo::skill;
using engine::Wait;

namespace {
// Per frame, not per second.
constexpr float kStreamGrow = 3.0f;
constexpr float kStreamShrink = 2.0f;
constexpr float kFullStream = 100.0f;
constexpr float kMilkGrow = 1.0f;
constexpr float kFullMilk = 50.0f;
constexpr float kNeedleTop = 80.0f;
constexpr float kNeedleRest = 2.0f;
constexpr float kNeedleStep = 1.0f;
}  // namespace

GameManager::GameManager() {
  Expose("OnMilkClick", &GameManager::OnMilkClick);
  Expose("StartPouring", &GameManager::StartPouring);
  Expose("GreenReached", &GameManager::GreenReached);
}

void GameManager::Bind(engine::Fields& f) {
  BindTemplate(f);
  f("forceLoadTapToPlay", forceShowTapToPlay);
  f("help1", help1);
  f("help2", help2);
  f("milkPackCollider", milkPackCollider);
  f("milkPack", milkPack);
  f("milkR", milkR);
  f("milkBottle", milkBottle);
  f("heaterSign", heaterSign);
  f("animHeaterBlendShape", animHeaterBlendShape);
  f("bottleCap", bottleCap);
  f("milk", milk);
}

void GameManager::BeginPlay() {
  skill::Show(help1);
}

engine::Routine GameManager::StartSequence() {
  co_await skill::WhileActive(tapToPlay);
  if (milkPackCollider) milkPackCollider->SetEnabled(true);
  skill::Show(help1);
}

void GameManager::OnMilkClick() {
  skill::Hide(help1);
  skill::SetBool(milkPack, "In", true);
  Invoke("StartPouring", 1.0f);
}

void GameManager::StartPouring() {
  // A press while the milk was still running would otherwise pour again and warm the bottle twice.
  if (_poured) return;
  if (milkR) milkR->gameObject().SetActive(true);
  milkPouring = true;
}

void GameManager::Update() {
  if (!milkR) return;
  const float stream = milkR->GetBlendShapeWeight(0);
  if (milkPouring) {
    Pour();
  } else if (stream > 0.0f) {
    milkR->SetBlendShapeWeight(0, stream - kStreamShrink);
    // The weight is read back after the write, so the stream is hidden in the frame it runs out: a
    // weight of 2 is set to 0 and the object goes off at once.
    if (milkR->GetBlendShapeWeight(0) <= 0.0f) milkR->gameObject().SetActive(false);
  }
}

void GameManager::Pour() {
  const float stream = milkR->GetBlendShapeWeight(0);
  // The milk waits until the stream is full. The test comes before the step, so the weight can be
  // set past the limit: from 99 it is set to 102.
  if (stream < kFullStream) {
    milkR->SetBlendShapeWeight(0, stream + kStreamGrow);
    return;
  }
  // With no milk object there is nothing to fill. Ending here still clears milkPouring and starts
  // the heater, which would otherwise never get its turn.
  if (!milk) {
    EndPouring();
    return;
  }
  skill::Show(milk);
  engine::Vec3 scale = milk->transform().localScale();
  if (scale.y < kFullMilk) {
    scale.y += kMilkGrow;
    milk->transform().SetLocalScale(scale);
  }
  // Tests the scale just raised, so a height of 49 becomes 50 and ends the pour in the same frame.
  // A milk object already at 50 or more ends it without growing.
  if (scale.y >= kFullMilk) EndPouring();
}

void GameManager::EndPouring() {
  milkPouring = false;
  _poured = true;
  skill::SetBool(milkPack, "In", false);
  if (milkPackCollider) milkPackCollider->SetEnabled(false);
  StartCoroutine(HeaterSequence());
}

engine::Routine GameManager::HeaterSequence() {
  co_await Wait(1.0f);
  skill::SetBool(milkBottle, "In", true);
  co_await Wait(1.0f);
  skill::Show(help2);
  skill::SetBool(animHeaterBlendShape, "In", true);
  if (heaterSign) heaterSign->startIt = true;
}

void GameManager::GreenReached() {
  if (!TakeWin()) return;
  skill::SetBool(animHeaterBlendShape, "In", false);
  skill::SetBool(milkBottle, "In", false);
  StartCoroutine(EndSequence());
}

engine::Routine GameManager::EndSequence() {
  co_await Wait(1.0f);
  if (bottleCap) bottleCap->SetEnabled(true);
  co_await Wait(1.5f);
  co_await Confetti(1.75f);
  co_await ContinueThenAdvance(1.5f);
}

void MilkPack::OnMouseDown() {
  if (GameManager* gm = GameManager::instance.get()) gm->OnMilkClick();
}

void HeaterSign::Bind(engine::Fields& f) {
  f("startIt", startIt);
  f("isReverse", isReverse);
  f("checkOnce", checkOnce);
}

void HeaterSign::Start() {
  // fmod keeps the sign of its input, so a negative angle is lifted by a full turn: -30 becomes
  // 330.
  const float z = std::fmod(transform().localEulerAngles().z, 360.0f);
  // The rotation reads back a hair off the scene's whole degrees.
  _angle = std::round((z < 0.0f ? z + 360.0f : z) * 1000.0f) / 1000.0f;
}

void HeaterSign::Update() {
  if (!startIt) return;
  GameManager* gm = GameManager::instance.get();
  if (engine::Input::GetMouseButton(0)) {
    if (gm) skill::Hide(gm->help2);
    checkOnce = true;
    // The direction changes only at the ends and is kept in between. Falling from 2 the needle
    // steps to 1, and the next held frame turns it upward again.
    if (_angle >= kNeedleTop) {
      isReverse = true;
    } else if (_angle < kNeedleRest) {
      isReverse = false;
    }
    _angle += isReverse ? -kNeedleStep : kNeedleStep;
  } else {
    // checkOnce marks a hold that has just ended, so the zone is tested once per release. Let go
    // at 70, the needle later sinks through 67 without winning.
    if (checkOnce) {
      if (_angle > kGreenFrom && _angle < kGreenTo) {
        engine::Log::Info("Completed");
        startIt = false;
        if (gm) gm->GreenReached();
        // Leaving here, with startIt off, keeps the needle standing where it was let go.
        return;
      }
      checkOnce = false;
    }
    if (_angle > kNeedleRest) _angle -= kNeedleStep;
  }
  transform().SetLocalEulerAngles({0.0f, 0.0f, _angle});
}

}  // namespace PrepareMilk
