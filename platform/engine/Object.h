#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class Object;

// The one thing a weak reference holds: the live object, or null once it was destroyed.
struct ObjectHandle {
  Object* object = nullptr;
};

// Base of everything a scene holds (objects, components) and of settings assets.
class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  const std::string& name() const { return _name; }
  virtual void SetName(std::string_view name) { _name = name; }
  int64_t GetInstanceID() const { return _id; }

  const std::shared_ptr<ObjectHandle>& Handle() const { return _handle; }
  // Called by the object store when the object goes away; every weak reference reads as absent after.
  void Invalidate() { _handle->object = nullptr; }
  bool IsAlive() const { return _handle->object != nullptr; }

 private:
  std::string _name;
  int64_t _id;
  std::shared_ptr<ObjectHandle> _handle;
};

// A weak reference to a scene object or component: reads as absent after a destroy, never dangles.
template <typename T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : _handle(target ? static_cast<const Object*>(target)->Handle() : nullptr), _ptr(target) {}
  Ref(T& target) : Ref(&target) {}
  template <typename U>
    requires std::is_convertible_v<U*, T*>
  Ref(const Ref<U>& other) : Ref(other.get()) {}

  T* get() const { return (_handle && _handle->object) ? _ptr : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& other) const { return get() == other.get(); }
  bool operator==(const T* other) const { return get() == other; }

  void reset() {
    _handle.reset();
    _ptr = nullptr;
  }

 private:
  std::shared_ptr<ObjectHandle> _handle;
  T* _ptr = nullptr;
};

}  // namespace engine
