#pragma once

// A pairing puzzle over the drag-and-drop kit: the board (the first enabled drop target) is filled
// with the members of one pair at a time; a full board of one pair sinks away, a mixed one goes home.
// In tap mode a tap places an object on the board or sends it home. A scene sets it up like this:
//
//   {"type": "PairTwoController", "fields": {"dragAndDropController": "DragDrop", "tapMode": true,
//       "pairs": [{"draggables": ["Sock1", "Sock2"]}, {"draggables": ["Shoe1", "Shoe2"]}],
//       "onPairSuccess": [{"target": "GameManager", "method": "PairFound"}],
//       "onSuccess": [{"target": "GameManager", "method": "AllPaired"}],
//       "onFail": [{"target": "GameManager", "method": "WrongPair"}]}}

#include <map>
#include <vector>

#include "kit/DragListeners.h"
#include "platform/engine/Component.h"
#include "platform/engine/Fields.h"
#include "platform/engine/Routine.h"

namespace kivo {

class PairTwoController : public engine::Component {
 public:
  struct Pair {
    std::vector<engine::Ref<Draggable>> draggables;
    void Bind(engine::Fields& f);
  };

  void Bind(engine::Fields& f) override;
  void OnEnable() override;
  void OnDisable() override;

  void OnChange();
  void OnDragStart();
  // Every object on the board belongs to the pair of the first slot's object.
  bool Check() const;

  engine::Ref<DragAndDropController> dragAndDropController;
  bool tapMode = false;
  std::vector<Pair> pairs;
  engine::SceneEvent<> onPairSuccess{"onPairSuccess"};
  engine::SceneEvent<> onSuccess{"onSuccess"};
  engine::SceneEvent<> onFail{"onFail"};
  // Draggable -> index of its pair.
  std::map<const Draggable*, size_t> _dictionary;

 private:
  static DropTarget* Board();
  engine::Routine SuccessSequence(std::vector<std::shared_ptr<DropTarget::Slot>> board);

  DragListeners _listeners;
};

}  // namespace kivo
