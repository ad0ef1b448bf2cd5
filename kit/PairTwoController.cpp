/*
 * Checks a board of slots whenever the drag controller reports a change. Nothing happens until no
 * slot is free; then the occupants are looked up in a map from object to pair index. If all share
 * one index, a coroutine frees the slots, sinks the objects and hides them; otherwise they are
 * reset and the fail event is raised. In tap mode the start of a drag is turned into an immediate
 * placement or return. The map is rebuilt on each enable, so later edits to the pairs need a
 * re-enable.
 */
#include "kit/PairTwoController.h"

#include <algorithm>
#include <utility>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

namespace kivo {
namespace {

using Rotation = DragAndDropController::RotationBehaviour;

// Both ends of the slot relation are cleared.
void Free(DropTarget::Slot& slot) {
  // The occupant is read before the reset clears it. It leaves its slot only if it still points to
  // this one, so an object already moved elsewhere keeps its new slot.
  Draggable* occupant = slot.draggable.get();
  slot.draggable.reset();
  if (occupant && occupant->Slot().get() == &slot) occupant->LeaveSlot();
}

}  // namespace

void PairTwoController::Pair::Bind(engine::Fields& f) {
  f("draggables", draggables);
}

void PairTwoController::Bind(engine::Fields& f) {
  f("dragAndDropController", dragAndDropController);
  f("tapMode", tapMode);
  f("pairs", pairs);
  f("onPairSuccess", onPairSuccess.persistentCalls);
  f("onSuccess", onSuccess.persistentCalls);
  f("onFail", onFail.persistentCalls);
}

void PairTwoController::OnEnable() {
  _listeners.Add(dragAndDropController.get(), &DragAndDropController::onChange, [this] { OnChange(); });
  _listeners.Add(dragAndDropController.get(), &DragAndDropController::onDragStart, [this] { OnDragStart(); });
  _dictionary.clear();
  for (size_t pair = 0; pair < pairs.size(); ++pair) {
    for (const auto& draggable : pairs[pair].draggables) {
      // The first entry wins: an object listed in pairs 0 and 1 stays in pair 0, and the error is
      // logged.
      if (draggable && !_dictionary.emplace(draggable.get(), pair).second)
        engine::Log::Error("[PairTwo] '" + draggable->name() + "' is in two pairs");
    }
  }
}

void PairTwoController::OnDisable() {
  _listeners.RemoveAll();
}

DropTarget* PairTwoController::Board() {
  auto targets = DropTarget::ActiveDropTargets();
  return targets.empty() ? nullptr : targets.front();
}

// A tap instead of a drag: a placed object goes home, a loose one onto the first free place.
void PairTwoController::OnDragStart() {
  if (!tapMode || !dragAndDropController) return;
  Draggable* picked = dragAndDropController->currentDraggable.get();
  if (!picked) return;
  if (picked->leftSlotAtDragStart()) {
    picked->Reset();
  } else if (DropTarget* board = Board()) {
    auto free = std::find_if(board->slots.begin(), board->slots.end(), [](const auto& s) { return s && s->IsFree(); });
    if (free != board->slots.end()) picked->Drop(*free, Rotation::OnDrop);
  }
  // Letting go of the object here keeps the tap from continuing as a drag, even when no place was
  // free.
  dragAndDropController->currentDraggable.reset();
}

void PairTwoController::OnChange() {
  DropTarget* board = Board();
  if (!board) return;
  bool full = std::all_of(board->slots.begin(), board->slots.end(), [](const auto& s) { return !s || !s->IsFree(); });
  if (!full) return;
  if (Check()) {
    engine::Log::Info("Success");
    StartCoroutine(SuccessSequence(board->slots));
    return;
  }
  engine::Log::Info("Fail");
  for (const auto& slot : board->slots) {
    if (!slot) continue;
    if (Draggable* occupant = slot->draggable.get()) occupant->Reset();
    Free(*slot);
  }
  onFail.Invoke();
}

bool PairTwoController::Check() const {
  DropTarget* board = Board();
  if (!board || board->slots.empty() || !board->slots.front()) return false;
  auto first = _dictionary.find(board->slots.front()->draggable.get());
  if (first == _dictionary.end()) return false;
  // Indices 1 and 1 pass, 1 and 0 fail. An object that is in no pair is missing from the map and
  // fails too.
  return std::all_of(board->slots.begin(), board->slots.end(), [&](const auto& slot) {
    auto it = slot ? _dictionary.find(slot->draggable.get()) : _dictionary.end();
    return it != _dictionary.end() && it->second == first->second;
  });
}

// Takes the slots by value, so the shared pointers stay alive across the waits.
engine::Routine PairTwoController::SuccessSequence(std::vector<std::shared_ptr<DropTarget::Slot>> board) {
  onPairSuccess.Invoke();
  std::vector<std::pair<engine::Ref<Draggable>, std::shared_ptr<DropTarget::Slot>>> placed;
  for (const auto& slot : board) {
    if (!slot || !slot->draggable) continue;
    placed.emplace_back(slot->draggable, slot);
    // The slots are freed before the first wait, so the board can take new objects while these
    // sink; the saved slot still supplies the position to sink from.
    Free(*slot);
  }
  co_await engine::Wait(0.1f);
  for (auto& [draggable, slot] : placed)
    if (draggable) draggable->DragTo(slot->position() - engine::kUp * 2.0f);
  co_await engine::Wait(1.0f);
  for (auto& [draggable, slot] : placed)
    if (draggable) draggable->gameObject().SetActive(false);
  // Evaluated after this pair is hidden, so the last pair to go raises the overall success.
  if (Draggable::ActiveDraggables().empty()) onSuccess.Invoke();
}

}  // namespace kivo
