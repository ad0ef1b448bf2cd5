/*
 * Maps names to factories for components and assets, and C++ types back to names. Registration
 * fills both directions under one mutex; creation looks up the factory by name and gives null for
 * an unknown one.
 */
#include "platform/engine/TypeRegistry.h"

#include <map>
#include <mutex>
#include <unordered_map>

#include "platform/engine/Transform.h"

namespace engine {
namespace {

struct Registry {
  std::mutex mutex;
  // The transparent comparator lets find() take a string_view without building a temporary string.
  std::map<std::string, std::function<std::unique_ptr<Component>()>, std::less<>> components;
  std::map<std::string, std::function<std::shared_ptr<Asset>()>, std::less<>> assets;
  std::unordered_map<std::type_index, std::string> names;
};

Registry& R() {
  // Built on the first call, so registration works however early it happens, and C++ makes that
  // initialisation thread-safe.
  static Registry registry;
  return registry;
}

}  // namespace

void TypeRegistry::AddComponentType(std::string_view name, std::type_index type,
                                    std::function<std::unique_ptr<Component>()> factory) {
  std::lock_guard lock(R().mutex);
  R().components[std::string(name)] = std::move(factory);
  // Registering a name again replaces its factory, but emplace keeps a type's first name. A type
  // registered as "A" and then "B" can be created under both, while NameOf answers "A".
  R().names.emplace(type, std::string(name));
}

void TypeRegistry::AddAssetType(std::string_view name, std::type_index type,
                                std::function<std::shared_ptr<Asset>()> factory) {
  std::lock_guard lock(R().mutex);
  R().assets[std::string(name)] = std::move(factory);
  R().names.emplace(type, std::string(name));
}

std::unique_ptr<Component> TypeRegistry::CreateComponent(std::string_view name) {
  std::function<std::unique_ptr<Component>()> factory;
  {
    std::lock_guard lock(R().mutex);
    auto it = R().components.find(name);
    if (it == R().components.end()) return nullptr;
    // The factory is copied out and run after the lock is released. The mutex is not recursive, so
    // a constructor that used the registry would otherwise block itself.
    factory = it->second;
  }
  return factory();
}

std::shared_ptr<Asset> TypeRegistry::CreateAsset(std::string_view name) {
  std::function<std::shared_ptr<Asset>()> factory;
  {
    std::lock_guard lock(R().mutex);
    auto it = R().assets.find(name);
    if (it == R().assets.end()) return nullptr;
    factory = it->second;
  }
  return factory();
}

bool TypeRegistry::HasComponentType(std::string_view name) {
  std::lock_guard lock(R().mutex);
  return R().components.find(name) != R().components.end();
}

bool TypeRegistry::HasAssetType(std::string_view name) {
  std::lock_guard lock(R().mutex);
  return R().assets.find(name) != R().assets.end();
}

std::string TypeRegistry::NameOf(std::type_index type) {
  std::lock_guard lock(R().mutex);
  auto it = R().names.find(type);
  return it == R().names.end() ? std::string() : it->second;
}

void RegisterEngineTypes() { TypeRegistry::RegisterComponent<Transform>("Transform"); }

}  // namespace engine
