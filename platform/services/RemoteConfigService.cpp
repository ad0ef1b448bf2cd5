/*
 * Simulates a remote configuration in stages: server values are copied to the fetched set by a
 * fetch, and from there to the active set by an activation, which GetValue prefers over the
 * defaults. The three asynchronous operations read their scripted outcome at the call and pass
 * through Answer, which applies the change and reports on the worker thread. One mutex guards the
 * maps and the script.
 */
#include "platform/services/RemoteConfigService.h"

#include <set>

namespace services {
namespace {

std::mutex& CurrentMutex() {
  static std::mutex m;
  return m;
}
std::shared_ptr<RemoteConfigService>& CurrentSlot() {
  static std::shared_ptr<RemoteConfigService> current = std::make_shared<RemoteConfigService>();
  return current;
}

}  // namespace

std::shared_ptr<RemoteConfigService> RemoteConfigService::Current() {
  std::lock_guard lock(CurrentMutex());
  return CurrentSlot();
}

void RemoteConfigService::SetCurrent(std::shared_ptr<RemoteConfigService> service) {
  // Declared outside the locked block so that the old service is destroyed after the unlock. Its
  // destruction joins the worker, and a callback still running there may call Current, which needs
  // this mutex.
  std::shared_ptr<RemoteConfigService> old;
  {
    std::lock_guard lock(CurrentMutex());
    old = std::exchange(CurrentSlot(), std::move(service));
  }
}

void RemoteConfigService::Reset() {
  SetCurrent(std::make_shared<RemoteConfigService>());
}

void RemoteConfigService::Answer(Outcome outcome, std::function<void()> onSuccess, Done done) {
  // `done` is dropped without being called, so the caller gets neither success nor failure.
  if (outcome == Outcome::NeverAnswer) return;
  double latency;
  {
    std::lock_guard lock(_mutex);
    // The latency is fixed here; a later SetLatency affects only later operations.
    latency = _latency;
  }
  _worker.Post(
      [this, outcome, onSuccess = std::move(onSuccess), done = std::move(done)] {
        bool ok = outcome == Outcome::Succeed;
        if (ok) {
          std::lock_guard lock(_mutex);
          // Runs under the lock, so the functions passed as `onSuccess` touch the maps directly
          // and must not lock again. `done` runs after the unlock and may call GetValue.
          onSuccess();
        }
        if (done) done(ok);
      },
      latency);
}

void RemoteConfigService::SetDefaultsAsync(std::map<std::string, std::string> defaults, Done done) {
  _calls.Add("SetDefaultsAsync(" + std::to_string(defaults.size()) + ")");
  Outcome outcome;
  {
    std::lock_guard lock(_mutex);
    outcome = _setDefaults;
  }
  // Replaces the whole set of defaults instead of merging; on failure the old set stays.
  Answer(
      outcome, [this, d = std::move(defaults)] { _defaults = d; }, std::move(done));
}

void RemoteConfigService::FetchAsync(double cacheExpirationSeconds, Done done) {
  // The record holds whole seconds, cut rather than rounded: 59.9 is written as 59.
  _calls.Add("FetchAsync(" + std::to_string(static_cast<long long>(cacheExpirationSeconds)) + ")");
  Outcome outcome;
  {
    std::lock_guard lock(_mutex);
    outcome = _fetch;
  }
  // Copies the server values when the answer runs, so values set after the call but before it are
  // included.
  Answer(
      outcome, [this] { _fetched = _server; }, std::move(done));
}

void RemoteConfigService::ActivateAsync(Done done) {
  _calls.Add("ActivateAsync");
  Outcome outcome;
  {
    std::lock_guard lock(_mutex);
    outcome = _activate;
  }
  // Before any successful fetch the fetched set is empty, so activating then succeeds but yields
  // no remote values.
  Answer(
      outcome, [this] { _active = _fetched; }, std::move(done));
}

std::optional<ConfigValue> RemoteConfigService::GetValue(const std::string& key) {
  _calls.Add("GetValue(" + key + ")");
  std::lock_guard lock(_mutex);
  if (auto it = _active.find(key); it != _active.end()) return ConfigValue{it->second, ValueSource::RemoteValue};
  if (auto it = _defaults.find(key); it != _defaults.end()) return ConfigValue{it->second, ValueSource::DefaultValue};
  return std::nullopt;
}

std::vector<std::string> RemoteConfigService::Keys() {
  std::lock_guard lock(_mutex);
  // The set merges keys present in both maps and returns them sorted.
  std::set<std::string> keys;
  for (const auto& [k, v] : _active) keys.insert(k);
  for (const auto& [k, v] : _defaults) keys.insert(k);
  return {keys.begin(), keys.end()};
}

void RemoteConfigService::SetServerValue(const std::string& key, const std::string& text) {
  std::lock_guard lock(_mutex);
  _server[key] = text;
}

void RemoteConfigService::ScriptSetDefaults(Outcome outcome) {
  std::lock_guard lock(_mutex);
  _setDefaults = outcome;
}

void RemoteConfigService::ScriptFetch(Outcome outcome) {
  std::lock_guard lock(_mutex);
  _fetch = outcome;
}

void RemoteConfigService::ScriptActivate(Outcome outcome) {
  std::lock_guard lock(_mutex);
  _activate = outcome;
}

void RemoteConfigService::SetLatency(double seconds) {
  std::lock_guard lock(_mutex);
  _latency = seconds;
}

}  // namespace services
