#pragma once

#include <any>
#include <functional>
#include <memory>
#include <mutex>
#include <typeindex>
#include <unordered_map>

namespace kivo {

// Which class serves each module interface: each module library registers its factory (in its
// RegisterXxxTypes), and the scene's KivoGameInstaller binds every interface that has one. A static
// class over one table that tests can reset.
class ModuleRegistry {
 public:
  template <typename I>
  using Factory = std::function<std::shared_ptr<I>()>;

  template <typename I>
  static void Register(Factory<I> factory) {
    std::lock_guard lock(Mutex());
    Table()[std::type_index(typeid(I))] = std::move(factory);
  }

  // Empty when no class was registered for I.
  template <typename I>
  static Factory<I> Get() {
    std::lock_guard lock(Mutex());
    auto it = Table().find(std::type_index(typeid(I)));
    if (it == Table().end()) return nullptr;
    return std::any_cast<Factory<I>>(it->second);
  }

  template <typename I>
  static void Unregister() {
    std::lock_guard lock(Mutex());
    Table().erase(std::type_index(typeid(I)));
  }

  static void Reset() {
    std::lock_guard lock(Mutex());
    Table().clear();
  }

 private:
  static std::mutex& Mutex() {
    static std::mutex m;
    return m;
  }
  static std::unordered_map<std::type_index, std::any>& Table() {
    static std::unordered_map<std::type_index, std::any> table;
    return table;
  }
};

}  // namespace kivo
