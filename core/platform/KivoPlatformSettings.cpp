/*
 * Turns a JSON settings file into a settings object. LoadFile parses the text, finds the object
 * that holds the fields and runs Bind over it with a reader; the path and OnLoaded follow only
 * when that succeeded. Bind is the one link between stored names and members, so a member left out
 * of it keeps its default. A failed load returns null, not a partly filled object.
 */
#include "core/platform/KivoPlatformSettings.h"

#include <array>
#include <fstream>
#include <sstream>

#include "platform/engine/Fields.h"
#include "platform/engine/JsonFields.h"
#include "platform/engine/Log.h"

namespace kivo {

void KivoPlatformSettings::Bind(engine::Fields& f) {
  static constexpr std::array<std::string_view, 2> kEnvironments = {"Sandbox", "Live"};
  f("_apiKeyAndroid", _apiKeyAndroid);
  f("_apiKeyIOS", _apiKeyIOS);
  f("_kivoHostTemplate", _kivoHostTemplate);
  f("_debugMode", _debugMode);
  f.Field("_environment", _environment, kEnvironments);
  f("_backendDomain", _backendDomain);
  f("_sandboxEndpoint", _sandboxEndpoint);
}

std::shared_ptr<KivoPlatformSettings> KivoPlatformSettings::LoadFile(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) {
    engine::Log::Error("[KIVO PLATFORM] Settings file not found: " + file.string());
    return nullptr;
  }
  std::stringstream text;
  text << in.rdbuf();
  // The last argument turns parse exceptions off: malformed text gives a discarded value, which
  // the next check catches.
  auto json = engine::Json::parse(text.str(), nullptr, false);
  if (json.is_discarded() || !json.is_object()) {
    engine::Log::Error("[KIVO PLATFORM] Settings file is not a JSON object: " + file.string());
    return nullptr;
  }
  // The asset layout keeps the fields either at the top or under "fields".
  const engine::Json& fields = json.contains("fields") ? json["fields"] : json;
  auto settings = std::make_shared<KivoPlatformSettings>();
  engine::JsonFieldReader reader(fields, nullptr);
  settings->Bind(reader);
  if (!reader.ok()) {
    // The reader collects its errors, so one load reports them together.
    for (const auto& e : reader.errors()) engine::Log::Error("[KIVO PLATFORM] Settings: " + e);
    return nullptr;
  }
  settings->SetPath(KivoPlatformSettings::kResourceName);
  settings->OnLoaded();
  return settings;
}

}  // namespace kivo
