#pragma once

#include <string>
#include <vector>

#include "levels/skill/Common/SkillLevel.h"
#include "platform/engine/GameObject.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/render/Renderer.h"

namespace ShelfSorting {

class Checking;
class DragObject;

// The shelf: two taps swap two items, until every shelf place holds two or more items of one kind.
class GameManager : public kivo::skill::SkillLevel<GameManager> {
 public:
  GameManager();
  void Bind(engine::Fields& f) override;
  void OnItemTapped(DragObject& item);
  void CheckLevelComplete();
  void DragToStartButton();

  int onClick = 0;
  engine::Ref<engine::GameObject> dragobject;
  engine::Ref<engine::GameObject> startbtn;
  engine::Ref<engine::GameObject> tapRect;
  engine::Ref<DragObject> lastHighlightObj;
  std::vector<engine::Ref<Checking>> listOfSlots;

 private:
  void BeginPlay() override;
  engine::Routine EndSequence();
};

// An item on the shelf; `id` is its kind (empty: a filler of no kind).
class DragObject : public engine::Component, public engine::ColliderPointerHandler {
 public:
  DragObject();
  void Bind(engine::Fields& f) override;
  void OnMouseDown() override;
  void Outline(bool on);
  void originalPosition();

  std::string id;
  engine::Vec3 origPos{0.0f};
  engine::Vec3 newPos{0.0f};
  engine::Ref<engine::Renderer> ren;
  float outlineWidth = 4.0f;
};

// A shelf place: a trigger volume that keeps the items inside it in order of entry.
class Checking : public engine::Component {
 public:
  Checking();
  void OnTriggerEnter(engine::Collider* other);
  void OnTriggerExit(engine::Collider* other);
  // Every item with a kind has the kind of the first one.
  bool OfOneKind() const;

  std::vector<engine::Ref<DragObject>> cans;
};

}  // namespace ShelfSorting
