#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace engine {

class GameObject;
class Component;
class Asset;

// Non-template helpers the reference slots use; defined with GameObject.
GameObject* AsGameObject(Object* target);
Component* FindComponentOn(GameObject* object, bool (*matches)(Component*));

// A type-erased reference field: lets a visitor read or assign it without knowing T.
class RefSlot {
 public:
  virtual ~RefSlot() = default;
  // Assigns `target` or the first fitting component on it; false when nothing fits.
  virtual bool Assign(Object* target) = 0;
  virtual Object* Target() const = 0;
  virtual void Reset() = 0;
  // True when the slot wants a GameObject that may be a prefab template.
  virtual bool WantsGameObject() const = 0;
};

class AssetSlot {
 public:
  virtual ~AssetSlot() = default;
  virtual bool Assign(const std::shared_ptr<Asset>& asset) = 0;
  virtual std::shared_ptr<Asset> Target() const = 0;
};

template <typename T>
class RefSlotT final : public RefSlot {
 public:
  explicit RefSlotT(Ref<T>& ref) : _ref(ref) {}
  bool Assign(Object* target) override {
    if (!target) {
      _ref.reset();
      return true;
    }
    if (auto* direct = dynamic_cast<T*>(target)) {
      _ref = Ref<T>(direct);
      return true;
    }
    if constexpr (!std::is_same_v<T, GameObject>) {
      if (auto* go = AsGameObject(target)) {
        if (auto* c = FindComponentOn(go, [](Component* x) { return dynamic_cast<T*>(x) != nullptr; })) {
          _ref = Ref<T>(dynamic_cast<T*>(c));
          return true;
        }
      }
    }
    return false;
  }
  Object* Target() const override { return _ref.get(); }
  void Reset() override { _ref.reset(); }
  bool WantsGameObject() const override { return std::is_same_v<T, GameObject>; }

 private:
  Ref<T>& _ref;
};

template <typename T>
class AssetSlotT final : public AssetSlot {
 public:
  explicit AssetSlotT(std::shared_ptr<T>& ref) : _ref(ref) {}
  bool Assign(const std::shared_ptr<Asset>& asset) override {
    if (!asset) {
      _ref.reset();
      return true;
    }
    auto typed = std::dynamic_pointer_cast<T>(asset);
    if (!typed) return false;
    _ref = std::move(typed);
    return true;
  }
  std::shared_ptr<Asset> Target() const override { return _ref; }

 private:
  std::shared_ptr<T>& _ref;
};

// Visitor over a component's or asset's fields by their design names. The same Bind() serves
// loading from files, copying on Instantiate and writing out. An empty name means "the current
// list element".
class Fields {
 public:
  virtual ~Fields() = default;

  virtual void Value(std::string_view name, bool& v) = 0;
  virtual void Value(std::string_view name, int& v) = 0;
  virtual void Value(std::string_view name, int64_t& v) = 0;
  virtual void Value(std::string_view name, float& v) = 0;
  virtual void Value(std::string_view name, double& v) = 0;
  virtual void Value(std::string_view name, std::string& v) = 0;
  virtual void Value(std::string_view name, Vec2& v) = 0;
  virtual void Value(std::string_view name, Vec3& v) = 0;
  virtual void Value(std::string_view name, Vec4& v) = 0;
  virtual void Value(std::string_view name, Quat& v) = 0;  // written as Euler degrees
  virtual void Value(std::string_view name, Color& v) = 0;
  // Enums travel as their value name when a table is given, else as the number.
  virtual void Enum(std::string_view name, int& v, std::span<const std::string_view> names) = 0;
  virtual void Reference(std::string_view name, RefSlot& slot) = 0;
  virtual void AssetReference(std::string_view name, AssetSlot& slot) = 0;

  // Nested records and lists. BeginList sets `count` when reading, uses it when writing.
  virtual bool BeginObject(std::string_view name) = 0;
  virtual void EndObject() = 0;
  virtual bool BeginList(std::string_view name, size_t& count) = 0;
  virtual void BeginElement(size_t index) = 0;
  virtual void EndElement() = 0;
  virtual void EndList() = 0;
  virtual bool IsReading() const = 0;

  // --- Convenience front end -------------------------------------------------------------------
  template <typename T>
  void operator()(std::string_view name, T& v) {
    Field(name, v);
  }

  template <typename T>
    requires requires(Fields& f, T& t) { f.Value(std::string_view{}, t); }
  void Field(std::string_view name, T& v) {
    Value(name, v);
  }

  template <typename E>
    requires std::is_enum_v<E>
  void Field(std::string_view name, E& e, std::span<const std::string_view> names = {}) {
    int v = static_cast<int>(e);
    Enum(name, v, names);
    e = static_cast<E>(v);
  }

  template <typename T>
  void Field(std::string_view name, Ref<T>& ref) {
    RefSlotT<T> slot(ref);
    Reference(name, slot);
  }

  template <typename T>
    requires std::is_base_of_v<Asset, T>
  void Field(std::string_view name, std::shared_ptr<T>& ref) {
    AssetSlotT<T> slot(ref);
    AssetReference(name, slot);
  }

  // A nested record with its own `void Bind(Fields&)`.
  template <typename T>
    requires requires(T& t, Fields& f) { t.Bind(f); }
  void Field(std::string_view name, T& record) {
    if (BeginObject(name)) {
      record.Bind(*this);
      EndObject();
    }
  }

  template <typename T>
  void Field(std::string_view name, std::vector<T>& list) {
    size_t count = list.size();
    if (!BeginList(name, count)) return;
    if (IsReading()) list.resize(count);
    for (size_t i = 0; i < list.size(); ++i) {
      BeginElement(i);
      if constexpr (std::is_same_v<T, bool>) {
        bool b = list[i];
        Field("", b);
        list[i] = b;
      } else {
        Field("", list[i]);
      }
      EndElement();
    }
    EndList();
  }
};

}  // namespace engine
