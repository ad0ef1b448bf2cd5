/*
 * Turns the app's moves to and from the foreground into session fields and game events.
 * ProcessAppContinue stamps the focus time, then opens a new session or continues the stored one,
 * and ProcessAppPause adds the visible stretch to the session length. The dispatch methods read
 * the members at the moment of the call, so whatever an event reports must be set before it and
 * cleared only after it. Session start, end, continue and pause are followed by a state update
 * built from the separate session record.
 */
#include "core/TrackingData.h"

#include <sys/utsname.h>

#include <charconv>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "core/AdvertisementData.h"
#include "core/DataManagerAccess.h"
#include "core/GameEventType.h"
#include "core/IDataManager.h"
#include "core/IGameEventManager.h"
#include "core/IServerTime.h"
#include "core/LevelData.h"
#include "core/RecordJson.h"
#include "core/SessionData.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/prefs/PlayerPrefs.h"

namespace kivo {
namespace {

// Not bound as a stored field, so it is false again in a new process. It tells a second continue
// in one run from a launch whose stored state still says visible.
bool g_didSendFirstSessionEvent = false;

std::string Text(int64_t value) {
  return std::to_string(value);
}
const char* Bool(bool value) {
  return value ? "True" : "False";
}

// Payloads are positional lists of strings, so the order in the caller's braces is what listeners
// depend on.
void Dispatch(GameEventType type, std::vector<std::string> payload) {
  if (auto* events = CurrentGameEventManager()) {
    events->DispatchGameEvent(type, GameEventData(std::move(payload)));
  } else {
    engine::Log::Warning("[ML] No game event module: " + std::string(GameEventTypeName(type)) + " not sent.");
  }
}

// Comes from the session record, not from _sessionCountAllTime, so the two numbers can differ; it
// is 0 when there is no such record.
std::string SessionNumber() {
  auto session = CurrentSessionRecord();
  return Text(session ? session->Count() : 0);
}

// A new session starts without the last ad prices; the ad record is written at once.
void ResetAdPrices() {
  auto* data = CurrentDataManager();
  if (!data) return;
  auto store = data->GetAdData();
  auto ad = store ? store->Data() : nullptr;
  if (!ad) return;
  ad->ResetLastApproxPrices();
  store->SaveData();
}

std::string AppVersion() {
  return engine::Engine::HasCurrent() ? engine::Application::version() : std::string();
}

// The headless build's device is the machine it runs on.
std::string DeviceModelName() {
  utsname name{};
  if (::uname(&name) != 0) return "unknown";
  return std::string(name.sysname) + " " + name.machine;
}

std::string DateTimeText(int64_t unixMilliseconds) {
  std::time_t seconds = static_cast<std::time_t>(unixMilliseconds / 1000);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &utc);
  return text;
}

}  // namespace

TrackingData::TrackingData(int32_t sessionCountAllTime, int32_t interstitialCountForCurrentDay,
                           int32_t interstitialCountForCurrentSession, int64_t sessionStartTime, int64_t sessionEndTime,
                           int64_t lastFocusGainedTime, int64_t lastFocusLostTime, int64_t sessionLength,
                           int64_t lastActiveDay, int64_t lastInterstitialImpressionTime, bool visible,
                           int64_t sessionID, double iapRevenue)
    : _sessionCountAllTime(sessionCountAllTime),
      _interstitialCountForCurrentDay(interstitialCountForCurrentDay),
      _interstitialCountForCurrentSession(interstitialCountForCurrentSession),
      _sessionStartTime(sessionStartTime),
      _sessionEndTime(sessionEndTime),
      _lastFocusGainedTime(lastFocusGainedTime),
      _lastFocusLostTime(lastFocusLostTime),
      _sessionLength(sessionLength),
      _sessionID(sessionID),
      _lastActiveDay(lastActiveDay),
      _lastInterstitialImpressionTime(lastInterstitialImpressionTime),
      _visible(visible),
      _iapRevenue(iapRevenue) {}

bool TrackingData::DidSendFirstSessionEvent() {
  return g_didSendFirstSessionEvent;
}
void TrackingData::ResetProcessState() {
  g_didSendFirstSessionEvent = false;
}

void TrackingData::ProcessAppContinue() {
  if (_visible) {
    // Once an event was sent in this process, visible means a repeated continue. It is ignored, so
    // the focus time stays that of the real resume.
    if (g_didSendFirstSessionEvent) {
      engine::Log::Error("Consecutive App Continue Requested For Tracking Data");
      return;
    }
    // Stored as visible by a run that ended without a pause (a crash): this launch still opens or
    // continues its session by the usual rule.
    engine::Log::Warning("[ML] The last run ended while the app was visible; its session is taken as paused.");
  }
  const int64_t now = ServerTime::Now();
  _lastFocusGainedTime = now;
  _visible = true;
  // A start time of -1 means no session was opened yet. The comparison is strict: a pause of
  // 600000 ms continues the session, 600001 ms opens a new one. After a run without a pause, the
  // gap is measured from the last pause that was recorded.
  if (_sessionStartTime == -1 || MillisecondsAfterLastPause() > MAX_PAUSE_IN_MILLISECONDS_TO_RENEW_SESSION) {
    CreateNewSession();
  } else {
    DispatchSessionContinue();
  }
  // Set after the dispatch, because the start and continue payloads send its negation.
  g_didSendFirstSessionEvent = true;
}

