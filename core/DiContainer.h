#pragma once

#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>

namespace kivo {

// The binding registry of the framework's composition root: each bound type answers one shared
// instance. An instance bound under several types (its class and its interfaces) can be unbound as a
// whole, which is how a later settings installer replaces an earlier one.
class DiContainer {
 public:
  // Binds `instance` as the single instance of T and of every type in As.
  template <typename T, typename... As>
  void BindInstance(std::shared_ptr<T> instance) {
    const void* identity = instance.get();
    Put<T>(instance, identity);
    (Put<As>(std::static_pointer_cast<As>(instance), identity), ...);
  }

  // Binds I to one instance made by `factory` on the first resolve.
  template <typename I>
  void BindSingle(std::function<std::shared_ptr<I>()> factory) {
    Entry e;
    e.factory = [f = std::move(factory)]() -> std::shared_ptr<void> { return f(); };
    _entries[std::type_index(typeid(I))] = std::move(e);
  }

  // The bound instance, or null when T is unbound.
  template <typename T>
  std::shared_ptr<T> Resolve() {
    auto it = _entries.find(std::type_index(typeid(T)));
    if (it == _entries.end()) return nullptr;
    Entry& e = it->second;
    if (!e.instance && e.factory) {
      e.instance = e.factory();
      e.identity = e.instance.get();
      e.factory = nullptr;
    }
    return std::static_pointer_cast<T>(e.instance);
  }

  template <typename T>
  bool HasBinding() const {
    return _entries.count(std::type_index(typeid(T))) != 0;
  }

  // Removes the binding of T and every other binding of the same instance.
  template <typename T>
  void UnbindAll() {
    auto it = _entries.find(std::type_index(typeid(T)));
    if (it == _entries.end()) return;
    const void* identity = it->second.identity;
    _entries.erase(it);
    if (!identity) return;
    std::erase_if(_entries, [identity](const auto& entry) { return entry.second.identity == identity; });
  }

  size_t BindingCount() const { return _entries.size(); }

 private:
  struct Entry {
    std::shared_ptr<void> instance;  // points at the bound type's subobject
    const void* identity = nullptr;  // the instance as bound, shared by all its bindings
    std::function<std::shared_ptr<void>()> factory;
  };

  template <typename K>
  void Put(std::shared_ptr<K> typed, const void* identity) {
    Entry e;
    e.instance = std::move(typed);
    e.identity = identity;
    _entries[std::type_index(typeid(K))] = std::move(e);
  }

  std::unordered_map<std::type_index, Entry> _entries;
};

// Something in a scene that takes its references from the container before it starts.
class IInjectable {
 public:
  virtual ~IInjectable() = default;
  virtual void Inject(DiContainer& container) = 0;
};

// Adds bindings to the container while the scene's context installs.
class IInstaller {
 public:
  virtual ~IInstaller() = default;
  virtual void InstallBindings(DiContainer& container) = 0;
};

}  // namespace kivo
