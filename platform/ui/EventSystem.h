#pragma once

#include <vector>

#include "platform/engine/Engine.h"
#include "platform/ui/RectTransform.h"

namespace engine {

class Canvas;
class Graphic;
class LayoutGroup;

// What a UI pointer handler hears. Positions are screen pixels from the bottom-left corner; `delta` is
// the movement since the previous frame.
struct PointerEventData {
  Vec2 position{0.0f};
  Vec2 delta{0.0f};
  Vec2 pressPosition{0.0f};
  int button = 0;
  bool dragging = false;
  bool eligibleForClick = false;
  Ref<GameObject> pointerEnter;     // the hovered element (the one hit)
  Ref<GameObject> pointerPress;     // the element that took the press
  Ref<GameObject> rawPointerPress;  // the element hit at the press
  Ref<GameObject> pointerDrag;      // the element being dragged
  // Overlay canvases have no event camera; a screen point is already in their world space.
  const void* pressEventCamera = nullptr;
};

// Handler interfaces a UI component implements to hear the pointer on its element or on a child.
class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& eventData) = 0;
};
class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& eventData) = 0;
};
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& eventData) = 0;
};
class IPointerEnterHandler {
 public:
  virtual ~IPointerEnterHandler() = default;
  virtual void OnPointerEnter(PointerEventData& eventData) = 0;
};
class IPointerExitHandler {
 public:
  virtual ~IPointerExitHandler() = default;
  virtual void OnPointerExit(PointerEventData& eventData) = 0;
};
class IBeginDragHandler {
 public:
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(PointerEventData& eventData) = 0;
};
class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(PointerEventData& eventData) = 0;
};
class IEndDragHandler {
 public:
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(PointerEventData& eventData) = 0;
};
class ISelectHandler {
 public:
  virtual ~ISelectHandler() = default;
  virtual void OnSelect() = 0;
  virtual void OnDeselect() = 0;
};

// The UI's turn in the frame (PointerEvents): fits the screen-space canvases to the screen, runs the
// layout groups, hit-tests the primary pointer against the raycast targets of every enabled canvas
// (higher sorting order first, then later siblings over earlier ones; a canvas group that blocks no
// raycasts hides its subtree) and delivers down, up, click, enter, exit and drag to the element hit
// and its parents. The enabled graphics are kept in a registry, so a hit test looks at each of them
// once, by the screen box it keeps, and only the few under the pointer are placed in drawing order. The pointer behaves
// as a finger: an element is entered when pressed and exited after the release. A click fires on release over the
// element that got the press.
class EventSystem final : public EngineSystem {
 public:
  EventSystem();
  static EventSystem& Current();
  // Whether the pointer is over a raycast target of an enabled canvas this frame.
  static bool IsPointerOverGameObject();

  struct Hit {
    Graphic* graphic;
    GameObject* gameObject;
  };
  // Every raycast target under the screen point, topmost first.
  std::vector<Hit> RaycastAll(const Vec2& screenPoint);
  // The element the pointer would reach, or none.
  GameObject* Raycast(const Vec2& screenPoint);

  GameObject* currentSelectedGameObject() const { return _selected.get(); }
  void SetSelectedGameObject(GameObject* selected);
  int pixelDragThreshold = 10;
  const PointerEventData& pointer() const { return _pointer; }

  // Canvases, graphics and layout groups join while enabled.
  void AddCanvas(Canvas& canvas);
  void RemoveCanvas(Canvas& canvas);
  void AddGraphic(Graphic& graphic);
  void RemoveGraphic(Graphic& graphic);
  void AddLayoutGroup(LayoutGroup& group);
  void RemoveLayoutGroup(LayoutGroup& group);
  // Fits the canvases and runs every enabled layout group, parents before children.
  void UpdateCanvases();

  void PointerEvents() override;

  // Handler lookup as the toolkit does it: the first object from `go` upwards with an active, enabled
  // component implementing T; Execute calls T on every such component of that one object.
  template <typename T>
  static GameObject* GetEventHandler(GameObject* go) {
    for (GameObject* o = go; o; o = o->parent())
      if (HasHandler<T>(*o)) return o;
    return nullptr;
  }
  template <typename T, typename F>
  static bool Execute(GameObject* go, F&& call) {
    if (!go || !go->IsAlive()) return false;
    bool handled = false;
    for (size_t i = 0; i < go->components().size(); ++i) {
      Component* c = go->components()[i].get();
      auto* h = dynamic_cast<T*>(c);
      if (!h || !Eligible(*c)) continue;
      handled = true;
      Engine::Guard(*c, "UI event", [&] { call(*h); });
      if (!go->IsAlive()) break;
    }
    return handled;
  }
  template <typename T, typename F>
  static GameObject* ExecuteHierarchy(GameObject* go, F&& call) {
    GameObject* target = GetEventHandler<T>(go);
    if (target) Execute<T>(target, call);
    return target;
  }

 private:
  template <typename T>
  static bool HasHandler(const GameObject& o) {
    for (const auto& c : o.components())
      if (dynamic_cast<T*>(c.get()) && Eligible(*c)) return true;
    return false;
  }
  static bool Eligible(const Component& c);
  void Hover(GameObject* target);
  void Press(GameObject* hit);
  void Move(GameObject* hit);
  void ReleasePointer(GameObject* hit);

  std::vector<Ref<Canvas>> _canvases;
  std::vector<Graphic*> _graphics;  // each knows its place; it leaves when disabled or destroyed
  std::vector<Ref<LayoutGroup>> _layoutGroups;
  std::vector<Ref<GameObject>> _hovered;
  PointerEventData _pointer;
  Ref<GameObject> _selected;
  bool _overUi = false;
};

}  // namespace engine
