/*
 * Keeps the object tree and its active state. An object owns its components through unique
 * pointers, while parent, children and scene are plain pointers that the methods here keep
 * consistent with one another. SetActive and SetParentObject both end in RefreshActive, which
 * derives the effective state from scene, parent and own flag and hands a change to the engine's
 * Wake or Sleep. Messages go the other way, from an object to its components by method name, and
 * can spread down or up the tree.
 */
#include "platform/engine/GameObject.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"

namespace engine {

GameObject* AsGameObject(Object* target) { return dynamic_cast<GameObject*>(target); }

Component* FindComponentOn(GameObject* object, bool (*matches)(Component*)) {
  for (const auto& c : object->components())
    if (matches(c.get())) return c.get();
  return nullptr;
}

// The Transform goes in first, so it sits at the front of _components; ReplaceTransform relies on
// that position.
GameObject::GameObject(std::string_view name) {
  SetName(name);
  auto t = std::make_unique<Transform>();
  t->AttachTo(this);
  _transform = t.get();
  _components.push_back(std::move(t));
}

GameObject::~GameObject() {
  // The vector frees the components only after this body, so all of them are invalidated before
  // the first one goes.
  for (auto& c : _components) c->Invalidate();
}

void GameObject::SetName(std::string_view name) {
  Object::SetName(name);
  Engine::HierarchyChanged();
}

GameObject& GameObject::Create(std::string_view name, GameObject* parent) {
  return Engine::Current().CreateObject(name, parent);
}

void GameObject::SetActive(bool active) {
  if (_activeSelf == active) return;
  _activeSelf = active;
  RefreshActive();
}

// The effective state is the AND of three conditions: a scene that is not of the Templates kind,
// an active parent (a root counts as having one) and the own flag. When the result is unchanged
// the subtree is not visited.
void GameObject::RefreshActive() {
  bool parentActive = _parent ? _parent->_activeInHierarchy : true;
  bool live = _scene && _scene->kind() != Scene::Kind::Templates;
  bool now = live && parentActive && _activeSelf;
  if (now == _activeInHierarchy) return;
  if (_scene && _scene->building()) {
    // Hooks run once the whole scene exists.
    _activeInHierarchy = now;
    for (auto* child : _children) child->RefreshActive();
    return;
  }
  // With no engine there is nothing to run hooks, so just the flag is recorded.
  if (!Engine::HasCurrent()) {
    _activeInHierarchy = now;
    return;
  }
  if (now) {
    Engine::Current().Wake(*this);
  } else {
    Engine::Current().Sleep(*this);
  }
}

GameObject* GameObject::Child(std::string_view name) const {
  for (auto* c : _children)
    if (c->name() == name) return c;
  return nullptr;
}

// For "A/B" the first round finds child "A" and leaves "B", the second finds "B" and leaves
// nothing. A missing part ends the loop with null; an empty path gives this object itself.
GameObject* GameObject::FindPath(std::string_view path) const {
  const GameObject* current = this;
  while (!path.empty() && current) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    current = current->Child(part);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<GameObject*>(current);
}

GameObject* GameObject::Root() {
  GameObject* o = this;
  while (o->_parent) o = o->_parent;
  return o;
}

Component& GameObject::AddComponent(std::unique_ptr<Component> component) {
  Component& c = *component;
  c.AttachTo(this);
  _components.push_back(std::move(component));
  // The reference c outlives the move above, since moving the pointer leaves the component where
  // it is.
  if (Engine::HasCurrent() && _scene) Engine::Current().Attach(c);
  return c;
}

Transform& GameObject::ReplaceTransform(std::unique_ptr<Transform> transform) {
  // The pose must be copied while the old transform still exists; the assignment to front() below
  // destroys it.
  transform->CopyPoseFrom(*_transform);
  transform->AttachTo(this);
  Transform& t = *transform;
  _components.front()->Invalidate();
  _components.front() = std::move(transform);
  _transform = &t;
  // The children's world poses were computed under the transform that went.
  for (GameObject* child : _children) child->transform().ParentChanged();
  return t;
}

void GameObject::RemoveComponent(Component* component) {
  auto it = std::find_if(_components.begin(), _components.end(),
                         [component](const auto& c) { return c.get() == component; });
  if (it != _components.end()) _components.erase(it);
}

namespace {
bool Deliver(GameObject& o, std::string_view method, const MessageArg& arg) {
  bool received = false;
  // Index loop: a receiver may add components.
  for (size_t i = 0; i < o.components().size(); ++i) {
    Component* c = o.components()[i].get();
    // A component destroyed by an earlier receiver can still be in the list.
    if (c->life().destroyed) continue;
    if (c->ReceiveMessage(method, arg)) received = true;
  }
  return received;
}

bool Finish(bool received, std::string_view method, const GameObject& o, SendMessageOptions options) {
  if (!received && options == SendMessageOptions::RequireReceiver) {
    Log::Error("[ENGINE] SendMessage " + std::string(method) + " has no receiver on '" + o.name() + "'");
  }
  return received;
}
}  // namespace

bool GameObject::SendMessage(std::string_view method, const MessageArg& arg, SendMessageOptions options) {
  return Finish(Deliver(*this, method, arg), method, *this, options);
}

bool GameObject::BroadcastMessage(std::string_view method, const MessageArg& arg, SendMessageOptions options) {
  bool received = Deliver(*this, method, arg);
  // Iterates over a copy, as a receiver may change the child list. Children are called with the
  // default options, so a missing receiver is logged at most once, for the object the broadcast
  // began at.
  auto children = _children;
  for (auto* child : children)
    if (child->activeInHierarchy() && child->BroadcastMessage(method, arg)) received = true;
  return Finish(received, method, *this, options);
}

bool GameObject::SendMessageUpwards(std::string_view method, const MessageArg& arg, SendMessageOptions options) {
  bool received = false;
  for (GameObject* o = this; o; o = o->_parent)
    if (Deliver(*o, method, arg)) received = true;
  return Finish(received, method, *this, options);
}

void GameObject::SetScene(Scene* scene) {
  _scene = scene;
  for (auto* child : _children) child->SetScene(scene);
}

void GameObject::SetParentObject(GameObject* parent, int siblingIndex) {
  if (parent == _parent) return;
  // Walks up from the new parent; meeting this object would close a loop and make every upward
  // walk endless.
  for (GameObject* p = parent; p; p = p->_parent) {
    if (p == this) {
      Log::Error("[ENGINE] '" + name() + "' cannot become a child of its own descendant");
      return;
    }
  }
  // The old list is chosen by the old _parent, so leaving it comes before the assignment.
  if (_parent) {
    std::erase(_parent->_children, this);
  } else if (_scene) {
    std::erase(_scene->roots(), this);
  }
  _parent = parent;
  Engine::HierarchyChanged();
  _transform->ParentChanged();
  if (parent) {
    auto& list = parent->_children;
    if (siblingIndex < 0 || static_cast<size_t>(siblingIndex) >= list.size()) {
      list.push_back(this);
    } else {
      list.insert(list.begin() + siblingIndex, this);
    }
    if (parent->_scene != _scene) SetScene(parent->_scene);
  } else if (_scene) {
    _scene->roots().push_back(this);
  }
  // Comes last because it reads the new parent and the new scene.
  RefreshActive();
}

void GameObject::MoveChild(GameObject* child, int index) {
  auto it = std::find(_children.begin(), _children.end(), child);
  if (it == _children.end()) return;
  _children.erase(it);
  Engine::HierarchyChanged();
  // The index counts positions after the removal: moving A to 2 in A, B, C leaves B, C and then
  // gives B, C, A.
  index = std::clamp(index, 0, static_cast<int>(_children.size()));
  _children.insert(_children.begin() + index, child);
}

int GameObject::SiblingIndex() const {
  const auto& list = _parent ? _parent->_children : (_scene ? _scene->GetRootGameObjects() : _children);
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? 0 : static_cast<int>(it - list.begin());
}

}  // namespace engine
