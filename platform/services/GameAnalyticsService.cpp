/*
 * Collects game analytics events as text once a game key and a secret key are present. Initialize
 * takes the keys from SetSettings or else from the bundled asset, and sets _initialized; each
 * New...Event method formats its arguments and passes the text to Event, which keeps or refuses it
 * by that flag. Build and custom id are stored at any time, before or after Initialize. Everything
 * but the self-locking call log is guarded by _mutex.
 */
#include "platform/services/GameAnalyticsService.h"

#include <array>

#include "platform/engine/Fields.h"
#include "platform/engine/Log.h"
#include "platform/services/BundledSettings.h"
#include "platform/services/ServiceSlot.h"

namespace services {

// These names tie the asset's stored fields to the keys, so renaming one here means renaming it in
// the asset as well.
void GameAnalyticsSettings::Bind(engine::Fields& f) {
  f("gameKey", values.gameKey);
  f("secretKey", values.secretKey);
}

std::string_view ProgressionStatusName(GameAnalyticsService::ProgressionStatus status) {
  static constexpr std::array<std::string_view, 4> names = {"Undefined", "Start", "Complete", "Fail"};
  // The table follows the enum's order. An out-of-range value falls back to "Undefined" and so
  // looks the same as the real Undefined.
  auto i = static_cast<size_t>(status);
  return i < names.size() ? names[i] : std::string_view("Undefined");
}

std::string_view ResourceFlowTypeName(GameAnalyticsService::ResourceFlowType flowType) {
  static constexpr std::array<std::string_view, 3> names = {"Undefined", "Source", "Sink"};
  auto i = static_cast<size_t>(flowType);
  return i < names.size() ? names[i] : std::string_view("Undefined");
}

std::shared_ptr<GameAnalyticsService> GameAnalyticsService::Current() {
  return ServiceSlot<GameAnalyticsService>::Get();
}
void GameAnalyticsService::SetCurrent(std::shared_ptr<GameAnalyticsService> service) {
  ServiceSlot<GameAnalyticsService>::Set(std::move(service));
}
// Puts a new object in place, without keys set in code, events or initialization. A shared_ptr
// obtained earlier still refers to the old one.
void GameAnalyticsService::Reset() {
  SetCurrent(std::make_shared<GameAnalyticsService>());
}

void GameAnalyticsService::SetBuildAllPlatforms(const std::string& build) {
  _calls.Add("SetBuildAllPlatforms(" + build + ")");
  std::lock_guard lock(_mutex);
  _build = build;
}

void GameAnalyticsService::Initialize() {
  _calls.Add("Initialize");
  // Has to run before the lock below: the helper locks _mutex itself, and the mutex is not
  // recursive. Keys set in code win over the bundled ones, and loaded keys are kept in _settings.
  auto settings = SettingsOrBundled<GameAnalyticsSettings>(_mutex, _settings);
  std::lock_guard lock(_mutex);
  // One empty key is enough to stop here. The flag is left as it was, so Initialize can be called
  // again after SetSettings has supplied both keys.
  if (!settings || settings->gameKey.empty() || settings->secretKey.empty()) {
    engine::Log::Error("[GameAnalyticsService] The game key or secret key is missing: the SDK does not start.");
    return;
  }
  _initialized = true;
}

bool GameAnalyticsService::IsInitialized() const {
  std::lock_guard lock(_mutex);
  return _initialized;
}

void GameAnalyticsService::SetCustomId(const std::string& customId) {
  _calls.Add("SetCustomId(" + customId + ")");
  std::lock_guard lock(_mutex);
  _customId = customId;
}

// The common end of all event methods. Check and append happen under one lock; a refused event
// leaves a trace in the call log only and is not kept for later.
void GameAnalyticsService::Event(std::string record) {
  std::lock_guard lock(_mutex);
  if (!_initialized) {
    _calls.Add(record + " refused: not initialized");
    return;
  }
  // Logs a copy first, because the next line moves the text away.
  _calls.Add(record);
  _received.push_back(std::move(record));
}

void GameAnalyticsService::NewBusinessEvent(const std::string& currency, int amount, const std::string& itemType,
                                            const std::string& itemId, const std::string& cartType) {
  Event("Business(" + currency + ", " + std::to_string(amount) + ", " + itemType + ", " + itemId + ", " + cartType +
        ")");
}

void GameAnalyticsService::NewDesignEvent(const std::string& eventName) {
  Event("Design(" + eventName + ")");
}

// Uses the float overload of NumberText, so 0.1f is written "0.1" and not with the extra digits it
// would show as a double.
void GameAnalyticsService::NewDesignEvent(const std::string& eventName, float eventValue) {
  Event("Design(" + eventName + ", " + NumberText(eventValue) + ")");
}

void GameAnalyticsService::NewProgressionEvent(ProgressionStatus status, const std::string& progression01) {
  Event("Progression(" + std::string(ProgressionStatusName(status)) + ", " + progression01 + ")");
}

// The score is written even when it is 0, as in "Progression(Complete, world1, 0)", which keeps it
// distinct from the overload without one.
void GameAnalyticsService::NewProgressionEvent(ProgressionStatus status, const std::string& progression01, int score) {
  Event("Progression(" + std::string(ProgressionStatusName(status)) + ", " + progression01 + ", " +
        std::to_string(score) + ")");
}

// The direction is carried by the flow type, as in "Resource(Sink, gold, 12.5, item, sword)"; the
// amount is written as given, with its sign unchecked.
void GameAnalyticsService::NewResourceEvent(ResourceFlowType flowType, const std::string& currency, float amount,
                                            const std::string& itemType, const std::string& itemId) {
  Event("Resource(" + std::string(ResourceFlowTypeName(flowType)) + ", " + currency + ", " + NumberText(amount) + ", " +
        itemType + ", " + itemId + ")");
}

// Replaces both keys at once, including ones loaded from the asset, but does not change whether
// the service is initialized.
void GameAnalyticsService::SetSettings(GameAnalyticsKeys settings) {
  std::lock_guard lock(_mutex);
  _settings = std::move(settings);
}

std::vector<std::string> GameAnalyticsService::ReceivedEvents() const {
  std::lock_guard lock(_mutex);
  return _received;
}

size_t GameAnalyticsService::ReceivedEventCount() const {
  std::lock_guard lock(_mutex);
  return _received.size();
}

std::string GameAnalyticsService::Build() const {
  std::lock_guard lock(_mutex);
  return _build;
}

std::string GameAnalyticsService::CustomId() const {
  std::lock_guard lock(_mutex);
  return _customId;
}

bool GameAnalyticsService::GameKeyEquals(std::string_view key) const {
  std::lock_guard lock(_mutex);
  // False while no settings are held. This does not load the bundled asset, so its key matches
  // only after Initialize has read it.
  return _settings && _settings->gameKey == key;
}

}  // namespace services
