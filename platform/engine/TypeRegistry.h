#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>

#include "platform/engine/Asset.h"
#include "platform/engine/Component.h"

namespace engine {

// Component and asset types by the names scene files use. Each library fills it through an explicit
// registration function (nothing rides on static initialisation that a linker could drop).
class TypeRegistry {
 public:
  template <typename T>
  static void RegisterComponent(std::string_view name) {
    AddComponentType(name, std::type_index(typeid(T)), []() -> std::unique_ptr<Component> {
      auto made = std::make_unique<T>();
      made->life().hooks = DeclaredFrameHooks<T>();
      return made;
    });
  }
  template <typename T>
  static void RegisterAsset(std::string_view name) {
    AddAssetType(name, std::type_index(typeid(T)), [] { return std::make_shared<T>(); });
  }

  static std::unique_ptr<Component> CreateComponent(std::string_view name);
  static std::shared_ptr<Asset> CreateAsset(std::string_view name);
  static bool HasComponentType(std::string_view name);
  static bool HasAssetType(std::string_view name);
  // Empty when the type was never registered.
  static std::string NameOf(std::type_index type);
  static std::string NameOf(const Object& object) { return NameOf(std::type_index(typeid(object))); }

 private:
  static void AddComponentType(std::string_view name, std::type_index type,
                               std::function<std::unique_ptr<Component>()> factory);
  static void AddAssetType(std::string_view name, std::type_index type,
                           std::function<std::shared_ptr<Asset>()> factory);
};

// The engine's own component types.
void RegisterEngineTypes();

}  // namespace engine