void TrackingData::ProcessAppPause() {
  if (!_visible) {
    engine::Log::Error("Consecutive App Pause Requested For Tracking Data");
    return;
  }
  const int64_t now = ServerTime::Now();
  _visible = false;
  _lastFocusLostTime = now;
  // Only the visible stretch counts: focus gained at 10000 and lost at 70000 adds 60000. It is
  // added before the dispatch so that the pause event carries the new total.
  _sessionLength += now - _lastFocusGainedTime;
  DispatchSessionPause();
}

// Closes the old session and opens the next in one pass. It relies on ProcessAppContinue having
// set _lastFocusGainedTime, which becomes the start time, while the old session ends at the last
// recorded pause.
void TrackingData::CreateNewSession() {
  _interstitialCountForCurrentSession = 0;
  _sessionEndTime = _lastFocusLostTime;
  _sessionCountAllTime += 1;
  ResetAdPrices();
  // The count is already raised, so above 1 means there is an earlier session to end. This must
  // run before the length and id below are replaced, as the end event still reports those of the
  // old session.
  if (_sessionCountAllTime > 1) DispatchSessionEnd();
  _sessionLength = 0;
  _sessionStartTime = _lastFocusGainedTime;
  // The factor leaves the last four decimal digits for the random part: time 1700000000000 with a
  // draw of 42 gives 17000000000000042, well within int64_t.
  _sessionID = ServerTime::Now() * 10000 + engine::Random::Range(0, 9999);
  DispatchSessionStart();
  if (_sessionCountAllTime <= 1) DispathSignUp();
}

void TrackingData::ProcessInterstitialShow() {
  _lastInterstitialImpressionTime = ServerTime::Now();
  _interstitialCountForCurrentSession += 1;
  const int64_t today = CurrentDay();
  // The first show of a later day clears the count before the increment: 5 shows on day 100, then
  // one on day 101, leaves 1. If the clock falls back to an earlier day, the count goes on and the
  // stored day is kept.
  if (_lastActiveDay < today) {
    _interstitialCountForCurrentDay = 0;
    _lastActiveDay = today;
  }
  _interstitialCountForCurrentDay += 1;
}

void TrackingData::DispatchSessionStart() {
  const std::string sessionNo = SessionNumber();
  Dispatch(GameEventType::OnSessionStart, {std::string(FrameworkVersion), Text(_sessionID), Text(_sessionStartTime),
                                           Bool(!g_didSendFirstSessionEvent), sessionNo});
  DispatchSessionStateUpdate(sessionNo, false);
}

void TrackingData::DispatchSessionEnd() {
  const std::string sessionNo = SessionNumber();
  Dispatch(GameEventType::OnSessionEnd,
           {std::string(FrameworkVersion), Text(_sessionID), Text(_sessionEndTime), Text(_sessionLength), sessionNo});
  DispatchSessionStateUpdate(sessionNo, true);
}

void TrackingData::DispatchSessionContinue() {
  const std::string sessionNo = SessionNumber();
  Dispatch(GameEventType::OnSessionContinue,
           {std::string(FrameworkVersion), Text(_sessionID), Text(_lastFocusGainedTime), Text(_sessionLength),
            Bool(!g_didSendFirstSessionEvent), sessionNo});
  DispatchSessionStateUpdate(sessionNo, false);
}

void TrackingData::DispatchSessionPause() {
  const std::string sessionNo = SessionNumber();
  Dispatch(GameEventType::OnSessionPause, {std::string(FrameworkVersion), Text(_sessionID), Text(_lastFocusLostTime),
                                           Text(_sessionLength), sessionNo});
  DispatchSessionStateUpdate(sessionNo, false);
}

void TrackingData::DispathSignUp() {
  Dispatch(GameEventType::SignUp, {AppVersion(), DeviceModelName()});
}

void TrackingData::DispatchSessionStateUpdate(const std::string& sessionNo, bool closedEntry) {
  auto session = CurrentSessionRecord();
  if (!session) return;
  const SessionData::Entry entry = session->StateEntry(closedEntry);
  const TimeDetail& time = entry.timeDetail;
  Dispatch(GameEventType::OnSessionStateUpdate,
           {Text(entry.identifierDetail.EntryID()), Text(time.StartedAt()), Text(time.FinishedAt()),
            Text(time.GetOnlineDuration()), Text(time.GetOfflineDuration()), Text(time.GetInactiveDuration()),
            Text(time.GetTotalDuration()), sessionNo});
}

