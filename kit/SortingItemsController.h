#pragma once

// Sorting puzzles over the drag-and-drop kit: each object into its own target, or objects that
// belong together onto one shelf section. A scene sets them up beside its drag driver:
//
//   {"type": "SortingItemsController", "fields": {"dragAndDropController": "DragDrop",
//       "configurations": [{"dropTarget": "Basket", "draggables": ["Apple", "Pear"]}],
//       "onSuccess": [{"target": "GameManager", "method": "Sorted"}]}}
//   {"type": "ShelfSortingController", "fields": {"dragAndDropController": "DragDrop",
//       "slotParent": "Shelf/Places", "guidesParent": "Shelf/Guides",
//       "slotGroups": [{"slotNumbers": [0, 1]}, {"slotNumbers": [2, 3]}],
//       "draggableGroups": [{"draggables": ["Shelf/Places/0/Cup", "Shelf/Places/3/Mug"]}],
//       "onSuccess": [{"target": "GameManager", "method": "Sorted"}]}}

#include <map>
#include <memory>
#include <vector>

#include "kit/DragListeners.h"
#include "platform/engine/Component.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"

namespace kivo {

class SortingItemsController : public engine::Component {
 public:
  struct DropTargetConfig {
    engine::Ref<DropTarget> dropTarget;
    std::vector<engine::Ref<Draggable>> draggables;
    void Bind(engine::Fields& f);
  };

  void Bind(engine::Fields& f) override;
  void OnEnable() override;
  void OnDisable() override;

  void OnChange();
  // Every configured draggable occupies a slot of its configuration's target.
  bool Check() const;

  engine::Ref<DragAndDropController> dragAndDropController;
  std::vector<DropTargetConfig> configurations;
  engine::SceneEvent<> onSuccess{"onSuccess"};

 private:
  DragListeners _listeners;
};

class ShelfSortingController : public engine::Component {
 public:
  struct SlotGroup {
    std::vector<int> slotNumbers;
    void Bind(engine::Fields& f);
  };
  struct DraggableGroup {
    std::vector<engine::Ref<Draggable>> draggables;
    void Bind(engine::Fields& f);
  };

  void Bind(engine::Fields& f) override;
  void OnEnable() override;
  void OnDisable() override;

  void OnChange();
  // Each group of draggables sits in the slots of one shelf section.
  bool Check() const;

  engine::Ref<DragAndDropController> dragAndDropController;
  engine::SceneEvent<> onSuccess{"onSuccess"};
  engine::Ref<engine::GameObject> slotParent;
  engine::Ref<engine::GameObject> guidesParent;
  std::vector<SlotGroup> slotGroups;
  std::vector<DraggableGroup> draggableGroups;
  // Slot -> index of its group in slotGroups.
  std::map<const DropTarget::Slot*, size_t> _slotDictionary;

 private:
  void BuildPlaces();

  DragListeners _listeners;
  std::vector<std::shared_ptr<DropTarget::Slot>> _places;  // place i = child i of slotParent
  std::vector<engine::Ref<DropTarget>> _built;             // the target made on each place
};

}  // namespace kivo
