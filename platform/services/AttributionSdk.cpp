/*
 * Simulates an attribution session: Start validates and stores the configuration, then callbacks,
 * the attribution and event confirmations run as tasks on the worker. _state leaves Off once, to
 * Started or Failed, and never returns, so it decides for the object's whole life whether events
 * are taken. Deliver is the single route to the callbacks: it hands each task a copy of the
 * configuration, with no lock held. It takes _mutex itself, so methods release that mutex before
 * calling it.
 */
#include "platform/services/AttributionSdk.h"

#include <array>
#include <cstdio>

#include "platform/engine/Log.h"
#include "platform/services/ServiceSlot.h"

namespace services {
namespace {

const char* OnOff(bool b) {
  return b ? "true" : "false";
}

// Gives "name:receiver" for a registered callback and an empty text for one without a function,
// which Start then leaves out of its record.
template <typename... Args>
std::string CallbackText(const char* name, const AttributionSdk::Callback<Args...>& callback) {
  if (!callback.function) return "";
  return std::string(name) + ":" + callback.receiver;
}

}  // namespace

std::string_view EnvironmentName(AttributionSdk::Environment environment) {
  return environment == AttributionSdk::Environment::Production ? "Production" : "Sandbox";
}

std::string_view LogLevelName(AttributionSdk::LogLevel level) {
  static constexpr std::array<std::string_view, 8> names = {"?",    "Verbose", "Debug",  "Info",
                                                            "Warn", "Error",   "Assert", "Suppress"};
  // The enum starts at 1, so slot 0 holds a placeholder: Info is 3 and names[3] is "Info".
  auto i = static_cast<size_t>(level);
  return i < names.size() ? names[i] : std::string_view("?");
}

AttributionSdk::AttributionSdk() = default;
AttributionSdk::~AttributionSdk() = default;

std::shared_ptr<AttributionSdk> AttributionSdk::Current() {
  return ServiceSlot<AttributionSdk>::Get();
}
void AttributionSdk::SetCurrent(std::shared_ptr<AttributionSdk> sdk) {
  ServiceSlot<AttributionSdk>::Set(std::move(sdk));
}
void AttributionSdk::Reset() {
  SetCurrent(std::make_shared<AttributionSdk>());
}

// Posts `call` to the worker with the latency in force now; a later SetLatency does not affect
// tasks already posted.
void AttributionSdk::Deliver(std::function<void(const Config&)> call) {
  double latency;
  {
    std::lock_guard lock(_mutex);
    latency = _latency;
  }
  _worker.Post(
      [this, call = std::move(call)] {
        Config config;
        {
          // The copy lets the callbacks run unlocked. Calling them under _mutex would deadlock as
          // soon as one used TrackEvent or IsEnabled.
          std::lock_guard lock(_mutex);
          config = _config;
        }
        call(config);
      },
      latency);
}

// --- The SDK -------------------------------------------------------------------------------------------

void AttributionSdk::Start(Config config) {
  // The record is built before the configuration is moved away below. Token and secret appear only
  // as present or absent, so their values stay out of the log.
  std::string record = "Start(environment=" + std::string(EnvironmentName(config.environment)) +
                       ", appToken=" + (config.appToken.empty() ? "empty" : "set") +
                       ", appSecret=" + (config.appSecret ? "set" : "none") +
                       ", logLevel=" + std::string(LogLevelName(config.logLevel)) +
                       ", eventBuffering=" + OnOff(config.eventBuffering) +
                       ", sendInBackground=" + OnOff(config.sendInBackground) +
                       ", launchDeferredDeeplink=" + OnOff(config.launchDeferredDeeplink) +
                       ", urlStrategy=" + config.urlStrategy + ", callbacks={";
  std::string callbacks;
  // Joins the registered callbacks with commas, for instance "sessionSuccess:A,eventFailure:B".
  // The comma is put in front of every entry but the first, so skipped ones leave no gaps.
  for (const auto& text :
       {CallbackText("sessionSuccess", config.sessionSuccess), CallbackText("sessionFailure", config.sessionFailure),
        CallbackText("eventSuccess", config.eventSuccess), CallbackText("eventFailure", config.eventFailure),
        CallbackText("attributionChanged", config.attributionChanged),
        CallbackText("conversionValueUpdated", config.conversionValueUpdated)}) {
    if (!text.empty()) callbacks += (callbacks.empty() ? "" : ",") + text;
  }
  bool succeeds;
  {
    std::lock_guard lock(_mutex);
    // Check and state change share one lock, so of two concurrent starts only one gets past.
    // Failed is not Off either: after a failed start, a further one is ignored too.
    if (_state != State::Off) {
      _calls.Add("Start ignored: already started");
      return;
    }
    _calls.Add(record + callbacks + "})");
    // This failure is only logged; sessionFailure is not called, because the configuration is not
    // stored and nothing is delivered.
    if (config.appToken.empty()) {
      _state = State::Failed;
      engine::Log::Error("[AttributionSdk] No app token: the SDK does not start.");
      return;
    }
    // Must be stored before any Deliver below, since the posted task reads its callbacks from
    // _config. The parameter is moved from after this line.
    _config = std::move(config);
    // The SDK takes events from here on (it keeps them until its session is open); a start the service
    // refuses leaves it off.
    _state = _start == Outcome::Fail ? State::Failed : State::Started;
    // The state is already Started, so events are accepted and confirmed although no session
    // callback or initial attribution arrives.
    if (_start == Outcome::NeverAnswer) return;
    succeeds = _start == Outcome::Succeed;
  }
  if (!succeeds) {
    Deliver([](const Config& c) {
      if (c.sessionFailure.function) c.sessionFailure.function();
    });
    return;
  }
  // The order within this task matters to receivers: sessionSuccess runs first, when the
  // attribution of this start is not yet stored, and attributionChanged runs after it can be read
  // through CurrentAttribution.
  Deliver([this](const Config& c) {
    if (c.sessionSuccess.function) c.sessionSuccess.function();
    Attribution attribution;
    {
      // Guards the generator as well as _attribution.
      std::lock_guard lock(_mutex);
      // Two 64-bit numbers, each zero-padded to 16 hex digits, make 32 characters plus the
      // terminating null.
      char adid[33];
      std::snprintf(adid, sizeof adid, "%016llx%016llx", static_cast<unsigned long long>(_random()),
                    static_cast<unsigned long long>(_random()));
      attribution = {"tr0001", "Organic", "Organic", "", adid};
      _attribution = attribution;
    }
    // Passes the local copy, so the callback needs no lock and may query this object.
    if (c.attributionChanged.function) c.attributionChanged.function(attribution);
  });
}

bool AttributionSdk::IsEnabled() const {
  std::lock_guard lock(_mutex);
  return _state == State::Started;
}

// Builds the record first, so that a refused event is logged with its details too. An accepted one
// reads, for example, "TrackEvent(token, revenue=0.5 USD, {k=v})".
void AttributionSdk::TrackEvent(const Event& event) {
  std::string record = event.token.empty() ? "TrackEvent(no token" : "TrackEvent(token";
  // Tests presence, not amount: a revenue of 0 is still written, and the currency appears only
  // along with a revenue.
  if (event.revenue) record += ", revenue=" + NumberText(*event.revenue) + " " + event.currency;
  if (!event.callbackParameters.empty()) {
    record += ", {";
    for (size_t i = 0; i < event.callbackParameters.size(); ++i)
      record += (i ? "," : "") + event.callbackParameters[i].first + "=" + event.callbackParameters[i].second;
    record += "}";
  }
  record += ")";
  {
    std::lock_guard lock(_mutex);
    // The state is checked before the token, so an event without a token sent too early is refused
    // as not started.
    if (_state != State::Started) {
      _calls.Add(record + " refused: not started");
      return;
    }
    // The service cannot place an event without its token.
    if (event.token.empty()) {
      _calls.Add(record + " refused: no event token");
      return;
    }
    _calls.Add(record);
    _events.push_back(event);
  }
  // Posted after the locked block ends, because Deliver locks _mutex again. Refused events
  // returned earlier and trigger no callback.
  Deliver([](const Config& c) {
    if (c.eventSuccess.function) c.eventSuccess.function();
  });
}

// Takes the same state check as TrackEvent, but an accepted entry triggers no callback.
void AttributionSdk::TrackAdRevenue(const AdRevenue& adRevenue) {
  std::string record = "TrackAdRevenue(" + adRevenue.source + ", " + NumberText(adRevenue.revenue) + " " +
                       adRevenue.currency + ", network=" + adRevenue.adRevenueNetwork +
                       ", unit=" + adRevenue.adRevenueUnit + ", placement=" + adRevenue.adRevenuePlacement + ")";
  std::lock_guard lock(_mutex);
  if (_state != State::Started) {
    _calls.Add(record + " refused: not started");
    return;
  }
  _calls.Add(record);
  _adRevenue.push_back(adRevenue);
}

// Pausing only sets a flag for IsPaused; events are still accepted and tasks still delivered.
void AttributionSdk::OnPause() {
  _calls.Add("OnPause");
  std::lock_guard lock(_mutex);
  _paused = true;
}

void AttributionSdk::OnResume() {
  _calls.Add("OnResume");
  std::lock_guard lock(_mutex);
  _paused = false;
}

// --- Script --------------------------------------------------------------------------------------------

void AttributionSdk::ScriptStart(Outcome outcome) {
  // Read once inside Start, so it has to be set before Start to have an effect.
  std::lock_guard lock(_mutex);
  _start = outcome;
}

void AttributionSdk::ScriptConversionValue(int value) {
  // A request to an SDK that is not started is dropped without a call record. Started is never
  // left again, so the answer still holds once the lock is released.
  if (!IsEnabled()) return;
  Deliver([value](const Config& c) {
    if (c.conversionValueUpdated.function) c.conversionValueUpdated.function(value);
  });
}

void AttributionSdk::ScriptAttributionChange(Attribution attribution) {
  if (!IsEnabled()) return;
  Deliver([this, attribution = std::move(attribution)](const Config& c) {
    {
      // Stored before the callback, so a receiver that asks CurrentAttribution sees the new value.
      std::lock_guard lock(_mutex);
      _attribution = attribution;
    }
    if (c.attributionChanged.function) c.attributionChanged.function(attribution);
  });
}

void AttributionSdk::SetLatency(double seconds) {
  std::lock_guard lock(_mutex);
  _latency = seconds;
}

// --- Inspection ----------------------------------------------------------------------------------------

std::vector<AttributionSdk::Event> AttributionSdk::TrackedEvents() const {
  std::lock_guard lock(_mutex);
  return _events;
}

std::vector<AttributionSdk::AdRevenue> AttributionSdk::TrackedAdRevenue() const {
  std::lock_guard lock(_mutex);
  return _adRevenue;
}

size_t AttributionSdk::ReceivedEventCount() const {
  std::lock_guard lock(_mutex);
  // Both sizes are read under one lock, so the sum belongs to a single moment.
  return _events.size() + _adRevenue.size();
}

bool AttributionSdk::IsPaused() const {
  std::lock_guard lock(_mutex);
  return _paused;
}

std::optional<AttributionSdk::Attribution> AttributionSdk::CurrentAttribution() const {
  std::lock_guard lock(_mutex);
  return _attribution;
}

bool AttributionSdk::AppTokenEquals(std::string_view token) const {
  std::lock_guard lock(_mutex);
  // Until a start has stored a configuration the token here is empty, so only an empty text
  // compares equal.
  return _config.appToken == token;
}

bool AttributionSdk::AppSecretEquals(const AppSecret& secret) const {
  std::lock_guard lock(_mutex);
  // Without a configured secret the answer is false, even for an all-default `secret`.
  return _config.appSecret && *_config.appSecret == secret;
}

bool AttributionSdk::EventTokenEquals(size_t index, std::string_view token) const {
  std::lock_guard lock(_mutex);
  // The index counts accepted events only, from 0; one past the end gives false.
  return index < _events.size() && _events[index].token == token;
}

}  // namespace services
