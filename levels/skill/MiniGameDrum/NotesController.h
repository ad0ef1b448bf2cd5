#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/ui/Graphic.h"

namespace MiniGameDrum {

// One note: it sets off from `startPoint` in a colour of the level's, slides along its own left axis and
// counts as missed once it has travelled `maxDistance`.
class NotesController : public engine::Component {
 public:
  void Bind(engine::Fields& f) override;
  void OnEnable() override;
  void Update() override;

  // Hit: reports itself to the level (an effect in its colour) and hides.
  void ButtonNoteClick();

  engine::Ref<engine::GameObject> startPoint;
  float maxDistance = 0.0f;
  std::vector<engine::Ref<engine::Image>> images;
  float forwardSpeed = 2.0f;
};

// A hit effect; its clip ends with "EffectEnd", which hides it and returns it to the pool.
class NoteEffect : public engine::Component {
 public:
  NoteEffect();
  void EffectEnd();
};

}  // namespace MiniGameDrum
