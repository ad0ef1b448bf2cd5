/*
 * Supplies the steps that story controllers put together: deciding on resume or overlay,
 * null-tolerant helpers for scene objects, confetti, and movement one frame at a time. Walks join
 * two sides through a bool owned by the controller: its frame update passes the flag to `Walk`,
 * which clears it on arrival, while a routine polls the same flag with `WhileSet`. `StaticData`
 * holds what has to last across scenes: whether the run has started, the scene to resume and the
 * wall colour.
 */
#include "levels/story/Common/StoryTemplate.h"

#include <string>

#include "flow/FlowScenes.h"
#include "flow/SoundManager.h"
#include "flow/StaticData.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Math.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"

namespace kivo::story {

namespace {
std::string LoadedScene() {
  return engine::SceneManager::GetActiveScene().name();
}
}  // namespace

// For example, on the first scene of a run with resuming on, a saved name equal to the loaded
// scene gives the overlay and a different one gives a load. With resuming off, only the forced
// form gets past the first test, and it goes straight to the overlay.
ResumeCheck CheckForLastScene(const GameSettings* settings, engine::GameObject* tapToPlay, bool forceOverlay) {
  const bool resumeOn = settings && settings->loadFromLastScene;
  if (!forceOverlay && (StaticData::isStarted || !resumeOn)) return ResumeCheck::Nothing;
  if (!StaticData::isStarted && resumeOn) {
    const std::string saved = StaticData::GetLastScene();
    if (saved != LoadedScene()) {
      // A saved name is outside input: one that names no built-in scene restarts at level 1.
      FlowScenes::Load(saved, settings);
      // `isStarted` stays false on this path, so a story scene loaded next makes the check for
      // itself and can still show its overlay.
      return ResumeCheck::Resuming;
    }
  }
  StaticData::isStarted = true;
  if (tapToPlay) tapToPlay->SetActive(true);
  return ResumeCheck::Overlay;
}

void StoreSceneToResume() {
  StaticData::SetLastScene(LoadedScene());
}

void TapToPlay(engine::GameObject* tapToPlay) {
  PlayClick();
  if (tapToPlay) tapToPlay->SetActive(false);
}

// The handle is taken by value because a routine keeps its own copy of such parameters across
// waits; a reference could outlive the caller's object.
engine::Routine WhileActive(engine::Ref<engine::GameObject> object) {
  while (object && object->activeSelf()) co_await engine::Wait(0.01f);
}

void Show(const engine::Ref<engine::GameObject>& object) {
  if (object) object->SetActive(true);
}

void Hide(const engine::Ref<engine::GameObject>& object) {
  if (object) object->SetActive(false);
}

void Trigger(const engine::Ref<engine::Animator>& animator, std::string_view name) {
  if (animator) animator->SetTrigger(name);
}

void SetBool(const engine::Ref<engine::Animator>& animator, std::string_view name, bool value) {
  if (animator) animator->SetBool(name, value);
}

void PlayClick() {
  SoundManager::PlayClickSound();
}

void PlayClip(eClipName clip) {
  if (SoundManager* sound = SoundManager::instance.get()) sound->PlayClip(clip);
}

// Callers have to test for null before they send the puppy anywhere. The speed is reset here so
// that a walk given afterwards does not carry on at an earlier pace.
DogBehaviour* CallPuppy() {
  DogBehaviour* dog = engine::FindObjectOfType<DogBehaviour>();
  if (!dog) return nullptr;
  PlayClip(eClipName::dogBark);
  dog->forwardSpeed = 0.0f;
  return dog;
}

void PlayConfettiClip() {
  PlayClip(eClipName::confitee);
}

bool ConfettiOff(const GameSettings* settings) {
  return settings && settings->disableConfitee;
}

void ConfettiNow(const GameSettings* settings, const engine::Ref<engine::GameObject>& finishEffect) {
  if (ConfettiOff(settings)) return;
  Show(finishEffect);
  PlayConfettiClip();
}

// The switch is tested here as well as in `ConfettiNow` so that the wait is skipped along with the
// effect. Holding the settings by shared pointer keeps them alive until the routine ends.
engine::Routine Confetti(std::shared_ptr<GameSettings> settings, engine::Ref<engine::GameObject> finishEffect,
                         float wait) {
  if (ConfettiOff(settings.get())) co_return;
  ConfettiNow(settings.get(), finishEffect);
  co_await engine::Wait(wait);
}

// With three walls, indexes 0 to 2 are valid and 3 or -1 is logged. This only turns a wall on and
// hides no other, so the walls should start out hidden in the scene.
void ShowPaintedWall(const std::vector<engine::Ref<engine::GameObject>>& walls) {
  const int index = StaticData::GetPaintedColor();
  if (index < 0 || static_cast<size_t>(index) >= walls.size()) {
    engine::Log::Warning("[STORY] " + LoadedScene() + ": wall colour " + std::to_string(index) + " is not one of its " +
                         std::to_string(walls.size()) + " walls; no wall shown");
    return;
  }
  Show(walls[static_cast<size_t>(index)]);
}

void LoadNextLevel(const GameSettings* settings, int l) {
  FlowScenes::LoadNextLevel(settings, l);
}

bool WalkStep(engine::Animator* walker, const engine::Transform* target, float speed, float dt, bool keepHeight) {
  if (!walker || !target) return false;
  engine::Transform& body = walker->transform();
  // The distance counts height even with `keepHeight`, where the walker stays level, so the target
  // must then lie within 0.2 of the walker's own height to be reached.
  if (engine::math::Distance(body.position(), target->position()) <= kWalkReach) {
    walker->SetFloat("Speed", 0.0f);
    return false;
  }
  // The move comes before the turn, so each step follows the facing of the frame before. At speed
  // 2 and a frame of 0.02 s the step is 0.04 units, well inside the reach of 0.2.
  body.Translate(engine::kForward * (speed * dt));
  engine::Vec3 look = target->position();
  if (keepHeight) look.y = body.position().y;
  body.LookAt(look);
  walker->SetFloat("Speed", 1.0f);
  return true;
}

// `pointCount` is the index of the next point and belongs to the caller, who starts it at 0 to
// walk the whole path. With three points, reaching the last makes it 3 and still returns true; the
// next call returns false. "Speed" is left at 1 at the end, unlike in `WalkStep`, so the caller
// has to stop the walking animation.
bool PathWalkStep(engine::Animator* walker, const std::vector<engine::Ref<engine::GameObject>>& points, int& pointCount,
                  float speed, float dt) {
  if (!walker || pointCount < 0 || static_cast<size_t>(pointCount) >= points.size()) return false;
  const engine::GameObject* point = points[static_cast<size_t>(pointCount)].get();
  if (!point) {
    // Skipping a missing point takes one frame without movement.
    ++pointCount;
    return true;
  }
  engine::Transform& body = walker->transform();
  walker->SetFloat("Speed", 1.0f);
  body.Translate(engine::kForward * (speed * dt));
  body.LookAt(point->transform().position());
  if (engine::math::Distance(body.position(), point->transform().position()) <= kPathReach) ++pointCount;
  return true;
}

void TurnStep(engine::Transform& character, const engine::Vec3& target, float k, float dt) {
  const engine::Vec3 towards = target - character.position();
  // At the target itself there is no direction to look in, so the rotation is left alone.
  if (engine::math::Distance(target, character.position()) <= 0.0f) return;
  const engine::Quat look = engine::math::LookRotation(towards, engine::kUp);
  // The blend covers a share of the angle that remains, so the turn slows as it nears the target:
  // `k` 5 with a frame of 0.02 s closes a tenth of it.
  character.SetRotation(engine::math::Slerp(character.rotation(), look, k * dt));
}

void Walk(bool& walking, const engine::Ref<engine::Animator>& walker, const engine::Ref<engine::GameObject>& target,
          float speed, bool keepHeight) {
  if (!walking) return;
  walking =
      WalkStep(walker.get(), target ? &target->transform() : nullptr, speed, engine::Time::deltaTime(), keepHeight);
}

void Turn(bool turning, const engine::Ref<engine::Animator>& character, const engine::Vec3& target, float k) {
  if (turning && character) TurnStep(character->transform(), target, k, engine::Time::deltaTime());
}

// The flag is held by reference so that changes made between polls are seen. It must outlive the
// routine, so pass a member of the controller that runs it, not a local.
engine::Routine WhileSet(const bool& flag) {
  while (flag) co_await engine::Wait(0.01f);
}

// `walkToDoor` must be the flag that the controller's own update passes to `Walk`, since nothing
// here moves her or clears it. The controller also has to expose "MakeDogFollow".
engine::Routine AnswerTheDoor(engine::Component& controller, bool& walkToDoor, engine::Ref<engine::Animator> animCam,
                              engine::Ref<engine::Animator> animChar, engine::Ref<engine::Animator> animDoor) {
  walkToDoor = true;
  SetBool(animCam, "In", true);
  controller.Invoke("MakeDogFollow", 0.3f);
  co_await WhileSet(walkToDoor);
  Trigger(animChar, "OpenDoor");
  co_await engine::Wait(0.25f);
  PlayClip(eClipName::doorOpen);
  SetBool(animDoor, "In", true);
}

}  // namespace kivo::story
