/*
 * Creates, destroys and finds objects, and owns them through _objects. Destroy with a delay only
 * queues; EndOfFrame later hands due entries to DestroyImmediate, which goes on to the GameObject
 * or the component path. Both paths run the hooks first, then end routines and delayed calls, and
 * leave a null in _components. Compact closes those gaps afterwards, so indices hold while a frame
 * is still running.
 */
#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/EngineInternal.h"
#include "platform/engine/Log.h"

namespace engine {

using internal::CollectPreOrder;

// --- Objects ------------------------------------------------------------------------------------

GameObject& Engine::CreateObject(std::string_view name, GameObject* parent, Scene* scene) {
  auto owned = std::make_unique<GameObject>(name);
  GameObject& o = *owned;
  _objects.emplace(&o, std::move(owned));
  HierarchyChanged();
  // A parent decides the scene, even when another scene is passed in; with neither, the object
  // joins the active one.
  Scene* target = parent ? parent->scene() : (scene ? scene : _active.get());
  o.SetScene(target);
  Attach(o.transform());
  if (parent) {
    o.SetParentObject(parent);
  } else {
    target->roots().push_back(&o);
    o.RefreshActive();
  }
  return o;
}

void Engine::Destroy(Object* object, float delay) {
  if (!object) return;
  if (auto* o = dynamic_cast<GameObject*>(object)) o->MarkDestroyRequested();
  // A negative delay counts as zero, and even zero waits for EndOfFrame. At time 10 a delay of 2.5
  // gives 12.5. The target is held as a Ref, so an object that dies earlier is noticed there.
  _pendingDestroys.push_back({Ref<Object>(object), _time.time + std::max(0.0f, delay)});
}

void Engine::DestroyImmediate(Object* object) {
  if (!object || !object->IsAlive()) return;
  if (auto* o = dynamic_cast<GameObject*>(object)) {
    Destroy(*o);
  } else if (auto* c = dynamic_cast<Component*>(object)) {
    if (dynamic_cast<Transform*>(c)) {
      Log::Error("[ENGINE] A Transform cannot be destroyed; destroy its GameObject instead");
      return;
    }
    DestroyComponent(*c);
  }
}

void Engine::DestroyComponent(Component& c) {
  if (c.life().destroyed) return;
  if (c.life().enableCalled) {
    SetEnableCalled(c, false);
    Guard(c, "OnDisable", [&c] { c.OnDisable(); });
  }
  // A component that was not awakened gets no OnDestroy.
  if (c.life().awakened) Guard(c, "OnDestroy", [&c] { c.OnDestroy(); });
  c.life().destroyed = true;
  // Done after the hooks, since they may still have started something; with destroyed set,
  // StartRoutine now refuses this owner.
  StopRoutines(c);
  CancelInvokes(c);
  if (c.life().slot >= 0 && static_cast<size_t>(c.life().slot) < _components.size() &&
      _components[static_cast<size_t>(c.life().slot)] == &c) {
    // Nulled rather than erased, because erasing would shift the slots of the components behind
    // it.
    _components[static_cast<size_t>(c.life().slot)] = nullptr;
    _needsCompaction = true;
  }
  c.Invalidate();
  // Last, because the owner may free the component here.
  if (c.HasGameObject() && dynamic_cast<Transform*>(&c) == nullptr) c.gameObject().RemoveComponent(&c);
}

void Engine::Destroy(GameObject& object) {
  // A repeated call for an object already gone does nothing.
  if (!object.IsAlive() || _objects.find(&object) == _objects.end()) return;
  HierarchyChanged();
  // Copied, because each destroyed child removes itself from the parent's list. Children go first,
  // so their OnDestroy runs before the parent's.
  auto children = object.children();
  for (auto* child : children) Destroy(*child);
  // Hooks of every component first, then the transform goes with the object.
  for (size_t i = 0; i < object.components().size(); ++i) {
    Component* c = object.components()[i].get();
    if (c->life().destroyed) continue;
    if (c->life().enableCalled) {
      SetEnableCalled(*c, false);
      Guard(*c, "OnDisable", [c] { c->OnDisable(); });
    }
    if (c->life().awakened) Guard(*c, "OnDestroy", [c] { c->OnDestroy(); });
  }
  // The destroyed marks come in a second loop, so during the hooks above the object's other
  // components are not yet invalidated.
  for (const auto& owned : object.components()) {
    Component* c = owned.get();
    c->life().destroyed = true;
    StopRoutines(*c);
    CancelInvokes(*c);
    auto slot = c->life().slot;
    if (slot >= 0 && static_cast<size_t>(slot) < _components.size() && _components[static_cast<size_t>(slot)] == c) {
      _components[static_cast<size_t>(slot)] = nullptr;
      _needsCompaction = true;
    }
    c->Invalidate();
  }
  if (GameObject* p = object.parent()) {
    auto& siblings = const_cast<std::vector<GameObject*>&>(p->children());
    std::erase(siblings, &object);
  } else if (object.scene()) {
    std::erase(object.scene()->roots(), &object);
  }
  Forget(object);
}

void Engine::Forget(GameObject& object) {
  // Must come before the erase, which drops the owning pointer and frees the object.
  object.Invalidate();
  _objects.erase(&object);
}

void Engine::Compact() {
  if (!_needsCompaction) {
    // Running lists can have holes although no behaviour was destroyed, so they are checked
    // separately.
    if (std::any_of(std::begin(_running), std::end(_running), [](const RunningList& l) { return l.holes; }))
      CompactRunning();
    return;
  }
  std::erase_if(_gui, [](const Ref<Component>& c) { return !c; });
  _needsCompaction = false;
  // Moves survivors down in order and renumbers them: with slots 0 and 2 in use and 1 null, slot 2
  // becomes 1 and the size becomes 2.
  size_t out = 0;
  for (size_t i = 0; i < _components.size(); ++i) {
    Component* c = _components[i];
    if (!c) continue;
    c->life().slot = static_cast<int64_t>(out);
    _components[out++] = c;
  }
  _components.resize(out);
  CompactRunning();
}

bool Engine::Visible(const Component& c, bool includeInactive) const {
  if (c.life().destroyed || !c.HasGameObject()) return false;
  const GameObject& o = c.gameObject();
  // Templates stay hidden even when inactive objects are asked for.
  if (!o.scene() || o.scene()->kind() == Scene::Kind::Templates) return false;
  return includeInactive || o.activeInHierarchy();
}

GameObject* Engine::Find(std::string_view name) const {
  // The active scene is searched before the kept one, and within a root the first match in
  // pre-order wins. The walk covers whole subtrees, so the cost grows with the number of objects.
  for (Scene* s : {_active.get(), _kept.get()}) {
    for (auto* root : s->GetRootGameObjects()) {
      std::vector<GameObject*> all;
      CollectPreOrder(*root, all);
      for (auto* o : all)
        if (o->activeInHierarchy() && o->name() == name) return o;
    }
  }
  return nullptr;
}

GameObject* Engine::FindWithTag(std::string_view tag) const {
  for (Scene* s : {_active.get(), _kept.get()}) {
    for (auto* root : s->GetRootGameObjects()) {
      std::vector<GameObject*> all;
      CollectPreOrder(*root, all);
      for (auto* o : all)
        if (o->activeInHierarchy() && o->CompareTag(tag)) return o;
    }
  }
  return nullptr;
}

void Engine::DontDestroyOnLoad(GameObject& object) {
  // The root is moved, not the object itself. UnloadScene destroys the roots listed in its scene,
  // so leaving that list is what lets the hierarchy survive a load.
  GameObject* root = object.Root();
  if (root->scene() == _kept.get()) return;
  if (root->scene()) std::erase(root->scene()->roots(), root);
  root->SetScene(_kept.get());
  _kept->roots().push_back(root);
  HierarchyChanged();
}

}  // namespace engine
