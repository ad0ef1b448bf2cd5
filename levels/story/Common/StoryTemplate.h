#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "flow/GameSettings.h"
#include "flow/SoundManager.h"
#include "kit/DogBehaviour.h"
#include "platform/anim/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Transform.h"

// The contract every story-scene controller follows: the resume check, the tap-to-play overlay, storing
// the scene to resume, the confetti and continue steps, the level advance, and the per-frame walk and
// turn. Controllers call these from their own step lists; scene objects that are missing are skipped.
namespace kivo::story {

enum class ResumeCheck {
  Nothing,   // already decided in this run, or resuming is switched off
  Resuming,  // another saved scene was asked for in place of this one
  Overlay,   // this is the saved scene: the overlay shows and the run has started
};

// Run when the controller is created. `forceOverlay` is the forced-overlay form: the overlay shows on
// every entry into the scene, while the resume load still happens only on the first scene of a run.
ResumeCheck CheckForLastScene(const GameSettings* settings, engine::GameObject* tapToPlay, bool forceOverlay = false);

// Stores the loaded scene as the one to resume.
void StoreSceneToResume();

// The overlay's button: click sound, overlay off.
void TapToPlay(engine::GameObject* tapToPlay);

// Polls every 0.01 s while the object is active (the overlay, a page); returns at once when it is not.
engine::Routine WhileActive(engine::Ref<engine::GameObject> object);

void Show(const engine::Ref<engine::GameObject>& object);
void Hide(const engine::Ref<engine::GameObject>& object);
void Trigger(const engine::Ref<engine::Animator>& animator, std::string_view name);
void SetBool(const engine::Ref<engine::Animator>& animator, std::string_view name, bool value);

void PlayClick();
// A clip of the sound player, when it exists.
void PlayClip(eClipName clip);
void PlayConfettiClip();
bool ConfettiOff(const GameSettings* settings);

// The confetti's effect and clip at once, unless confetti is switched off.
void ConfettiNow(const GameSettings* settings, const engine::Ref<engine::GameObject>& finishEffect);
// The confetti step: the effect and its clip, then `wait` seconds; all of it skipped while confetti is
// switched off.
engine::Routine Confetti(std::shared_ptr<GameSettings> settings, engine::Ref<engine::GameObject> finishEffect,
                         float wait);

// Shows the wall of the colour picked earlier ("GetPaintedColor"). The scene lists one wall per colour of
// the picker, in its order; a saved index outside the list shows none and is logged.
void ShowPaintedWall(const std::vector<engine::Ref<engine::GameObject>>& walls);

// The level advance: "CurrentLevel" + `l`, then the scene of that level in the playing order.
void LoadNextLevel(const GameSettings* settings, int l);

// The puppy companion of the scene, when there is one (it hides itself while not earned): it barks and
// its walk starts over from rest. Null without a puppy.
DogBehaviour* CallPuppy();

// One frame of the point walk. False once the walker is within reach of the target (its "Speed" set to
// 0), so the controller clears its walk flag; true while it walks on ("Speed" 1). With `keepHeight` the
// walker turns toward the target at its own height.
inline constexpr float kWalkReach = 0.2f;
bool WalkStep(engine::Animator* walker, const engine::Transform* target, float speed, float dt,
              bool keepHeight = false);

// One frame of the walk along a path: "Speed" 1, on along the walker's forward axis, facing the next
// point, which counts as passed once within `kPathReach`. False (nothing done) once every point is passed.
// A point that is missing from the scene counts as passed.
inline constexpr float kPathReach = 0.1f;
bool PathWalkStep(engine::Animator* walker, const std::vector<engine::Ref<engine::GameObject>>& points, int& pointCount,
                  float speed, float dt);

// One frame of the turn toward a point: a spherical blend by `k` x `dt` toward looking at it.
void TurnStep(engine::Transform& character, const engine::Vec3& target, float k, float dt);

// A controller's frame update: while `walking`, one frame of the walker's walk toward `target` at `speed`
// units per second; the flag clears on arrival, or at once when the walker or the target is missing (so a
// sequence waiting on it goes on).
void Walk(bool& walking, const engine::Ref<engine::Animator>& walker, const engine::Ref<engine::GameObject>& target,
          float speed, bool keepHeight = false);
// While `turning`, one frame of the character's turn toward `target` by `k`; the flag stays set.
void Turn(bool turning, const engine::Ref<engine::Animator>& character, const engine::Vec3& target, float k);

// Polls every 0.01 s while the flag (a walk of the controller that runs the routine) is set.
engine::Routine WhileSet(const bool& flag);

// She answers the door: the walk to it with the camera moving in, "MakeDogFollow" called on the controller
// 0.3 s in, then "OpenDoor" and, 0.25 s later, the door opening with its sound.
engine::Routine AnswerTheDoor(engine::Component& controller, bool& walkToDoor, engine::Ref<engine::Animator> animCam,
                              engine::Ref<engine::Animator> animChar, engine::Ref<engine::Animator> animDoor);

}  // namespace kivo::story
