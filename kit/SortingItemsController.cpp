/*
 * Two sorting puzzles that recheck their whole arrangement each time the drag controller reports a
 * change, and raise success when it holds. The first asks whether the listed objects occupy their
 * configured drop targets. The second turns the children of a shelf into single-slot drop targets,
 * maps each listed slot to a section, and asks whether the objects of a group share one section.
 * Its places must be built before the map, because the map is keyed by their slots. Both listen
 * only while enabled.
 */
#include "kit/SortingItemsController.h"

#include <algorithm>
#include <optional>

#include "platform/engine/Log.h"
#include "platform/render/SpriteRenderer.h"

namespace kivo {
namespace {

const engine::Color kGuideOver{1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f};
const engine::Color kGuideOut{1.0f, 1.0f, 1.0f, 0.3f};

bool Occupies(const DropTarget& target, const Draggable* draggable) {
  // The null test matters: an empty slot also holds a null object, so a missing draggable would
  // otherwise count as placed.
  return draggable && std::any_of(target.slots.begin(), target.slots.end(),
                                  [draggable](const auto& slot) { return slot && slot->draggable == draggable; });
}

// The guide's only listeners colour it while an object hovers over its place.
void WireGuide(DropTarget& target, engine::SpriteRenderer* guide) {
  for (engine::SceneEvent<>* event : {&target.onDragOver, &target.onDragOut}) {
    // Both the calls set in the scene and those added in code are removed, so wiring again on
    // every enable does not pile up listeners.
    event->persistentCalls.clear();
    event->RemoveAllListeners();
  }
  if (!guide) return;
  // The listeners hold a reference that they test before use, since the guide may be gone by the
  // time an object hovers.
  engine::Ref<engine::SpriteRenderer> ref(guide);
  target.onDragOver.AddListener([ref] {
    if (ref) ref->SetColor(kGuideOver);
  });
  target.onDragOut.AddListener([ref] {
    if (ref) ref->SetColor(kGuideOut);
  });
}

}  // namespace

// --- SortingItemsController -----------------------------------------------------------------------

void SortingItemsController::DropTargetConfig::Bind(engine::Fields& f) {
  f("dropTarget", dropTarget);
  f("draggables", draggables);
}

void SortingItemsController::Bind(engine::Fields& f) {
  f("dragAndDropController", dragAndDropController);
  f("configurations", configurations);
  f("onSuccess", onSuccess.persistentCalls);
}

void SortingItemsController::OnEnable() {
  _listeners.Add(dragAndDropController.get(), &DragAndDropController::onChange, [this] { OnChange(); });
}

void SortingItemsController::OnDisable() {
  _listeners.RemoveAll();
}

void SortingItemsController::OnChange() {
  if (!Check()) return;
  engine::Log::Info("Success");
  onSuccess.Invoke();
}

bool SortingItemsController::Check() const {
  for (const auto& config : configurations) {
    // Objects may lie in any slot of their target. An entry without draggables passes, while a
    // null draggable or a missing target fails the check.
    for (const auto& draggable : config.draggables)
      if (!config.dropTarget || !Occupies(*config.dropTarget, draggable.get())) return false;
  }
  return true;
}

// --- ShelfSortingController -----------------------------------------------------------------------

void ShelfSortingController::SlotGroup::Bind(engine::Fields& f) {
  f("slotNumbers", slotNumbers);
}

void ShelfSortingController::DraggableGroup::Bind(engine::Fields& f) {
  f("draggables", draggables);
}

void ShelfSortingController::Bind(engine::Fields& f) {
  f("dragAndDropController", dragAndDropController);
  f("onSuccess", onSuccess.persistentCalls);
  f("slotParent", slotParent);
  f("guidesParent", guidesParent);
  f("slotGroups", slotGroups);
  f("draggableGroups", draggableGroups);
}

void ShelfSortingController::OnEnable() {
  _listeners.Add(dragAndDropController.get(), &DragAndDropController::onChange, [this] { OnChange(); });
  BuildPlaces();
  _slotDictionary.clear();
  for (size_t group = 0; group < slotGroups.size(); ++group) {
    for (int place : slotGroups[group].slotNumbers) {
      // Place numbers count the shelf's children from zero: with four places, 0 to 3 are valid,
      // and 4 is logged and skipped.
      if (place < 0 || static_cast<size_t>(place) >= _places.size() || !_places[static_cast<size_t>(place)]) {
        engine::Log::Error("[ShelfSorting] '" + name() + "': place " + std::to_string(place) + " does not exist");
        continue;
      }
      // The first group keeps the place; a later one naming it again only causes the log entry.
      if (!_slotDictionary.emplace(_places[static_cast<size_t>(place)].get(), group).second)
        engine::Log::Error("[ShelfSorting] '" + name() + "': place " + std::to_string(place) + " is in two groups");
    }
  }
}

// One drop target per shelf place, made the first time the shelf is enabled and kept from then on;
// an object standing on a place starts in its slot.
void ShelfSortingController::BuildPlaces() {
  if (!slotParent) return;
  const auto& places = slotParent->children();
  // Resizing keeps the existing entries, which is how targets built on an earlier enable are found
  // again below.
  _places.resize(places.size());
  _built.resize(places.size());
  for (size_t i = 0; i < places.size(); ++i) {
    engine::GameObject* place = places[i];
    DropTarget* target = _built[i].get();
    // A place is built when this index has no target yet or when its target sits on a different
    // object, as after the children were reordered.
    if (!target || &target->gameObject() != place) {
      target = &place->AddComponent<DropTarget>();
      auto slot = std::make_shared<DropTarget::Slot>();
      slot->transform = &place->transform();
      // The target receives its slot before any standing object is dropped into it.
      target->SetSlots({slot});
      _places[i] = slot;
      _built[i] = target;
      if (auto* standing = place->GetComponentInChildren<Draggable>())
        standing->Drop(slot, DragAndDropController::RotationBehaviour::None);
    }
    // Guides pair with places by index: with three guides and four places, the last place has none
    // and its hover events stay empty.
    engine::GameObject* guide =
        guidesParent && i < guidesParent->children().size() ? guidesParent->children()[i] : nullptr;
    WireGuide(*target, guide ? guide->GetComponent<engine::SpriteRenderer>() : nullptr);
  }
}

void ShelfSortingController::OnDisable() {
  _listeners.RemoveAll();
}

void ShelfSortingController::OnChange() {
  if (!Check()) return;
  engine::Log::Info("Success");
  onSuccess.Invoke();
}

bool ShelfSortingController::Check() const {
  for (const auto& group : draggableGroups) {
    std::optional<size_t> section;
    for (const auto& draggable : group.draggables) {
      // One object that is missing or outside a slot is enough to leave the puzzle unsolved.
      if (!draggable || !draggable->Slot()) return false;
      auto it = _slotDictionary.find(draggable->Slot().get());
      if (it == _slotDictionary.end()) return false;
      // The first object of the group picks the section and the rest must match it: sections 2 and
      // 2 pass, 2 and 0 fail. Which section it is does not matter, and two groups may share one.
      if (!section) section = it->second;
      if (it->second != *section) return false;
    }
  }
  return true;
}

}  // namespace kivo
