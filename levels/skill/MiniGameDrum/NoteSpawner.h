#pragma once

#include <string>
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

namespace MiniGameDrum {

class NotesController;

// One lane: its pool of notes, the hit point they slide towards and the hand and drum that play a hit.
class NoteSpawner : public engine::Component {
 public:
  NoteSpawner();
  void Bind(engine::Fields& f) override;

  // A tap on this lane's drum, bound in the scene: the hit test at the lane's own point.
  void NoteClick3D();
  // Every active note within `distToHit` of the point is hit; the tap itself always buzzes.
  void NoteClick(const engine::GameObject& point);
  // The first idle note of the pool sets off; with none idle nothing spawns.
  void SpawnNow();
  void InstrumentHit();

  std::vector<engine::Ref<NotesController>> notes;
  float distToHit = 0.0f;
  engine::Ref<engine::Animator> hand;
  engine::Ref<engine::Animator> instrument;
  std::string triggerType;
  engine::Ref<engine::GameObject> notePoint;
};

}  // namespace MiniGameDrum
