/*
 * Puts out a row of fires one by one and wins the level when enough are out.
 * ExtinguishFireCollider works on the fire at count; Burn adds up its time, switches it off and
 * has GameManager count again. GameManager also plays the intro, fades the ambient colour and runs
 * the spray, which startEffect holds back until the intro is over.
 */
#include "levels/skill/ExtinguishFire/GameManager.h"

#include <algorithm>

#include "flow/SoundManager.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"
#include "platform/render/RenderSettings.h"

namespace ExtinguishFire {

namespace skill = kivo::skill;
using engine::Wait;
using kivo::SoundManager;

namespace {
constexpr float kPulseInterval = 0.25f;
constexpr float kAmbientFade = 2.0f;
}  // namespace

// --- FireController ---

void FireController::Bind(engine::Fields& f) {
  f("maxTime", maxTime);
  f("currentTime", currentTime);
}

void FireController::Burn() {
  currentTime += engine::Time::deltaTime();
  // With a maxTime of 2 and frames of 0.5 seconds, the fourth call puts the fire out.
  if (currentTime < maxTime) return;
  // Must come before CheckForFires, which counts the fires that are switched off.
  gameObject().SetActive(false);
  if (GameManager::instance) GameManager::instance->CheckForFires();
}

// --- ExtinguishFireCollider ---

void ExtinguishFireCollider::Bind(engine::Fields& f) {
  f("fireController", fireController);
  f("count", count);
}

// Doesn't look at the finger: the current fire loses time in each frame in which this component is
// updated.
void ExtinguishFireCollider::Update() {
  if (count < 0 || static_cast<size_t>(count) >= fireController.size()) return;
  FireController* fire = fireController[static_cast<size_t>(count)].get();
  if (fire && fire->gameObject().activeSelf()) {
    fire->Burn();
  } else {
    // Moves on by one slot per frame, past empty entries and fires already out. After the last
    // slot, the range check above ends the work.
    ++count;
  }
}

// --- GameManager ---

GameManager::GameManager() {
  delayBwtViberation = kPulseInterval;
  Expose("CheckForFires", &GameManager::CheckForFires);
}

void GameManager::Bind(engine::Fields& f) {
  BindTemplate(f);
  f("helpText", helpText);
  f("animChar", animChar);
  f("animFace", animFace);
  f("animCam", animCam);
  f("equatorColor", equatorColor);
  f("effect", effect);
  f("useViberation", useViberation);
  f("fireExtinguise", fireExtinguise);
  f("maxFire", maxFire);
  f("fires", fires);
}

engine::Routine GameManager::StartSequence() {
  co_await skill::WhileActive(tapToPlay);
  skill::Trigger(animChar, "Suprise1");
  skill::Trigger(animFace, "Surprise");
  co_await Wait(0.5f);
  co_await Wait(2.0f);
  skill::SetBool(animCam, "In", true);
  co_await Wait(0.8f);
  changeColor = true;
  co_await Wait(1.0f);
  startEffect = true;
  skill::Show(helpText);
  skill::Show(fireExtinguise);
  // The drag manager has to start disabled for dragging to wait until the extinguisher is shown.
  if (auto* drag = gameObject().GetComponent<DragManager>()) drag->SetEnabled(true);
}

void GameManager::Update() {
  if (changeColor) {
    // Starts from the current colour each time, so it covers a share of what is left: at 0.02
    // seconds a frame, 4 percent. The change is quick at first and then slows.
    engine::RenderSettings::SetAmbientEquatorColor(engine::Color::Lerp(
        engine::RenderSettings::ambientEquatorColor(), equatorColor, kAmbientFade * engine::Time::deltaTime()));
  }
  Spray(engine::Input::GetMouseButton(0) && startEffect);
}

void GameManager::Spray(bool on) {
  // Read before the effect is shown or hidden below, so that the loop sound starts and stops on a
  // change and not in every frame of a held finger.
  const bool spraying = effect && effect->activeSelf();
  if (on) {
    if (useViberation) HeavyPulse();
    skill::Hide(helpText);
    if (!spraying && SoundManager::instance) SoundManager::instance->PlayFireExtinguish();
    skill::Show(effect);
  } else {
    if (spraying && SoundManager::instance) SoundManager::instance->StopLoopClip(kivo::eClipName::fireExtinguish);
    skill::Hide(effect);
  }
}

void GameManager::CheckForFires() {
  // Counts afresh on each call, so calling it twice adds nothing. Fires that are inactive from the
  // start count as out.
  const auto out =
      std::count_if(fires.begin(), fires.end(), [](const auto& fire) { return fire && !fire->activeSelf(); });
  const int n = static_cast<int>(out);
  // Two fires out with a maxFire of 4 give half a bar. maxFire may be lower than the number of
  // fires, and the level then ends with some still burning.
  if (bar && maxFire > 0) bar->SetFillAmount(static_cast<float>(n) / static_cast<float>(maxFire));
  if (n >= maxFire) StartCoroutine(EndSequence());
}

engine::Routine GameManager::EndSequence() {
  // A fire put out after the goal is met starts this routine again; TakeWin lets only the first
  // run through.
  if (!TakeWin()) co_return;
  co_await Wait(1.0f);
  co_await Confetti(1.5f);
  co_await ContinueThenAdvance(1.5f);
}

}  // namespace ExtinguishFire
