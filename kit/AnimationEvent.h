#pragma once

#include <string_view>

#include "platform/engine/Component.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"

namespace kivo {

// The clip-event relay: animation clips call its methods by name at chosen frames, and it forwards
// each to the level controllers it names (see LevelControllers), in order, calling only the live ones.
// The method names are a contract with the clips.
//
//   {"type": "AnimationEvent", "fields": {"handObj": "Mother/Hand"}}
//   clip event: {"time": 1.2, "function": "LoadFinishedWithDelay", "int": 2}
class AnimationEvent : public engine::Component {
 public:
  AnimationEvent();
  void Bind(engine::Fields& f) override;

  // Clip events that act on the relay's own object or pass an argument.
  void NextTrigger();
  void MmmSound();
  void LoadFinishedWithDelay(int delay);
  void FadeToZeroEnd();
  void FadeToOneCompleted();
  void LoadNextScene();
  void EnableHandObject();

  engine::Ref<engine::GameObject> handObj;
};

// A clip event that hides the animated object.
//   {"type": "AnimEvent"}  clip event: {"time": 0.5, "function": "DisableMe"}
class AnimEvent : public engine::Component {
 public:
  AnimEvent();
  void DisableMe();
};

}  // namespace kivo