void TrackingData::DispatchLevelStateUpdate(bool closedEntry) {
  auto level = CurrentLevelRecord();
  if (!level) return;
  const LevelData::Entry entry = level->StateEntry(closedEntry);
  const TimeDetail& time = entry.timeDetail;
  const int64_t id = entry.identifierDetail.EntryID();
  Dispatch(GameEventType::OnLevelStateUpdate,
           {Text(id), Text(level->AttemptsOf(id)), Text(time.StartedAt()), Text(time.FinishedAt()),
            std::string(LevelStateName(entry.levelDetail.LevelState())), Text(time.GetOnlineDuration()),
            Text(time.GetOfflineDuration()), Text(time.GetInactiveDuration()), Text(time.GetTotalDuration())});
}

// The first call stores the current time and later ones read it back. Text that is not wholly a
// number, such as "12x" or an empty string, gives -1 and is left in place, so a repeated call
// gives -1 too.
int64_t TrackingData::GetInstallationTime() {
  if (engine::PlayerPrefs::HasKey(InstallTimeKey)) {
    const std::string text = engine::PlayerPrefs::GetString(InstallTimeKey);
    int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error == std::errc() && end == text.data() + text.size() && !text.empty()) return value;
    const std::string reason = error == std::errc::result_out_of_range ? "value out of range" : "not a whole number";
    engine::Log::Error("\"" + std::string(InstallTimeKey) + "\" can not be parsed. Current string: " + text +
                       ". Exception: " + reason);
    return -1;
  }
  const int64_t now = ServerTime::Now();
  engine::PlayerPrefs::SetString(InstallTimeKey, Text(now));
  engine::Log::Info("Installation time is set to: " + DateTimeText(now));
  return now;
}

void TrackingData::StoreDefaultData() {
  TrackingData defaults;
  engine::PlayerPrefs::SetString(storageKey, record_json::Write(defaults));
}

// Whole days since the Unix epoch, changing at midnight UTC: 1700000000000 / 86400000 gives 19675.
int64_t TrackingData::CurrentDay() {
  return ServerTime::Now() / MILLISECONDS_IN_A_DAY;
}

int64_t TrackingData::MillisecondsAfterLastPause() const {
  return ServerTime::Now() - _lastFocusLostTime;
}

// The stored count is reset only by the next show, so a stored day before today is read as 0 here
// without changing the field.
int32_t TrackingData::InterstitialCountForCurrentDay() const {
  return _lastActiveDay >= CurrentDay() ? _interstitialCountForCurrentDay : 0;
}

double TrackingData::TotalRevenue() const {
  auto ad = CurrentAdRecord();
  return _iapRevenue + (ad ? ad->AdRevenue() : 0.0);
}

// The limit is 2^31 seconds in milliseconds: 2147483647999 still gives 2147483647, and anything
// longer is held at that value. Fractions are cut, so 2500 ms gives 2.
int32_t TrackingData::SecondsSince(int64_t time) {
  const int64_t d = ServerTime::Now() - time;
  return d < 2147483648000LL ? static_cast<int32_t>(d / 1000) : 2147483647;
}

void TrackingData::ResetFocusTimes() {
  const int64_t now = ServerTime::Now();
  _lastFocusGainedTime = now;
  _lastFocusLostTime = now;
}

// Draws from min up to but not including max. An empty or reversed range returns min without using
// the generator. With min 10, max 15 and bits -7, span is 5, magnitude is 7 and the result is 10 +
// 2 = 12.
int64_t TrackingData::LongRandom(int64_t min, int64_t max, std::mt19937_64& random) {
  if (max <= min) return min;
  const auto bits = static_cast<int64_t>(random());
  const auto span = static_cast<uint64_t>(max) - static_cast<uint64_t>(min);
  const uint64_t magnitude = bits < 0 ? 0 - static_cast<uint64_t>(bits) : static_cast<uint64_t>(bits);
  return static_cast<int64_t>(static_cast<uint64_t>(min) + magnitude % span);
}

void TrackingData::Bind(engine::Fields& f) {
  f("_sessionCountAllTime", _sessionCountAllTime);
  f("_interstitialCountForCurrentDay", _interstitialCountForCurrentDay);
  f("_interstitialCountForCurrentSession", _interstitialCountForCurrentSession);
  f("_sessionStartTime", _sessionStartTime);
  f("_sessionEndTime", _sessionEndTime);
  f("_lastFocusGainedTime", _lastFocusGainedTime);
  f("_lastFocusLostTime", _lastFocusLostTime);
  f("_sessionLength", _sessionLength);
  f("_sessionID", _sessionID);
  f("_lastActiveDay", _lastActiveDay);
  f("_lastInterstitialImpressionTime", _lastInterstitialImpressionTime);
  f("_visible", _visible);
  f("_iapRevenue", _iapRevenue);
}

}  // namespace kivo
