#pragma once

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace e2e {

// The playing order (element 0 repeats element 1), from the level-order asset the game plays.
inline std::vector<std::string> ReadOrder() {
  std::ifstream in(std::filesystem::path(KIVO_ASSETS_DIR) / "resources/settings/LevelsOrder/LevelsOrder.json");
  auto doc = nlohmann::json::parse(in, nullptr, false);
  if (doc.is_discarded()) return {};
  return doc["fields"]["levelsOrder"]["scenesName"].get<std::vector<std::string>>();
}

}  // namespace e2e
