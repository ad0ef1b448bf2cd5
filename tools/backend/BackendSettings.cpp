#include "tools/backend/BackendSettings.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace kivo::backend {

std::optional<BackendSettings> BackendSettings::LoadFile(const std::filesystem::path& file, std::string& error) {
  std::ifstream in(file);
  if (!in) {
    error = "cannot read " + file.string();
    return std::nullopt;
  }
  std::stringstream text;
  text << in.rdbuf();
  // With exceptions turned off, broken text gives a discarded value. That is no object either, so
  // bad syntax and a top-level array end at the same refusal.
  auto j = nlohmann::json::parse(text.str(), nullptr, false);
  if (!j.is_object()) {
    error = file.string() + " is not a JSON object";
    return std::nullopt;
  }
  BackendSettings s;
  // A missing key keeps its default from the struct, while a value of the wrong type throws and
  // refuses the whole file.
  try {
    if (j.contains("apiKeys")) s.apiKeys = j.at("apiKeys").get<std::vector<std::string>>();
    if (j.contains("consentNeeded")) s.consentNeeded = j.at("consentNeeded").get<bool>();
    if (j.contains("debugPanel")) s.debugPanel = j.at("debugPanel").get<bool>();
    if (j.contains("batchSize")) s.batchSize = j.at("batchSize").get<int32_t>();
    if (j.contains("sessionLifetimeSeconds")) s.sessionLifetimeSeconds = j.at("sessionLifetimeSeconds").get<int64_t>();
  } catch (const nlohmann::json::exception& e) {
    error = file.string() + ": " + e.what();
    return std::nullopt;
  }
  return s;
}

}  // namespace kivo::backend
