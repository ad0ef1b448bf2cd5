#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"

namespace engine {

class Scene;

// A scene object: name, tag, layer, active flag, an ordered list of children, a Transform
// (always its first component) and its other components.
class GameObject final : public Object {
 public:
  explicit GameObject(std::string_view name = "GameObject");
  ~GameObject() override;

  // Creates an object in the active scene (or under `parent`). Its components wake at once when active.
  static GameObject& Create(std::string_view name = "GameObject", GameObject* parent = nullptr);
  void SetName(std::string_view name) override;

  const std::string& tag() const { return _tag; }
  void SetTag(std::string_view tag) { _tag = tag; }
  bool CompareTag(std::string_view tag) const { return _tag == tag; }
  int layer() const { return _layer; }
  void SetLayer(int layer) { _layer = layer; }

  bool activeSelf() const { return _activeSelf; }
  bool activeInHierarchy() const { return _activeInHierarchy; }
  void SetActive(bool active);

  Transform& transform() const { return *_transform; }
  Scene* scene() const { return _scene; }

  // Hierarchy. Children keep their order; the transform's SetParent moves objects.
  GameObject* parent() const { return _parent; }
  const std::vector<GameObject*>& children() const { return _children; }
  GameObject* Child(std::string_view name) const;
  // Finds a descendant by a "A/B/C" path relative to this object.
  GameObject* FindPath(std::string_view path) const;
  GameObject* Root();

  // Components.
  template <typename T>
  T& AddComponent() {
    if constexpr (std::is_base_of_v<Transform, T>) {
      return static_cast<T&>(ReplaceTransform(std::make_unique<T>()));
    } else {
      auto made = std::make_unique<T>();
      made->life().hooks = DeclaredFrameHooks<T>();
      return static_cast<T&>(AddComponent(std::move(made)));
    }
  }
  Component& AddComponent(std::unique_ptr<Component> component);
  Transform& ReplaceTransform(std::unique_ptr<Transform> transform);

  template <typename T>
  T* GetComponent() const {
    return FindComponent<T>(_components);
  }
  template <typename T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : _components)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  template <typename T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !_activeInHierarchy) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (auto* child : _children)
      if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <typename T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }
  template <typename T>
  T* GetComponentInParent() const {
    for (const GameObject* o = this; o; o = o->_parent)
      if (auto* t = o->GetComponent<T>()) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return _components; }

  // Messages by method name, to every component of this object that answers it.
  bool SendMessage(std::string_view method, const MessageArg& arg = {},
                   SendMessageOptions options = SendMessageOptions::DontRequireReceiver);
  bool SendMessage(std::string_view method, SendMessageOptions options) { return SendMessage(method, {}, options); }
  // The same to this object and all its descendants.
  bool BroadcastMessage(std::string_view method, const MessageArg& arg = {},
                        SendMessageOptions options = SendMessageOptions::DontRequireReceiver);
  // The same to this object and its ancestors.
  bool SendMessageUpwards(std::string_view method, const MessageArg& arg = {},
                          SendMessageOptions options = SendMessageOptions::DontRequireReceiver);

  // Engine bookkeeping.
  void SetScene(Scene* scene);
  void SetParentObject(GameObject* parent, int siblingIndex = -1);
  void MoveChild(GameObject* child, int index);
  int SiblingIndex() const;
  void RemoveComponent(Component* component);
  bool destroyRequested() const { return _destroyRequested; }
  void MarkDestroyRequested() { _destroyRequested = true; }
  // Recomputes activeInHierarchy for this subtree and runs the wake or sleep hooks.
  void RefreshActive();
  void SetActiveSilently(bool active) { _activeSelf = active; }
  void SetActiveInHierarchy(bool active) { _activeInHierarchy = active; }

 private:
  // A final type is matched by the identity of its type record, without a cast that walks the class tree
  // and compares type names (every type has one record: the whole game is one statically linked program).
  template <typename T>
  static T* FindComponent(const std::vector<std::unique_ptr<Component>>& list) {
    if constexpr (std::is_final_v<T>) {
      for (const auto& c : list)
        if (&typeid(*c) == &typeid(T)) return static_cast<T*>(c.get());
    } else {
      for (const auto& c : list)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
  }
  template <typename T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !_activeInHierarchy) return;
    for (const auto& c : _components)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (auto* child : _children) child->CollectInChildren<T>(out, includeInactive);
  }

  std::string _tag = "Untagged";
  int _layer = 0;
  bool _activeSelf = true;
  bool _activeInHierarchy = false;
  bool _destroyRequested = false;
  Transform* _transform = nullptr;
  Scene* _scene = nullptr;
  GameObject* _parent = nullptr;
  std::vector<GameObject*> _children;
  std::vector<std::unique_ptr<Component>> _components;
};

}  // namespace engine
