#pragma once

#include <string>
#include <vector>

#include "levels/skill/Common/SkillLevel.h"
#include "platform/engine/GameObject.h"
#include "platform/input/Input.h"
#include "platform/physics/Collision.h"

namespace BuyToys {

class Cart;
class Toy;

// The toy shop: a cart rolls along a conveyor while items ride towards it; a swipe pushes the item level
// with the cart into it, and a second later it is judged. `totalToCollect` wanted toys (names with "Toy")
// win, three wrong purchases fail. `stopAll` freezes the shop while the overlay or the swipe help shows
// and after a failure.
class GameManager : public kivo::skill::SkillLevel<GameManager> {
 public:
  static inline bool stopAll = false;
  // Items farther than this ahead of the cart are swapped out when their kind is collected.
  static constexpr float kReplaceAhead = 1.8f;
  static constexpr int kWrongToFail = 3;

  GameManager();
  void Bind(engine::Fields& f) override;
  void Awake() override;
  void Update() override;

  void OnCollect(Toy* item);
  engine::GameObject* GetRandomToy();
  engine::GameObject* GetRandomItem();
  void ShowSwipeHelp();
  void HideSwipeHelp();
  bool OverlayShows() const { return tapToPlay && tapToPlay->activeSelf(); }
  bool failed() const { return _failed; }

  engine::Ref<Cart> cart;
  int helpCount = 0;
  engine::Ref<engine::GameObject> helpHand;
  engine::Ref<engine::GameObject> helpText;
  float delayBtSpawn = 1.0f;
  std::vector<engine::Ref<engine::GameObject>> listToys;
  std::vector<engine::Ref<engine::GameObject>> toys;
  int toyCount = 0;
  int count = -1;
  float lastSpawnTime = 0.0f;
  engine::Ref<engine::GameObject> spawnPoint;
  engine::Ref<engine::GameObject> lastSpawn;
  int spawnCount = 0;
  engine::Ref<engine::GameObject> band;
  engine::Ref<engine::GameObject> set;
  engine::Ref<engine::GameObject> lastBand;
  engine::Ref<engine::GameObject> lastSet;
  std::vector<engine::Ref<engine::GameObject>> toySpawn;
  int collected = 0;
  int totalToCollect = 4;
  int wrongCollected = 0;
  std::vector<std::string> appricateStr = {"Nice", "Good", "Great", "Perfect"};

 private:
  void BeginPlay() override;
  void Spawn();
  void GrowShop();
  void ReplaceCopiesAhead(const std::string& kind);
  engine::GameObject* Copy(const engine::GameObject& original);
  engine::Routine Collect(engine::Ref<Toy> item);
  engine::Routine WinSequence();
  engine::Routine FailSequence();
  bool _failed = false;
};

// The cart: rolls along its own forward axis.
class Cart : public engine::Component {
 public:
  void Bind(engine::Fields& f) override;
  void Update() override;
  float forwardSpeed = 0.5f;
};

// Any item on the conveyor, wanted or not: rides towards the cart, and a swipe while it is level with the
// cart pushes it in.
class Toy : public engine::Component, public engine::ColliderPointerHandler {
 public:
  // Where the item stands against the cart (world z) for a swipe to push it in.
  static constexpr float kWindowBehind = -0.25f;
  static constexpr float kWindowAhead = 0.8f;
  static constexpr float kHelpAt = 0.5f;
  static constexpr float kHideAt = -1.0f;

  Toy();
  void Bind(engine::Fields& f) override;
  void Update() override;
  void OnMouseDrag() override;
  void OnCollisionEnter(engine::Collision* collision);
  bool Wanted() const;

  float forwardSpeed = 2.0f;
  bool stop = false;
  float forceSpeed = 120.0f;
  bool isVibrate = false;
};

}  // namespace BuyToys
