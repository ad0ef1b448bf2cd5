/*
 * Answers typed configuration lookups from two back ends. The Firebase adapter takes the text held
 * by the current RemoteConfigService, wraps it in a KivoConfigValue and converts it; a missing key
 * gives a warning and the caller's default. It turns ready once the A/B testing manager's
 * initialization step fires, though its getters don't check that flag. The remote settings adapter
 * hands each lookup, default included, to the current RemoteSettingsStore.
 */
#include "core/ABTestingAdapter.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>

#include "core/IABTestingManager.h"
#include "core/KivoConfigValue.h"
#include "core/KivoGameManager.h"
#include "core/SDKInitializationStep.h"
#include "platform/services/RemoteSettingsStore.h"
#include "platform/engine/Log.h"
#include "platform/services/RemoteConfigService.h"

namespace kivo {
namespace {

// Paired with the adapter's address to identify its handler on the step, so Add and both Remove
// calls must use the same value.
constexpr std::uintptr_t kStepHandler = 1;

// Empty both when there is no service and when the service has no value for the key, so callers
// handle the two cases alike.
std::optional<KivoConfigValue> ServiceValue(const std::string& key) {
  auto service = services::RemoteConfigService::Current();
  auto value = service ? service->GetValue(key) : std::nullopt;
  if (!value) return std::nullopt;
  return KivoConfigValue(value->text);
}

void WarnNotFound(std::string_view type, const std::string& key, const std::string& reason) {
  engine::Log::Warning("[Firebase AB Testing Adapter] " + std::string(type) + " \"" + key +
                       "\" is not found or can not be parsed. Exception: " + reason + "\nRemoteConfigService\n");
}

// Reads the key through `read`; any failure is the warning and the default.
template <typename T, typename Read>
T Typed(std::string_view type, const std::string& key, T defaultValue, Read read) {
  auto value = ServiceValue(key);
  if (!value) {
    WarnNotFound(type, key, "the key has no value");
    return defaultValue;
  }
  // A conversion that throws ends here, so a badly formed remote value costs a warning and never
  // reaches the caller as a std::exception.
  try {
    return read(*value);
  } catch (const std::exception& e) {
    WarnNotFound(type, key, e.what());
    return defaultValue;
  }
}

}  // namespace

FirebaseABTestingAdapter::~FirebaseABTestingAdapter() {
  // The handler captures this, so it must not outlive the adapter. _waitingOn is set only while
  // the step is still pending.
  if (_waitingOn) _waitingOn->Initialized().Remove({this, kStepHandler});
}

void FirebaseABTestingAdapter::Initialize() {
  isAdapterReady = false;
  auto* root = KivoGameManager::Instance();
  auto ab = root ? root->ABTestingManager() : nullptr;
  auto step = ab ? ab->GetInitializationStep() : nullptr;
  // Without a game manager, A/B manager or step there is nothing to wait for, and the adapter
  // stays not ready.
  if (!step) return;
  _waitingOn = step;
  step->Initialized().Add({this, kStepHandler}, [this] {
    _waitingOn->Initialized().Remove({this, kStepHandler});
    // Clearing this tells the destructor that no handler is left to remove.
    _waitingOn.reset();
    // Set before the notification, so listeners that check the flag already see it true.
    isAdapterReady = true;
    FireAdapterReady();
  });
}

int32_t FirebaseABTestingAdapter::GetInt(const std::string& key, int32_t defaultValue) {
  // Parsed as 64 bits, then cut to the low 32 without an error: 4294967297 comes back as 1, not as
  // the default.
  return Typed("int", key, defaultValue,
               [](const KivoConfigValue& v) { return static_cast<int32_t>(static_cast<uint64_t>(v.LongValue())); });
}

float FirebaseABTestingAdapter::GetFloat(const std::string& key, float defaultValue) {
  return Typed("float", key, defaultValue,
               [](const KivoConfigValue& v) { return static_cast<float>(v.DoubleValue()); });
}

bool FirebaseABTestingAdapter::GetBool(const std::string& key, bool defaultValue) {
  return Typed("bool", key, defaultValue, [](const KivoConfigValue& v) { return v.BooleanValue(); });
}

int64_t FirebaseABTestingAdapter::GetLong(const std::string& key, int64_t defaultValue) {
  return Typed("long", key, defaultValue, [](const KivoConfigValue& v) { return v.LongValue(); });
}

std::string FirebaseABTestingAdapter::GetString(const std::string& key, const std::string& defaultValue) {
  // Text needs no parsing, so this skips Typed and only a missing value leads to the default.
  auto value = ServiceValue(key);
  if (!value) {
    engine::Log::Warning("[Firebase AB Testing Adapter] string \"" + key +
                         "\" is not found. Exception: the key has no value\nRemoteConfigService\n");
    return defaultValue;
  }
  return value->StringValue();
}

// Sorts the service's keys by where their value came from: in-app defaults under "default",
// everything else under "fetched". Keys without a value are left out, and with no service both
// objects are present but empty.
std::string FirebaseABTestingAdapter::GetKeysJSON() {
  nlohmann::ordered_json fetched = nlohmann::ordered_json::object(), defaults = nlohmann::ordered_json::object();
  if (auto service = services::RemoteConfigService::Current()) {
    for (const auto& key : service->Keys()) {
      auto value = service->GetValue(key);
      if (!value) continue;
      (value->source == services::ValueSource::DefaultValue ? defaults : fetched)[key] = value->text;
    }
  }
  nlohmann::ordered_json all = nlohmann::ordered_json::object();
  all["fetched"] = std::move(fetched);
  all["default"] = std::move(defaults);
  return all.dump(2);
}

int32_t RemoteSettingsABTestingAdapter::GetInt(const std::string& key, int32_t defaultValue) {
  // Unlike the Firebase getters, these add no warning or conversion of their own.
  return services::RemoteSettingsStore::Current()->GetInt(key, defaultValue);
}
float RemoteSettingsABTestingAdapter::GetFloat(const std::string& key, float defaultValue) {
  return services::RemoteSettingsStore::Current()->GetFloat(key, defaultValue);
}
bool RemoteSettingsABTestingAdapter::GetBool(const std::string& key, bool defaultValue) {
  return services::RemoteSettingsStore::Current()->GetBool(key, defaultValue);
}
std::string RemoteSettingsABTestingAdapter::GetString(const std::string& key, const std::string& defaultValue) {
  return services::RemoteSettingsStore::Current()->GetString(key, defaultValue);
}
int64_t RemoteSettingsABTestingAdapter::GetLong(const std::string& key, int64_t defaultValue) {
  return services::RemoteSettingsStore::Current()->GetLong(key, defaultValue);
}

}  // namespace kivo
