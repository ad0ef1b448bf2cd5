#pragma once

#include <string_view>
#include <type_traits>

#include "platform/engine/Component.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"

namespace engine {

// A weak reference to a component by an interface it implements (a lower layer's contract that a
// higher layer's component fulfils): reads as none once the component is gone. As a scene field it names
// an object or component, and takes the first component there that implements the interface.
template <typename I>
class InterfaceRef {
 public:
  InterfaceRef() = default;
  template <typename T>
  requires std::is_base_of_v<Component, T> && std::is_base_of_v<I, T> InterfaceRef(T& component)
      : _component(&component), _interface(&component) {}

  I* get() const { return _component ? _interface : nullptr; }
  I* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }
  Component* component() const { return _component.get(); }
  void reset() { *this = InterfaceRef(); }

  void Bind(Fields& f, std::string_view name) {
    Slot slot(*this);
    f.Reference(name, slot);
  }

 private:
  class Slot final : public RefSlot {
   public:
    explicit Slot(InterfaceRef& ref) : _ref(ref) {}
    bool Assign(Object* target) override {
      _ref.reset();
      if (!target) return true;
      Component* found = dynamic_cast<Component*>(target);
      if (!found || !dynamic_cast<I*>(found)) {
        GameObject* object = AsGameObject(target);
        if (!object && found && found->HasGameObject()) object = &found->gameObject();
        found = object ? FindComponentOn(object, [](Component* c) { return dynamic_cast<I*>(c) != nullptr; }) : nullptr;
      }
      if (!found) return false;
      _ref._component = found;
      _ref._interface = dynamic_cast<I*>(found);
      return true;
    }
    Object* Target() const override { return _ref._component.get(); }
    void Reset() override { _ref.reset(); }
    bool WantsGameObject() const override { return false; }

   private:
    InterfaceRef& _ref;
  };

  Ref<Component> _component;
  I* _interface = nullptr;
};

}  // namespace engine
