#pragma once

// The crowd bus: while the finger is held the passengers walk to their points, and those that reach the
// bus board it and swell it; releasing closes the trip and the bus drives off with a verdict. Too many
// passengers burst the bus: it breaks into fragments, an explosion blows the crowd about and a fail
// panel shows. A fixed number of trips, each marked on a row of toggles; after the last nothing follows.
//
//   {"name": "Level", "components": [{"type": "CrowdBus.CrowdLevelController", "fields": {"bus": "Bus",
//     "targetPositionsParent": "Targets", "characterParent": "Crowd", "TapToFill": "Canvas/TapToFill",
//     "KeepUp": "Canvas/KeepUp", "Perfect": "Canvas/Perfect", "goal": 60, "levelCount": 3,
//     "progressBars": ["Canvas/Trips/Trip1/Mark", "Canvas/Trips/Trip2/Mark", "Canvas/Trips/Trip3/Mark"]}}]}
//   {"name": "Bus", "components": [{"type": "Animator", "fields": {"controller": "Animators/CrowdBus/Bus"}},
//     {"type": "SkinnedMeshRenderer"}, {"type": "BoxCollider", "fields": {"isTrigger": true}},
//     {"type": "CrowdBus.CrowdOnBusScript", "fields": {"explosionPosition": "Bus/Blast", "failPanel": "Canvas/Fail",
//       "fragmentedBus": "BusFragments", "crowdController": "Level"}}]}
//   {"name": "Dude1", "components": [{"type": "NavMeshAgent"}, {"type": "CrowdBus.CrowdCharacter"}],
//    "children": [{"name": "Body", "components": [{"type": "Animator"}, {"type": "CapsuleCollider"}]}]}
//   {"name": "BusFragments", "active": false, "components": [{"type": "CrowdBus.CrowdBusParts",
//     "fields": {"controller": "Level"}}], "children": [fragments with rigid bodies]}

#include <vector>

#include "platform/anim/Animator.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Collider.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/ui/SceneEvent.h"

namespace CrowdBus {

class CrowdCharacter;

class CrowdLevelController : public engine::Component {
 public:
  CrowdLevelController();
  void Bind(engine::Fields& f) override;
  void Start() override;
  void Update() override;

  void OnClick();
  void Win();
  void Fail();
  void SetDestinations();
  void EndMiniGame() {}
  void ResetOnWin();
  void ResetBus();
  void ResetOnFail();
  // The bus takes no passengers and no release while it leaves, comes back or is reset.
  bool BusIdle() const;

  engine::Ref<engine::GameObject> bus;
  engine::Ref<engine::GameObject> targetPositionsParent;
  engine::Ref<engine::GameObject> characterParent;
  engine::Ref<engine::GameObject> TapToFill;
  engine::Ref<engine::GameObject> KeepUp;
  engine::Ref<engine::GameObject> Perfect;
  engine::Ref<engine::Animator> _busAnimator;
  int goal = 0;
  int progress = 0;
  int levelCount = 1;
  int levelProgress = 0;
  std::vector<engine::Ref<engine::GameObject>> progressBars;
  std::vector<engine::Ref<CrowdCharacter>> _characters;
  std::vector<engine::Ref<engine::GameObject>> insideTheBus;
  std::vector<int> _nextList;
  engine::SceneEvent<> resetBusOnWin{"resetBusOnWin"};
  engine::SceneEvent<> resetBusOnFail{"resetBusOnFail"};
  bool failed = false;
  bool isWon = false;
  bool _firstClick = true;

 private:
  void MarkTrip();
  void SendEveryoneHome();
  void BackUnderCrowd(bool atStart);
};

class CrowdCharacter : public engine::Component {
 public:
  void Awake() override;
  void Start() override;
  void Reset();

  engine::Ref<engine::NavMeshAgent> Agent;
  engine::Ref<engine::Animator> animator;
  engine::Vec3 startPosition{0.0f};
  bool isInBus = false;
};

class CrowdOnBusScript : public engine::Component {
 public:
  CrowdOnBusScript();
  void Bind(engine::Fields& f) override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnTriggerEnter(engine::Collider* other);

  void Fail();
  void Explode();
  void OpenFailPanel();
  void ResetBus();

  engine::Ref<engine::GameObject> explosionPosition;
  int maxCrowd = 100;
  int increaseAmountPerPassenger = 3;
  int _progress = 0;
  engine::Ref<engine::SkinnedMeshRenderer> _busMeshRenderer;
  engine::Ref<engine::GameObject> failPanel;
  engine::Ref<engine::GameObject> fragmentedBus;
  engine::Ref<CrowdLevelController> crowdController;
  engine::Ref<engine::Animator> _animator;
  bool _isFailed = false;

 private:
  engine::ListenerKey _onWin;
  engine::ListenerKey _onFail;
  bool _registered = false;
};

class CrowdBusParts : public engine::Component {
 public:
  struct StartValues {
    engine::Vec3 Position{0.0f};
    engine::Vec3 EulerAngles{0.0f};
  };

  void Bind(engine::Fields& f) override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void ResetBusParts();

  engine::Ref<CrowdLevelController> controller;
  std::vector<engine::Ref<engine::GameObject>> parts;
  std::vector<StartValues> startValues;

 private:
  engine::ListenerKey _onFail;
  bool _registered = false;
};

}  // namespace CrowdBus
