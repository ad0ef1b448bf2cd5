#pragma once

#include <memory>
#include <string>
#include <vector>

#include "kit/DragAndDropController.h"
#include "kit/tests/KitFixture.h"

namespace kittest {

using kivo::DragAndDropController;
using kivo::Draggable;
using kivo::DropTarget;

// A table at z = 1 to slide things over, the scene's drag driver, and helpers for items and targets
// standing in front of it. Every event of the driver and of the targets is noted in order.
class DragScene : public KitScene {
 protected:
  DragScene() {
    table = &Box("Table", {0, 0, 1}, {40, 40, 0.2f});
    driver = &GameObject::Create("DragDrop").AddComponent<DragAndDropController>();
    driver->dragSurface = table;
    Note(driver->onDragStart, "start");
    Note(driver->onDragEnd, "end");
    Note(driver->onDragCancel, "cancel");
    Note(driver->onDrop, "drop");
    Note(driver->onChange, "change");
  }

  void Note(engine::SceneEvent<>& event, std::string what) {
    event.AddListener([this, what] { notes.push_back(what); });
  }

  Draggable& Item(const std::string& name, float x, float y, GameObject* parent = nullptr) {
    return Box(name, {x, y, 0}, {1, 1, 1}, parent).gameObject().AddComponent<Draggable>();
  }

  // A trigger pad with a slot at each offset from its centre.
  DropTarget& Target(const std::string& name, float x, float y, std::vector<Vec2> offsets) {
    auto& pad = Box(name, {x, y, 0.5f}, {3, 3, 0.2f});
    pad.SetIsTrigger(true);
    auto& target = pad.gameObject().AddComponent<DropTarget>();
    std::vector<std::shared_ptr<DropTarget::Slot>> slots;
    for (size_t i = 0; i < offsets.size(); ++i) {
      auto slot = std::make_shared<DropTarget::Slot>();
      slot->transform =
          &Object(name + std::to_string(i), {x + offsets[i].x, y + offsets[i].y, 0.5f}, &pad.gameObject()).transform();
      slots.push_back(slot);
    }
    target.SetSlots(slots);
    Note(target.onDragOver, name + " over");
    Note(target.onDragOut, name + " out");
    target.onDragOverSlot.AddListener([this, name](auto slot) { notes.push_back(SlotName(name, slot) + " over"); });
    target.onDragOutSlot.AddListener([this, name](auto slot) { notes.push_back(SlotName(name, slot) + " out"); });
    return target;
  }
  static std::string SlotName(const std::string&, const std::shared_ptr<DropTarget::Slot>& slot) {
    return slot->transform->name();
  }

  // Drags from world (x0, y0) to (x1, y1) and lets go there.
  void DragFromTo(Vec2 from, Vec2 to) {
    script->Press(Screen(from.x, from.y)).Drag({Screen(from.x, from.y), Screen(to.x, to.y)}, 10).Release();
    Play();
  }

  BoxCollider* table = nullptr;
  DragAndDropController* driver = nullptr;
  std::vector<std::string> notes;
};

}  // namespace kittest
