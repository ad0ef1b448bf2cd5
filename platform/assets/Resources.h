#pragma once

#include <memory>
#include <string_view>
#include <type_traits>

#include "platform/assets/AssetDatabase.h"

namespace engine {

// Prefabs and settings assets by their path under resources/ ("settings/GameSettings").
class Resources {
 public:
  // Loaded once and shared by path; null (with an error line) when missing or of another type.
  template <typename T>
  requires std::is_base_of_v<Asset, T>
  static std::shared_ptr<T> Load(std::string_view path) {
    auto asset = AssetDatabase::Current().LoadAsset(path);
    auto typed = std::dynamic_pointer_cast<T>(asset);
    if (asset && !typed) ReportWrongType(path, *asset);
    return typed;
  }
  // The prefab's template (never woken); copy it with Instantiate.
  static GameObject* LoadPrefab(std::string_view path);
  static GameObject* Instantiate(std::string_view path, GameObject* parent = nullptr);

 private:
  static void ReportWrongType(std::string_view path, const Asset& asset);
};

}  // namespace engine
