#include "platform/ui/EventSystem.h"

#include <algorithm>

#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/LayoutGroup.h"

namespace engine {
namespace {

struct Candidate {
  int sortingOrder;
  int group;
  int draw;
  Graphic* graphic;
};

struct Collector {
  Vec2 point;
  std::vector<Candidate> hits;
  int groups = 0;
  int draws = 0;

  void Walk(GameObject& o, const GameObject& root, int sorting, int group, bool blocks) {
    if (!o.activeInHierarchy()) return;
    if (&o != &root) {
      if (auto* nested = o.GetComponent<Canvas>()) {
        if (!nested->enabled()) return;
        if (nested->overrideSorting()) {
          sorting = nested->sortingOrder();
          group = ++groups;
        }
      }
    }
    for (const auto& c : o.components()) {
      auto* g = dynamic_cast<CanvasGroup*>(c.get());
      if (!g || !g->enabled()) continue;
      blocks = g->ignoreParentGroups() ? g->blocksRaycasts() : blocks && g->blocksRaycasts();
    }
    if (auto* graphic = o.GetComponent<Graphic>()) {
      int draw = draws++;
      if (blocks && graphic->enabled() && graphic->raycastTarget())
        if (auto* rt = graphic->rectTransform(); rt && rt->ContainsScreenPoint(point))
          hits.push_back({sorting, group, draw, graphic});
    }
    for (GameObject* child : o.children()) Walk(*child, root, sorting, group, blocks);
  }
};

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
  auto* es = Engine::Current().FindSystem<EventSystem>();
  return es && es->_overUi;
}

bool EventSystem::Eligible(const Component& c) {
  return c.enabled() && Engine::Current().Dispatchable(c);
}

void EventSystem::AddCanvas(Canvas& canvas) {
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
  auto canvases = _canvases;
  for (const auto& c : canvases)
    if (Canvas* canvas = c.get(); canvas && canvas->isActiveAndEnabled()) canvas->Refresh();

  std::erase_if(_layoutGroups, [](const Ref<LayoutGroup>& g) { return !g; });
  std::vector<LayoutGroup*> groups;
  for (const auto& g : _layoutGroups)
    if (g->isActiveAndEnabled()) groups.push_back(g.get());
  std::stable_sort(groups.begin(), groups.end(),
                   [](LayoutGroup* a, LayoutGroup* b) { return Depth(a->gameObject()) < Depth(b->gameObject()); });
  std::vector<Ref<LayoutGroup>> alive(groups.begin(), groups.end());
  for (const auto& g : alive)
    if (LayoutGroup* group = g.get(); group && group->isActiveAndEnabled())
      Engine::Guard(*group, "layout", [group] { group->LayoutNow(); });
}

std::vector<EventSystem::Hit> EventSystem::RaycastAll(const Vec2& screenPoint) {
  Collector collector{screenPoint, {}, 0, 0};
  for (const auto& c : _canvases) {
    Canvas* canvas = c.get();
    if (!canvas || !canvas->isActiveAndEnabled() || !canvas->isRootCanvas()) continue;
    if (canvas->renderMode() == RenderMode::WorldSpace) continue;  // reached through a camera, which the UI has not
    GameObject& root = canvas->gameObject();
    collector.Walk(root, root, canvas->sortingOrder(), ++collector.groups, true);
  }
  auto& hits = collector.hits;
  std::stable_sort(hits.begin(), hits.end(), [](const Candidate& a, const Candidate& b) {
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
    if (a.group != b.group) return a.group > b.group;
    return a.draw > b.draw;
  });
  std::vector<Hit> out;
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
  _selected = selected;
  Execute<ISelectHandler>(old, [](ISelectHandler& h) { h.OnDeselect(); });
  Execute<ISelectHandler>(selected, [](ISelectHandler& h) { h.OnSelect(); });
}

void EventSystem::PointerEvents() {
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
  _pointer.pointerEnter = target;
  std::vector<GameObject*> entering;
  for (GameObject* o : chain) {
    bool known = std::any_of(_hovered.begin(), _hovered.end(), [o](const Ref<GameObject>& h) { return h.get() == o; });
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
  if (GetEventHandler<ISelectHandler>(hit) != _selected.get()) SetSelectedGameObject(nullptr);
  GameObject* pressed =
      ExecuteHierarchy<IPointerDownHandler>(hit, [this](IPointerDownHandler& h) { h.OnPointerDown(_pointer); });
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
  if (_pointer.delta != Vec2(0.0f))
    Execute<IDragHandler>(_pointer.pointerDrag.get(), [this](IDragHandler& h) { h.OnDrag(_pointer); });
}

void EventSystem::ReleasePointer(GameObject* hit) {
  GameObject* pressed = _pointer.pointerPress.get();
  Execute<IPointerUpHandler>(pressed, [this](IPointerUpHandler& h) { h.OnPointerUp(_pointer); });
  GameObject* clickHandler = GetEventHandler<IPointerClickHandler>(hit);
  if (pressed && pressed == clickHandler && _pointer.eligibleForClick && _pointer.pointerPress)
    Execute<IPointerClickHandler>(pressed, [this](IPointerClickHandler& h) { h.OnPointerClick(_pointer); });
  if (GameObject* drag = _pointer.pointerDrag.get(); drag && _pointer.dragging)
    Execute<IEndDragHandler>(drag, [this](IEndDragHandler& h) { h.OnEndDrag(_pointer); });
  _pointer.eligibleForClick = false;
  _pointer.dragging = false;
  _pointer.pointerPress.reset();
  _pointer.rawPointerPress.reset();
  _pointer.pointerDrag.reset();
  // A finger that lifts leaves what it was over.
  Hover(nullptr);
}

}  // namespace engine
