#pragma once

// A 3D jigsaw over the drag-and-drop kit: every loose piece has a home where the assembled model
// shows its twin (found by mesh); during a drag only the dragged piece's home takes it. A placed piece
// shines and is fixed; the last one makes every piece jump in a wave. A scene sets it up like this:
//
//   {"type": "JigsawPuzzleController", "fields": {"dragAndDropController": "DragDrop",
//       "modelPrefabs": ["Puzzle/Model/Ear", "Puzzle/Model/Trunk"],
//       "onSuccess": [{"target": "GameManager", "method": "PuzzleDone"}]}}

#include <map>
#include <vector>

#include "kit/DragListeners.h"
#include "platform/engine/Component.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"

namespace kivo {

class JigsawPuzzleController : public engine::Component {
 public:
  static constexpr std::string_view kEmissionColor = "_EmissionColor";

  void Bind(engine::Fields& f) override;
  void Start() override;
  void OnDisable() override;

  void OnDragStart();
  void OnDrop();

  std::vector<engine::Ref<engine::GameObject>> modelPrefabs;
  engine::Ref<DragAndDropController> dragAndDropController;
  std::map<const Draggable*, engine::Ref<DropTarget>> _dict;
  engine::SceneEvent<> onSuccess{"onSuccess"};
  std::vector<engine::Ref<Draggable>> _draggables;

 private:
  void BuildHome(Draggable& piece);
  engine::Routine Settle(engine::Ref<Draggable> piece);
  engine::Routine Shine(engine::Ref<Draggable> piece);
  engine::Routine Jump(engine::Ref<Draggable> piece);

  DragListeners _listeners;
};

}  // namespace kivo
