#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "core/platform/PlatformModels.h"
#include "platform/engine/Asset.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"

namespace kivo {

// The backend settings asset, loaded from the app's resources by the name "KivoPlatformSettings".
// The API keys live here (never in the code); the backend hosts of both environments are settings too.
class KivoPlatformSettings : public engine::Asset {
 public:
  static constexpr const char* kResourceName = "KivoPlatformSettings";

  void Bind(engine::Fields& f) override;

  const std::string& ApiKeyAndroid() const { return _apiKeyAndroid; }
  void SetApiKeyAndroid(std::string key) { _apiKeyAndroid = std::move(key); }
  const std::string& ApiKeyIOS() const { return _apiKeyIOS; }
  void SetApiKeyIOS(std::string key) { _apiKeyIOS = std::move(key); }
  // Optional ready-made object (with a KivoMainThreadHost) for the wrapper's queue.
  engine::GameObject* KivoHostTemplate() const { return _kivoHostTemplate.get(); }
  bool DebugMode() const { return _debugMode; }
  void SetDebugMode(bool on) { _debugMode = on; }
  EnvironmentMode Environment() const { return _environment; }
  void SetEnvironment(EnvironmentMode mode) { _environment = mode; }
  // Live endpoint: "https://" + BackendDomain + "/rpc"; the sandbox has an endpoint of its own.
  const std::string& BackendDomain() const { return _backendDomain; }
  void SetBackendDomain(std::string host) { _backendDomain = std::move(host); }
  const std::string& SandboxEndpoint() const { return _sandboxEndpoint; }
  void SetSandboxEndpoint(std::string url) { _sandboxEndpoint = std::move(url); }

  // Reads a settings file in the asset layout (JSON, fields by their design names); null with an error
  // line when it cannot be read.
  static std::shared_ptr<KivoPlatformSettings> LoadFile(const std::filesystem::path& file);

 private:
  std::string _apiKeyAndroid;
  std::string _apiKeyIOS;
  engine::Ref<engine::GameObject> _kivoHostTemplate;
  bool _debugMode = false;
  EnvironmentMode _environment = EnvironmentMode::Live;
  std::string _backendDomain;
  std::string _sandboxEndpoint;
};

}  // namespace kivo
