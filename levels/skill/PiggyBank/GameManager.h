#pragma once

#include <vector>

#include "levels/skill/Common/SkillLevel.h"
#include "platform/anim/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"

namespace PiggyBank {

// The piggy-bank level: three hammer taps break the bank into its shards. With `miniGame` off it is a
// short story scene instead: a bubble, then the woman walks to the door and the level ends by itself.
class GameManager : public kivo::skill::SkillLevel<GameManager> {
 public:
  GameManager();
  void Bind(engine::Fields& f) override;
  void Update() override;

  // A press on the hammer: one swing, unless one is on its way.
  void UseHammer();
  void HitHammer();
  void HammerHitCompleted();

  engine::Ref<engine::Animator> animFemale;
  engine::Ref<engine::GameObject> talkingBubble;
  bool miniGame = false;
  engine::Ref<engine::GameObject> helpText;
  bool startMiniGame = false;
  engine::Ref<engine::Animator> animPiggyBank;
  std::vector<engine::Ref<engine::Rigidbody>> rigid;
  bool inProgress = false;
  engine::Ref<engine::Animator> animHammer;
  bool disableConfitee = false;
  engine::Ref<engine::GameObject> walkPoint;
  bool walkToDoor = false;

 private:
  engine::Routine StartSequence() override;
  engine::Routine EndSequence();
  void BreakApart();
};

// The hammer: a press on its collider swings it; its swing clip reports the end of the swing.
class Hammer : public engine::Component, public engine::ColliderPointerHandler {
 public:
  Hammer();
  void Bind(engine::Fields& f) override;
  void OnMouseDown() override;
  void HammerHitCompleted();

  engine::Ref<GameManager> gm;
};

}  // namespace PiggyBank
