/*
 * Exposes handlers under the names animation clips use and passes most of them on to level
 * controllers. Plain forwards live in one table that the constructor walks, so they need no member
 * function; events that carry an argument, load a scene, play a sound or touch an object or
 * animator are ordinary methods exposed after it. A forwarded event goes from its name to a
 * handler, then through LevelControllers::Call to one or more controllers. The second component
 * just switches its own object off.
 */
#include "kit/AnimationEvent.h"

#include <vector>

#include "flow/SoundManager.h"
#include "kit/LevelControllers.h"
#include "platform/anim/Animator.h"
#include "platform/engine/Scene.h"

namespace kivo {
namespace {

// Lookup keys handed to LevelControllers, kept here so the table and the methods below share one
// spelling.
constexpr std::string_view kFirstScene = "FirstScene::GameManager";
constexpr std::string_view kMotherScene = "MotherScene::GameManager";
constexpr std::string_view kBoyFriend = "BoyFriend::GameManager";
constexpr std::string_view kSofaScene = "SofaScene::GameManager";
constexpr std::string_view kSecondScene = "SecondScene::GameManager";
constexpr std::string_view kThirdScene = "ThirdScene::GameManager";
constexpr std::string_view kBabyFeeding = "BabyFeeding::GameManager";
constexpr std::string_view kDrumScene = "DrumScene::GameManager";
constexpr std::string_view kStealScene = "StealSceneForDrum::GameManager";

// A clip-event method that forwards: each controller by class name with the method it is called with.
struct Target {
  std::string_view controller;
  // Need not equal the event's name: BellyAnimEvent calls BellyAnimationEnd, and LoadUI reaches
  // the drum scene as LoadOptions.
  std::string_view method;
};
struct Forward {
  std::string_view method;
  std::vector<Target> targets;
};
// Built on the first call and unchanged afterwards. It has to stay static, because the
// constructor's handlers keep references to its elements.
const std::vector<Forward>& Forwards() {
  static const std::vector<Forward> forwards = {
      {"SurprisedEnd", {{kFirstScene, "SurprisedEnd"}, {kMotherScene, "SurprisedEnd"}}},
      {"SadEnd", {{kFirstScene, "SadEnd"}}},
      {"SadStart", {{kFirstScene, "SadStart"}}},
      {"BellyAnimEvent",
       {{kFirstScene, "BellyAnimationEnd"},
        {kMotherScene, "BellyAnimationEnd"},
        {kBoyFriend, "BellyAnimationEnd"},
        {kSofaScene, "BellyAnimationEnd"}}},
      {"StartMotherChildAnimation", {{kSecondScene, "StartAnimations"}}},
      {"MoveOutScreen", {{kThirdScene, "MoveOutScreen"}}},
      {"CompleteGame", {{kBabyFeeding, "CompleteGame"}}},
      {"LoadUI", {{kSecondScene, "LoadUI"}, {kThirdScene, "LoadUI"}, {kDrumScene, "LoadOptions"}}},
      {"CameraFocus", {{kSecondScene, "CameraFocus"}, {kDrumScene, "CameraReached"}}},
      {"MiddleFade", {{kDrumScene, "MiddleFade"}}},
      {"PurseAnimStarted", {{kStealScene, "PurseAnimStarted"}}},
      {"LeavePurse", {{kStealScene, "LeavePurse"}}},
      {"LeavePurseStarted", {{kStealScene, "LeavePurseStarted"}}},
      {"CanSearch", {{kStealScene, "CanSearch"}}},
      {"WatchIn", {{kStealScene, "WatchIn"}}},
      {"WatchOut", {{kStealScene, "WatchOut"}}},
      {"FadeToOne", {{kBabyFeeding, "FadeToOne"}}},
      {"LoadHumburger", {{kBabyFeeding, "LoadHumburger"}}},
      {"ShowSadBlend", {{kMotherScene, "ShowSadBlend"}}},
      {"SadCamera", {{kMotherScene, "SadCamera"}}},
  };
  return forwards;
}

}  // namespace

AnimationEvent::AnimationEvent() {
  for (const Forward& forward : Forwards()) {
    // The reference points into the static table, so it outlives the constructor. The message
    // argument is dropped, so an event that needs one can't be a table row.
    Expose(forward.method, [&forward](engine::Component&, const engine::MessageArg&) {
      for (const Target& t : forward.targets) LevelControllers::Call(t.controller, t.method);
    });
  }
  Expose("NextTrigger", &AnimationEvent::NextTrigger);
  Expose("MmmSound", &AnimationEvent::MmmSound);
  Expose("LoadFinishedWithDelay", &AnimationEvent::LoadFinishedWithDelay);
  Expose("FadeToZeroEnd", &AnimationEvent::FadeToZeroEnd);
  Expose("FadeToOneCompleted", &AnimationEvent::FadeToOneCompleted);
  Expose("LoadNextScene", &AnimationEvent::LoadNextScene);
  Expose("EnableHandObject", &AnimationEvent::EnableHandObject);
}

void AnimationEvent::Bind(engine::Fields& f) {
  f("handObj", handObj);
}

void AnimationEvent::NextTrigger() {
  // The animator must sit on the relay's own object; without one the event does nothing.
  if (auto* animator = gameObject().GetComponent<engine::Animator>()) animator->SetTrigger("Trigger");
}

void AnimationEvent::MmmSound() {
  if (SoundManager::instance) SoundManager::instance->PlayClip(eClipName::mmmhmm);
}

void AnimationEvent::LoadFinishedWithDelay(int delay) {
  // Outside the table because the clip's int has to travel on to the controller as the delay.
  LevelControllers::Call(kThirdScene, "LoadFinishedWithDelay", delay);
}

void AnimationEvent::FadeToZeroEnd() {
  gameObject().SetActive(false);
}

void AnimationEvent::FadeToOneCompleted() {
  // Loads only if the lookup yields a scene; otherwise the current one stays.
  if (auto scene = LevelControllers::SceneToLoad(kBabyFeeding)) engine::SceneManager::LoadScene(*scene);
}

void AnimationEvent::LoadNextScene() {
  // A second event name for the same load, so both follow the baby-feeding controller's scene.
  FadeToOneCompleted();
}

void AnimationEvent::EnableHandObject() {
  if (handObj) handObj->SetActive(true);
}

AnimEvent::AnimEvent() {
  Expose("DisableMe", &AnimEvent::DisableMe);
}

void AnimEvent::DisableMe() {
  gameObject().SetActive(false);
}

}  // namespace kivo
