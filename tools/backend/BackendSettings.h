#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kivo::backend {

// What the stand-in answers from its settings rather than from its data.
struct BackendSettings {
  std::vector<std::string> apiKeys;  // a login with any other key is refused (InvalidSDKAPIKey)
  bool consentNeeded = true;         // the answer of isConsentNeeded
  bool debugPanel = false;           // the login answer's developer-panel flag
  int32_t batchSize = 10;            // the login answer's batch size
  int64_t sessionLifetimeSeconds = 24 * 3600;

  // A JSON object with the members above by these names; nullopt with `error` set when unreadable.
  static std::optional<BackendSettings> LoadFile(const std::filesystem::path& file, std::string& error);
};

}  // namespace kivo::backend
