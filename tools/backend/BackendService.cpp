/*
 * Answers the Orvel calls from the settings and store that BackendServer owns. Calls that take a
 * session go through the same steps: a scripted error first, then the session check, which yields
 * the user id, then the store. Refusals leave as a thrown OrvelError, so nothing after the failed
 * check runs. Logins and event batches are recorded before these checks, so tests also see the
 * refused ones.
 */
#include "tools/backend/BackendService.h"

#include <algorithm>
#include <chrono>

#include "platform/engine/WallClock.h"
#include "tools/backend/BackendServer.h"

namespace kivo::backend {
namespace {

int64_t NowMs() {
  // The system's one clock: embedded in a run on simulated time, the stand-in answers that time too.
  return engine::WallClock::NowUnixMilliseconds();
}

// Does not return, so callers may use the checked value right after it, as CheckSession does with
// *user. The generated setters also mark the fields as present, which optional fields need in
// order to be sent.
[[noreturn]] void Refuse(orvel::ErrorCode::type code, const std::string& message) {
  orvel::OrvelError error;
  error.__set_code(code);
  error.__set_msg(message);
  throw error;
}

}  // namespace

// `call` must match CallName's string for the call, or the scripted fault is not found. Taking the
// fault uses up one of its times.
void BackendService::CheckFault(const char* call) {
  // Only error faults reach the service; the processor acts on the others before it.
  if (auto fault = _server.TakeFault(call, true)) Refuse(fault->code, "scripted failure");
}

std::string BackendService::CheckSession(const std::string& sessionID) {
  auto settings = _server.Settings();
  // The lifetime is set in seconds but the clock is in milliseconds: 60 becomes 60000.
  auto user = _server.Store().CheckSession(sessionID, NowMs(), settings.sessionLifetimeSeconds * 1000);
  if (!user) Refuse(orvel::ErrorCode::InvalidSession, "session is not valid");
  return *user;
}

void BackendService::login(orvel::LoginResponse& _return, const orvel::LoginRequest& req) {
  _server.NoteLogin(req);
  CheckFault("login");
  // One copy serves the whole login, so the key check and the values returned come from the same
  // settings.
  const auto settings = _server.Settings();
  const auto& keys = settings.apiKeys;
  if (!req.__isset.apiKey || std::find(keys.begin(), keys.end(), req.apiKey) == keys.end())
    Refuse(orvel::ErrorCode::InvalidSDKAPIKey, "unknown API key");

  auto& store = _server.Store();
  const int64_t now = NowMs();
  std::string userId;
  // A missing id and an empty one both mean a new player. Otherwise a token is required, while the
  // device token is passed on only if the client sent it.
  if (req.__isset.kivoUserID && !req.kivoUserID.empty()) {
    std::optional<std::string> device;
    if (req.__isset.deviceToken) device = req.deviceToken;
    if (!req.__isset.authToken || !store.CheckAccount(req.kivoUserID, req.authToken, device))
      Refuse(orvel::ErrorCode::InvalidCredentials, "unknown player or token");
    userId = req.kivoUserID;
    _return.__set_newUser(false);
  } else {
    auto account = store.CreateAccount(now);
    userId = account.kivoUserId;
    _return.__set_newUser(true);
    // Only a new player is sent an id and tokens; a returning one has just presented its own.
    _return.__set_kivoUserID(account.kivoUserId);
    _return.__set_authToken(account.authToken);
    _return.__set_deviceToken(account.deviceToken);
  }
  if (req.__isset.properties) store.RecordConsent(userId, req.properties.adConsent, req.properties.analyticsConsent);
  // Created after the last refusal, so a rejected login leaves no session behind.
  _return.__set_sessionID(store.CreateSession(userId, now));
  _return.__set_serverTime(now);
  _return.__set_batchSize(settings.batchSize);
  _return.__set_debugPanel(settings.debugPanel);
}

bool BackendService::trackEvents(const std::string& sessionID, const std::vector<orvel::AnalyticsEvent>& events) {
  _server.NoteBatch(events);
  CheckFault("trackEvents");
  // A batch with an invalid session is refused here, before the store sees it.
  auto user = CheckSession(sessionID);
  _server.Store().AddEvents(sessionID, user, events, NowMs());
  return true;
}

bool BackendService::isConsentNeeded() {
  CheckFault("isConsentNeeded");
  return _server.Settings().consentNeeded;
}

void BackendService::dataDownloadRequest(orvel::DataAccessResponse& _return, const std::string& sessionID,
                                         const orvel::DataAccessInput& params) {
  // Comes before the session check, so a scripted error wins even when the session is invalid.
  CheckFault("dataDownloadRequest");
  auto user = CheckSession(sessionID);
  _server.Store().AddDataRequest("download", user, params, NowMs());
  _return.__set_ok(true);
}

void BackendService::dataRemovalRequest(orvel::DataAccessResponse& _return, const std::string& sessionID,
                                        const orvel::DataAccessInput& params) {
  CheckFault("dataRemovalRequest");
  auto user = CheckSession(sessionID);
  // Only files the request under its kind, "removal"; this method itself deletes nothing.
  _server.Store().AddDataRequest("removal", user, params, NowMs());
  _return.__set_ok(true);
}

}  // namespace kivo::backend
