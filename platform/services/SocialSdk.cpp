/*
 * Walks the SDK through its start and records what it is told. Given an app id, Init moves the
 * state to Starting, and a task on the worker settles it as Started or Failed and runs the
 * callbacks queued meanwhile if the start succeeded. Events and activations count once the state
 * is Started, while the call log also keeps refused attempts. `_mutex` guards the state, settings
 * and queues shared by callers and worker.
 */
#include "platform/services/SocialSdk.h"

#include "platform/engine/Fields.h"
#include "platform/engine/Log.h"
#include "platform/services/BundledSettings.h"
#include "platform/services/ServiceSlot.h"

namespace services {

void SocialSdkSettings::Bind(engine::Fields& f) {
  f("appId", values.appId);
  f("clientToken", values.clientToken);
}

std::string AppEventRecord(const SocialSdk::AppEvent& event) {
  std::string out = "LogAppEvent(" + event.name;
  if (event.valueToSum) out += ", valueToSum=" + NumberText(*event.valueToSum);
  if (event.parameters) {
    out += ", {";
    // A comma goes before each pair but the first: (a, 1) and (b, 2) give {a=1,b=2}, and a present
    // but empty list gives {}.
    for (size_t i = 0; i < event.parameters->size(); ++i)
      out += (i ? "," : "") + (*event.parameters)[i].first + "=" + (*event.parameters)[i].second;
    out += "}";
  }
  return out + ")";
}

std::shared_ptr<SocialSdk> SocialSdk::Current() {
  return ServiceSlot<SocialSdk>::Get();
}
void SocialSdk::SetCurrent(std::shared_ptr<SocialSdk> sdk) {
  ServiceSlot<SocialSdk>::Set(std::move(sdk));
}
void SocialSdk::Reset() {
  SetCurrent(std::make_shared<SocialSdk>());
}

bool SocialSdk::IsInitialized() const {
  std::lock_guard lock(_mutex);
  return _state == State::Started;
}

void SocialSdk::Init(std::function<void()> onInitComplete) {
  _calls.Add(onInitComplete ? "Init(callback)" : "Init");
  // The helper is handed the mutex itself, so it runs before this function locks it.
  auto settings = SettingsOrBundled<SocialSdkSettings>(_mutex, _settings);
  std::lock_guard lock(_mutex);
  switch (_state) {
    case State::Started:
      // Already running: the SDK answers at once, still on its own thread.
      if (onInitComplete) _worker.Post(std::move(onInitComplete));
      return;
    case State::Starting:
      if (onInitComplete) _waiting.push_back(std::move(onInitComplete));
      return;
    case State::NotStarted:
    // A failed start can be tried again, with the settings and script in force by then.
    case State::Failed:
      break;
  }
  if (!settings || settings->appId.empty()) {
    _state = State::Failed;
    engine::Log::Error("[SocialSdk] No app id in the SDK settings: the SDK does not start.");
    return;
  }
  if (onInitComplete) _waiting.push_back(std::move(onInitComplete));
  // The callback stays queued and no task is posted, so this start gives WaitIdle nothing to wait
  // for.
  if (_init == Outcome::NeverAnswer) {
    _state = State::Starting;
    return;
  }
  _state = State::Starting;
  // Read here and captured, so a later ScriptInit does not change a start already under way.
  const bool succeeds = _init == Outcome::Succeed;
  _worker.Post(
      [this, succeeds] {
        std::vector<std::function<void()>> callbacks;
        {
          std::lock_guard inner(_mutex);
          _state = succeeds ? State::Started : State::Failed;
          // Queue and state change under one lock: on success, a concurrent Init either joins this
          // batch or sees Started and posts its own callback.
          callbacks = std::exchange(_waiting, {});
        }
        if (!succeeds) return;
        // The lock is released by now, so a callback may call LogAppEvent or Init.
        for (auto& callback : callbacks) callback();
      },
      _latency);
}

void SocialSdk::ActivateApp() {
  _calls.Add("ActivateApp");
  std::lock_guard lock(_mutex);
  if (_state == State::Started) ++_activations;
}

void SocialSdk::LogAppEvent(const std::string& name, std::optional<float> valueToSum,
                            std::optional<Parameters> parameters) {
  AppEvent event{name, valueToSum, std::move(parameters)};
  std::string record = AppEventRecord(event);
  std::lock_guard lock(_mutex);
  // Before the SDK has started the event goes nowhere, as the real one refuses it.
  if (_state != State::Started) {
    // The refusal is logged, but the event does not enter `_received`, nor is it sent later.
    _calls.Add(record + " refused: not initialized");
    return;
  }
  _calls.Add(std::move(record));
  _received.push_back(std::move(event));
}

void SocialSdk::SetSettings(SocialSdkKeys settings) {
  std::lock_guard lock(_mutex);
  _settings = std::move(settings);
}

void SocialSdk::ScriptInit(Outcome outcome) {
  std::lock_guard lock(_mutex);
  _init = outcome;
}

void SocialSdk::SetLatency(double seconds) {
  std::lock_guard lock(_mutex);
  _latency = seconds;
}

std::vector<SocialSdk::AppEvent> SocialSdk::ReceivedEvents() const {
  std::lock_guard lock(_mutex);
  return _received;
}

size_t SocialSdk::ReceivedEventCount() const {
  std::lock_guard lock(_mutex);
  return _received.size();
}

int SocialSdk::Activations() const {
  std::lock_guard lock(_mutex);
  return _activations;
}

std::string SocialSdk::AppId() const {
  std::lock_guard lock(_mutex);
  return _settings ? _settings->appId : std::string();
}

bool SocialSdk::ClientTokenEquals(std::string_view token) const {
  std::lock_guard lock(_mutex);
  return _settings && _settings->clientToken == token;
}

}  // namespace services
