#pragma once

#include <memory>
#include <vector>

#include "kit/FollowSmoothly.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"

namespace CakeMiniGame {

// The knife: it glides to its target ever faster, cuts the lines it meets on the way down and marks the
// cake where it met none.
class Knife : public engine::Component {
 public:
  static constexpr float kReach = 0.1f;

  Knife();
  void Bind(engine::Fields& f) override;
  void Update() override;
  void OnTriggerEnter(engine::Collider* other);

  // A new target: the move starts slowly again.
  void SendTo(const engine::Ref<engine::GameObject>& target);
  bool GoingDown() const { return point && point == inPoint; }

  engine::Ref<engine::GameObject> defaultPoint;
  engine::Ref<engine::GameObject> inPoint;
  float speed = 0.0f;
  bool moveTo = false;
  engine::Ref<engine::GameObject> point;
  float dist = 0.0f;
  bool isCutting = false;
  engine::Ref<engine::GameObject> redLine;
  engine::Ref<engine::GameObject> newRedLine;
  engine::Ref<kivo::LookMeUp> lookMeUp;
  bool isHit = false;
  std::shared_ptr<engine::Material> redKnifeMat;
  std::shared_ptr<engine::Material> defaultKnifeMat;
  engine::Ref<engine::Renderer> ren;

 private:
  void Reached();
  void MarkMiss();
};

// The cake on its turning stand; it stands still while the knife cuts.
class Cake : public engine::Component {
 public:
  void Bind(engine::Fields& f) override;
  void Update() override;

  float speed = 1.0f;
  bool stopRotation = true;
};

// A marked line: cut once the knife meets it on the way down; the slice beside it can come out at the end.
class CakeLine : public engine::Component {
 public:
  void Bind(engine::Fields& f) override;
  void OnCut();

  bool isCutted = false;
  std::vector<engine::Ref<engine::GameObject>> pieceOutPoint;
  engine::Ref<engine::Transform> lookPoint;
  engine::Ref<engine::GameObject> piece;
};

}  // namespace CakeMiniGame
