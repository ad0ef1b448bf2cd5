/*
 * Decides when components receive Awake, OnEnable and OnDisable. Attach handles a newly added
 * component, Wake and Sleep a subtree whose active state changes, and EnableComponent and
 * DisableComponent a single one. They share two marks in life(): awakened lets Awake run once, and
 * enableCalled pairs OnEnable with OnDisable. Both are updated before the hook runs, so a hook
 * that comes back here does not trigger itself again.
 */
#include "platform/engine/Engine.h"

namespace engine {

// --- Lifecycle ----------------------------------------------------------------------------------

void Engine::Attach(Component& c) {
  c.life().behaviour = c.IsBehaviour();
  // Only behaviours take frame callbacks; transforms stay out of the per-frame lists.
  if (c.life().behaviour) {
    // The slot is the component's index in _components, which lets destruction find the entry
    // without a search.
    c.life().slot = static_cast<int64_t>(_components.size());
    _components.push_back(&c);
    if (c.life().hooks & kGuiHook) _gui.emplace_back(&c);
  }
  GameObject& o = c.gameObject();
  // The component is registered by now, but its hooks wait; Wake or BuildScene can run them later.
  if (!o.activeInHierarchy() || (o.scene() && (o.scene()->building() || o.scene()->frozen()))) return;
  c.life().awakened = true;
  Guard(c, "Awake", [&c] { c.Awake(); });
  // Read after Awake, which may have disabled or destroyed the component.
  if (c.enabled() && !c.life().destroyed && Dispatchable(c)) {
    SetEnableCalled(c, true);
    Guard(c, "OnEnable", [&c] { c.OnEnable(); });
  }
}

void Engine::Wake(GameObject& root) {
  std::vector<GameObject*> woken;
  std::vector<GameObject*> stack{&root};
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    bool parentActive = o->parent() ? o->parent()->activeInHierarchy() : true;
    if (!o->activeSelf() || !parentActive) continue;
    o->SetActiveInHierarchy(true);
    woken.push_back(o);
    const auto& kids = o->children();
    // Pushed in reverse so that the first child is popped first, and its subtree is finished
    // before the second child's.
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(*it);
  }
  auto each = [&](auto&& fn) {
    for (auto* o : woken) {
      // Indexed with the size read afresh, because a hook may add components and move the list.
      for (size_t i = 0; i < o->components().size(); ++i) {
        Component* c = o->components()[i].get();
        if (!c->life().destroyed && Dispatchable(*c)) fn(*c);
      }
    }
  };
  each([](Component& c) {
    if (c.life().awakened) return;
    c.life().awakened = true;
    Guard(c, "Awake", [&c] { c.Awake(); });
  });
  // A second pass, so OnEnable can rely on the Awake calls of the whole woken subtree having been
  // made.
  each([this](Component& c) {
    if (!c.enabled() || c.life().enableCalled || !c.life().awakened) return;
    SetEnableCalled(c, true);
    Guard(c, "OnEnable", [&c] { c.OnEnable(); });
  });
}

void Engine::Sleep(GameObject& root) {
  std::vector<GameObject*> slept;
  std::vector<GameObject*> stack{&root};
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    if (!o->activeInHierarchy()) continue;
    o->SetActiveInHierarchy(false);
    slept.push_back(o);
    const auto& kids = o->children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(*it);
  }
  // The whole subtree is already marked inactive when the first OnDisable runs.
  for (auto* o : slept) {
    for (size_t i = 0; i < o->components().size(); ++i) {
      Component* c = o->components()[i].get();
      // Routines and delayed calls end even for a component whose OnEnable was not called.
      StopRoutines(*c);
      CancelInvokes(*c);
      if (!c->life().enableCalled) continue;
      SetEnableCalled(*c, false);
      Guard(*c, "OnDisable", [c] { c->OnDisable(); });
    }
  }
}

void Engine::EnableComponent(Component& c) {
  if (!Dispatchable(c) || c.life().enableCalled) return;
  if (!c.life().awakened) {
    c.life().awakened = true;
    Guard(c, "Awake", [&c] { c.Awake(); });
  }
  SetEnableCalled(c, true);
  Guard(c, "OnEnable", [&c] { c.OnEnable(); });
}

void Engine::DisableComponent(Component& c) {
  if (!c.life().enableCalled) return;
  SetEnableCalled(c, false);
  Guard(c, "OnDisable", [&c] { c.OnDisable(); });
}

}  // namespace engine
