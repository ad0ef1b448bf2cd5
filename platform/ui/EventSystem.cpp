/*
 * Turns pointer state into enter, exit, down, up, click, drag and select calls on UI objects.
 * PointerEvents drives it: it brings canvases and layouts up to date, finds the topmost graphic
 * under the pointer and passes its object to Press, Move or ReleasePointer. These share _pointer,
 * which carries the pressed and dragged objects from one frame to the next, and _hovered, the
 * objects that were entered and are still owed an exit. Handlers may destroy objects midway, so
 * this state is held in Refs and partly read again after calls.
 */
#include "platform/ui/EventSystem.h"

#include <algorithm>
#include <typeinfo>

#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/LayoutGroup.h"

namespace engine {
namespace {

// Where a hit sits in drawing order: its sorting order, the canvas that draws it (the root canvas's place
// among the canvases, then the path of the nested canvas that overrides the sorting), then its own path.
// A path is the sibling indices from the root canvas's object down.
struct Candidate {
  int sortingOrder = 0;
  size_t root = 0;
  // Stays empty when the root canvas itself draws the graphic, which places it below overriding
  // canvases of equal sorting order under the same root.
  std::vector<int> group;
  std::vector<int> draw;
  Graphic* graphic = nullptr;
};

// Sorts the topmost hit first. Paths compare index by index, so {0, 2} is above {0, 1}, and a
// child {0, 2, 0} is above its parent {0, 2}.
bool DrawnAbove(const Candidate& a, const Candidate& b) {
  if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
  if (a.root != b.root) return a.root > b.root;
  if (a.group != b.group) return a.group > b.group;
  return a.draw > b.draw;
}

// Matches the exact type and no derived one, which is enough for Canvas and CanvasGroup as both
// are final. The pointer must not be null, since typeid reads the object behind it.
template <typename T>
T* Exactly(Component* c) {
  return &typeid(*c) == &typeid(T) ? static_cast<T*>(c) : nullptr;
}

// Fills in where a graphic under the pointer is drawn; false when nothing lets the pointer reach it (a
// group that blocks no raycasts, a disabled nested canvas, no root canvas that takes the pointer).
bool Place(Candidate& hit, const std::vector<Ref<Canvas>>& canvases) {
  GameObject* own = &hit.graphic->gameObject();
  std::vector<GameObject*> chain;
  for (GameObject* o = own; o; o = o->parent()) chain.push_back(o);
  // The topmost canvas is the root; groups count from the graphic up to the first that ignores its parents.
  Canvas* root = nullptr;
  size_t rootAt = 0;
  // The break leaves just the inner loop; the walk goes on upwards, so a canvas higher up replaces
  // one found earlier.
  for (size_t i = 0; i < chain.size(); ++i)
    for (const auto& c : chain[i]->components())
      if (auto* canvas = Exactly<Canvas>(c.get())) {
        root = canvas;
        rootAt = i;
        break;
      }
  if (!root) return false;
  auto listed =
      std::find_if(canvases.begin(), canvases.end(), [root](const Ref<Canvas>& c) { return c.get() == root; });
  if (listed == canvases.end() || !root->isActiveAndEnabled() || root->renderMode() == RenderMode::WorldSpace)
    return false;
  bool blocks = true, groupsDone = false;
  Canvas* overriding = nullptr;
  size_t overridingAt = rootAt;
  for (size_t i = 0; i < chain.size(); ++i) {
    const auto& comps = chain[i]->components();
    // Counts down with an unsigned index: the test comes before the decrement, so k runs from size
    // - 1 to 0 and an empty list is skipped.
    for (size_t k = comps.size(); k-- > 0;) {
      auto* g = Exactly<CanvasGroup>(comps[k].get());
      if (!g || !g->enabled() || groupsDone) continue;
      blocks = blocks && g->blocksRaycasts();
      // The group that ignores its parents has itself been counted by now; groups met after it are
      // skipped.
      groupsDone = g->ignoreParentGroups();
    }
    // Leaves after the root object's own groups have been counted; whatever lies above the root
    // canvas has no say.
    if (i == rootAt) break;
    if (auto* nested = chain[i]->GetComponent<Canvas>()) {
      if (!nested->enabled()) return false;
      // The first overriding canvas met is the one nearest to the graphic, and it decides the
      // sorting order.
      if (nested->overrideSorting() && !overriding) {
        overriding = nested;
        overridingAt = i;
      }
    }
  }
  if (!blocks) return false;
  hit.sortingOrder = overriding ? overriding->sortingOrder() : root->sortingOrder();
  hit.root = static_cast<size_t>(listed - canvases.begin());
  // Goes from just below the root down to the graphic. With the graphic at 0, an overriding canvas
  // at 1 and the root at 3, indices 2 and 1 go into both paths and index 0 into the draw path
  // alone. A graphic on the root object gets empty paths.
  for (size_t i = rootAt; i-- > 0;) {
    int index = chain[i]->SiblingIndex();
    if (i >= overridingAt && overriding) hit.group.push_back(index);
    hit.draw.push_back(index);
  }
  return true;
}

}  // namespace

namespace {

std::vector<GameObject*> ChainUp(GameObject* go) {
  std::vector<GameObject*> chain;
  for (GameObject* o = go; o; o = o->parent()) chain.push_back(o);
  return chain;
}

size_t Depth(const GameObject& o) {
  size_t d = 0;
  for (const GameObject* p = o.parent(); p; p = p->parent()) ++d;
  return d;
}

}  // namespace

EventSystem::EventSystem() {
  // The pointer state this system reads is sampled by the input system, which must take its turn too.
  Engine::Current().System<InputSystem>();
}

EventSystem& EventSystem::Current() {
  return Engine::Current().System<EventSystem>();
}

bool EventSystem::IsPointerOverGameObject() {
  // Uses FindSystem so that asking without an event system answers false. The answer dates from
  // the latest PointerEvents.
  auto* es = Engine::Current().FindSystem<EventSystem>();
  return es && es->_overUi;
}

bool EventSystem::Eligible(const Component& c) {
  return c.enabled() && Engine::Current().Dispatchable(c);
}

void EventSystem::AddCanvas(Canvas& canvas) {
  // Listed once at most; the position in this list also breaks ties between root canvases of equal
  // sorting order.
  for (const auto& c : _canvases)
    if (c.get() == &canvas) return;
  _canvases.emplace_back(&canvas);
}

void EventSystem::RemoveCanvas(Canvas& canvas) {
  std::erase_if(_canvases, [&canvas](const Ref<Canvas>& c) { return !c || c.get() == &canvas; });
}

void EventSystem::AddLayoutGroup(LayoutGroup& group) {
  for (const auto& g : _layoutGroups)
    if (g.get() == &group) return;
  _layoutGroups.emplace_back(&group);
}

void EventSystem::RemoveLayoutGroup(LayoutGroup& group) {
  std::erase_if(_layoutGroups, [&group](const Ref<LayoutGroup>& g) { return !g || g.get() == &group; });
}

void EventSystem::UpdateCanvases() {
  std::erase_if(_canvases, [](const Ref<Canvas>& c) { return !c; });
  // Iterates over a copy, so that a change to the registered list during a refresh can't
  // invalidate the loop.
  auto canvases = _canvases;
  for (const auto& c : canvases)
    if (Canvas* canvas = c.get(); canvas && canvas->isActiveAndEnabled()) canvas->Refresh();

  std::erase_if(_layoutGroups, [](const Ref<LayoutGroup>& g) { return !g; });
  std::vector<LayoutGroup*> groups;
  for (const auto& g : _layoutGroups)
    if (g->isActiveAndEnabled()) groups.push_back(g.get());
  // Outer groups run before those nested in them; the stable sort keeps registration order among
  // equal depths.
  std::stable_sort(groups.begin(), groups.end(),
                   [](LayoutGroup* a, LayoutGroup* b) { return Depth(a->gameObject()) < Depth(b->gameObject()); });
  // Held as Refs and checked again in the loop, because one layout may destroy or disable a group
  // whose turn is still to come.
  std::vector<Ref<LayoutGroup>> alive(groups.begin(), groups.end());
  for (const auto& g : alive)
    if (LayoutGroup* group = g.get(); group && group->isActiveAndEnabled())
      Engine::Guard(*group, "layout", [group] { group->LayoutNow(); });
}

void EventSystem::AddGraphic(Graphic& graphic) {
  if (graphic._registryIndex >= 0) return;
  graphic._registryIndex = static_cast<int64_t>(_graphics.size());
  _graphics.push_back(&graphic);
}

void EventSystem::RemoveGraphic(Graphic& graphic) {
  auto i = graphic._registryIndex;
  if (i < 0 || static_cast<size_t>(i) >= _graphics.size() || _graphics[static_cast<size_t>(i)] != &graphic) return;
  // Fills the gap with the last graphic, so removal needs no search or shifting. This changes the
  // list's order, which does no harm since RaycastAll sorts its hits.
  _graphics[static_cast<size_t>(i)] = _graphics.back();
  _graphics[static_cast<size_t>(i)]->_registryIndex = i;
  _graphics.pop_back();
  // Must follow the index update above: when the graphic is itself the last one, that line writes
  // its old index back.
  graphic._registryIndex = -1;
}

std::vector<EventSystem::Hit> EventSystem::RaycastAll(const Vec2& screenPoint) {
  std::vector<Candidate> hits;
  for (Graphic* g : _graphics) {
    // The cheap tests run first; Place walks the whole parent chain and is left for graphics under
    // the pointer.
    if (!g->raycastTarget() || !g->enabled() || !g->ContainsScreenPoint(screenPoint)) continue;
    // An object's first graphic stands for it.
    if (g->gameObject().GetComponent<Graphic>() != g) continue;
    Candidate c;
    c.graphic = g;
    if (Place(c, _canvases)) hits.push_back(std::move(c));
  }
  std::sort(hits.begin(), hits.end(), DrawnAbove);
  std::vector<Hit> out;
  out.reserve(hits.size());
  for (const auto& h : hits) out.push_back({h.graphic, &h.graphic->gameObject()});
  return out;
}

GameObject* EventSystem::Raycast(const Vec2& screenPoint) {
  auto hits = RaycastAll(screenPoint);
  return hits.empty() ? nullptr : hits.front().gameObject;
}

void EventSystem::SetSelectedGameObject(GameObject* selected) {
  GameObject* old = _selected.get();
  if (old == selected) return;
  // Stored before the handlers run, so they see the new selection, and selecting the same object
  // again from within one returns early.
  _selected = selected;
  Execute<ISelectHandler>(old, [](ISelectHandler& h) { h.OnDeselect(); });
  Execute<ISelectHandler>(selected, [](ISelectHandler& h) { h.OnSelect(); });
}

void EventSystem::PointerEvents() {
  // Comes before the raycast, so that hits are tested against rects fitted to the current screen.
  UpdateCanvases();
  auto& input = InputSystem::Current();
  _pointer.position = input.pointerPosition();
  _pointer.delta = input.pointerDelta();
  GameObject* hit = Raycast(_pointer.position);
  _overUi = hit != nullptr;
  if (input.pointerDown()) {
    Press(hit);
  } else if (input.pointerHeld()) {
    Move(hit);
  } else if (input.pointerUp()) {
    ReleasePointer(hit);
  }
}

void EventSystem::Hover(GameObject* target) {
  // A destroyed target reads as null while its parents may still be hovered, so a null target
  // returns early only when the hovered list is empty.
  if (target == _pointer.pointerEnter.get() && (target || _hovered.empty())) return;
  std::erase_if(_hovered, [](const Ref<GameObject>& o) { return !o; });
  auto chain = ChainUp(target);
  // Leave what is not shared with the new target (deepest first), enter what is new.
  std::vector<Ref<GameObject>> keep;
  auto hovered = _hovered;
  for (const auto& h : hovered) {
    GameObject* o = h.get();
    if (!o) continue;
    if (std::find(chain.begin(), chain.end(), o) != chain.end()) {
      keep.push_back(h);
    } else {
      Execute<IPointerExitHandler>(o, [this](IPointerExitHandler& x) { x.OnPointerExit(_pointer); });
    }
  }
  _hovered = keep;
  // Set between the two passes: exit handlers still see the old target, enter handlers the new
  // one.
  _pointer.pointerEnter = target;
  std::vector<GameObject*> entering;
  for (GameObject* o : chain) {
    bool known = std::any_of(_hovered.begin(), _hovered.end(), [o](const Ref<GameObject>& h) { return h.get() == o; });
    // Once one ancestor is known, those above it were entered with it. Going from one child of a
    // panel to another exits the first and enters the second, and the panel gets neither call.
    if (known) break;
    entering.push_back(o);
  }
  for (GameObject* o : entering) {
    _hovered.emplace_back(o);
    Execute<IPointerEnterHandler>(o, [this](IPointerEnterHandler& x) { x.OnPointerEnter(_pointer); });
  }
}

void EventSystem::Press(GameObject* hit) {
  Hover(hit);
  _pointer.pressPosition = _pointer.position;
  _pointer.eligibleForClick = true;
  _pointer.dragging = false;
  // Runs before the pointer-down handlers, so a selection made by one of them isn't cleared again.
  // Pressing within the selected object keeps it selected.
  if (GetEventHandler<ISelectHandler>(hit) != _selected.get()) SetSelectedGameObject(nullptr);
  GameObject* pressed =
      ExecuteHierarchy<IPointerDownHandler>(hit, [this](IPointerDownHandler& h) { h.OnPointerDown(_pointer); });
  // Without a pointer-down handler, the click handler's object is remembered instead, so that the
  // release can still click it.
  if (!pressed) pressed = GetEventHandler<IPointerClickHandler>(hit);
  _pointer.pointerPress = pressed;
  _pointer.rawPointerPress = hit;
  _pointer.pointerDrag = GetEventHandler<IDragHandler>(hit);
}

void EventSystem::Move(GameObject* hit) {
  Hover(hit);
  GameObject* drag = _pointer.pointerDrag.get();
  if (!drag) return;
  if (!_pointer.dragging) {
    // Measured from the press position, not from the last frame: with a threshold of 10, an offset
    // of (6, 8) is just enough to begin.
    float moved = glm::length(_pointer.position - _pointer.pressPosition);
    if (moved < static_cast<float>(pixelDragThreshold)) return;
    Execute<IBeginDragHandler>(drag, [this](IBeginDragHandler& h) { h.OnBeginDrag(_pointer); });
    _pointer.dragging = true;
    // A drag taken by another element than the pressed one cancels the press: no click follows.
    if (GameObject* pressed = _pointer.pointerPress.get(); pressed != drag) {
      Execute<IPointerUpHandler>(pressed, [this](IPointerUpHandler& h) { h.OnPointerUp(_pointer); });
      _pointer.eligibleForClick = false;
      _pointer.pointerPress.reset();
      _pointer.rawPointerPress.reset();
    }
  }
  // The drag target is read again here, as the handlers above may have destroyed it. A pointer
  // that stands still sends no drag call.
  if (_pointer.delta != Vec2(0.0f))
    Execute<IDragHandler>(_pointer.pointerDrag.get(), [this](IDragHandler& h) { h.OnDrag(_pointer); });
}

void EventSystem::ReleasePointer(GameObject* hit) {
  GameObject* pressed = _pointer.pointerPress.get();
  Execute<IPointerUpHandler>(pressed, [this](IPointerUpHandler& h) { h.OnPointerUp(_pointer); });
  GameObject* clickHandler = GetEventHandler<IPointerClickHandler>(hit);
  // A click needs the release to resolve to the same object as the press. The Ref is tested again
  // because the up handler may have destroyed that object. A drag handled by the pressed object
  // itself doesn't prevent the click.
  if (pressed && pressed == clickHandler && _pointer.eligibleForClick && _pointer.pointerPress)
    Execute<IPointerClickHandler>(pressed, [this](IPointerClickHandler& h) { h.OnPointerClick(_pointer); });
  if (GameObject* drag = _pointer.pointerDrag.get(); drag && _pointer.dragging)
    Execute<IEndDragHandler>(drag, [this](IEndDragHandler& h) { h.OnEndDrag(_pointer); });
  // Cleared before the final Hover, so exit handlers see a pointer with no press or drag in
  // progress.
  _pointer.eligibleForClick = false;
  _pointer.dragging = false;
  _pointer.pointerPress.reset();
  _pointer.rawPointerPress.reset();
  _pointer.pointerDrag.reset();
  // A finger that lifts leaves what it was over.
  Hover(nullptr);
}

}  // namespace engine
