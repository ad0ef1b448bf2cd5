/*
 * Sends backend requests synchronously and turns whatever happens, be it an answer, a backend
 * error or an exception, into a status, console lines and a completion callback. A send starts the
 * time-out, makes the call with the handler's token and, for most requests, its deadline, sets the
 * final status and only then runs the callback, which reads that status. The token and the
 * deadline are the state shared between the sending thread and others that may cancel or query the
 * request. No timer thread exists: an overdue request is noticed when TimeOutIfDue is called.
 */
#include "core/platform/RequestHandler.h"

#include <thrift/TApplicationException.h>

#include "core/platform/AnalyticsEventJson.h"
#include "core/platform/KivoConsole.h"
#include "core/platform/KivoPlatformClient.h"
#include "core/platform/KivoPlatformUtils.h"
#include "platform/crypto/SecureRandom.h"
#include "platform/engine/WallClock.h"

namespace kivo {
namespace {

// Applies the global scale and drops any fraction: 30000 ms at a scale of 0.5 gives 15000 ms.
int Scaled(int ms) {
  return static_cast<int>(ms * KivoPlatformConfig::TimeoutScale());
}

// A code that is missing from the generated name map is written as its decimal number, so an error
// newer than this client can still be told apart in the log.
std::string ErrorCodeName(const orvel::OrvelError& error) {
  auto it = orvel::_ErrorCode_VALUES_TO_NAMES.find(error.code);
  return it != orvel::_ErrorCode_VALUES_TO_NAMES.end() ? it->second : std::to_string(error.code);
}

// The shape every call of a handler shares: time-out, call, status by outcome, lines by outcome.
struct CallLines {
  const char* success;        // written on an answer that succeeds (may be null)
  const char* answerFailure;  // written on an answer that does not (may be null)
  const char* orvelError;     // "... {0} ..." with the error code, or with code and message
  bool withMessage;           // the OrvelError line has a second placeholder for the message
  const char* otherError;     // followed by the error text
};

// Fills the first {0} and, if asked, the first {1}: "failed with {0} - {1}." with InvalidSession
// and "old" gives "failed with InvalidSession - old." The message goes in last, so a "{0}" inside
// the backend's text is left as it is.
std::string FormatOrvel(const char* pattern, const orvel::OrvelError& e, bool withMessage) {
  std::string out(pattern);
  auto put = [&out](const std::string& token, const std::string& value) {
    if (auto at = out.find(token); at != std::string::npos) out.replace(at, token.size(), value);
  };
  put("{0}", ErrorCodeName(e));
  if (withMessage) put("{1}", e.msg);
  return out;
}

// Runs `call` (returns whether the answer counts as a success) and sets the status; true when it sent.
template <typename Call>
void RunCall(RequestHandler& h, OrvelConnection* client, int timeoutMs, const CallLines& lines, Call&& call) {
  // Must come before the call: it creates the token and deadline that `call` reads through Token()
  // and Deadline().
  h.StartTimeout(timeoutMs);
  try {
    // Thrown inside the try so that a missing client ends as FailedUnknown like other failures.
    // The callers' lambdas use the client without checking it and depend on this line.
    if (!client) throw std::runtime_error("no service client");
    bool ok = call();
    h.SetRequestStatus(ok ? RequestStatus::SuccessCompleted : RequestStatus::FailedUnknown);
    const char* line = ok ? lines.success : lines.answerFailure;
    if (line) KivoConsole::WriteLine(line);
  } catch (const orvel::OrvelError& e) {
    h.SetRequestStatus(StatusForError(e));
    KivoConsole::WriteLine(FormatOrvel(lines.orvelError, e, lines.withMessage));
  } catch (const std::exception& e) {
    // A call cancelled by its time-out ends here too: timed out first, then failed.
    h.TimeOutIfDue();
    h.SetRequestStatus(RequestStatus::FailedUnknown);
    KivoConsole::WriteLine(std::string(lines.otherError) + e.what());
  }
}

}  // namespace

// Checks run in order and the first problem found is returned. The text ends up on the console
// through RunCall's exception path, so it quotes the server time but never the session id or the
// tokens.
std::string LoginAnswerProblem(const orvel::LoginResponse& response) {
  // Every later call needs the session: an answer without one is no login.
  if (!response.__isset.sessionID || response.sessionID.empty()) return "the login answer holds no session id";
  // The server time is optional: when absent it is not checked, when present it must lie between 0
  // and kLatestMilliseconds, both included.
  if (response.__isset.serverTime &&
      (response.serverTime < 0 || response.serverTime > KivoPlatformUtils::kLatestMilliseconds))
    return "the login answer's server time " + std::to_string(response.serverTime) + " is out of range";
  for (const auto* text : {&response.sessionID, &response.kivoUserID, &response.authToken, &response.deviceToken})
    if (!KivoPlatformUtils::IsUtf8(*text)) return "the login answer holds text that is not UTF-8";
  return "";
}

const char* RequestStatusName(RequestStatus status) {
  switch (status) {
    case RequestStatus::ReadyToSend:
      return "ReadyToSend";
    case RequestStatus::WaitingForAnswer:
      return "WaitingForAnswer";
    case RequestStatus::SuccessCompleted:
      return "SuccessCompleted";
    case RequestStatus::FailedTimeOut:
      return "FailedTimeOut";
    case RequestStatus::FailedInvalidData:
      return "FailedInvalidData";
    case RequestStatus::FailedUnknown:
      return "FailedUnknown";
    case RequestStatus::FailedSessionExpired:
      return "FailedSessionExpired";
  }
  // Reached only by a value outside the enumeration, for instance a number cast to RequestStatus.
  return "?";
}

// Only InvalidSession gives FailedSessionExpired, so callers can tell a lapsed session from
// credentials or a key the backend refuses.
RequestStatus StatusForError(const orvel::OrvelError& error) {
  switch (error.code) {
    case orvel::ErrorCode::InvalidSession:
      return RequestStatus::FailedSessionExpired;
    case orvel::ErrorCode::InvalidCredentials:
    case orvel::ErrorCode::InvalidSDKAPIKey:
      return RequestStatus::FailedInvalidData;
    default:
      return RequestStatus::FailedUnknown;
  }
}

// --- RequestHandler ----------------------------------------------------------------------------

RequestHandler::RequestHandler() : RequestHandler(std::nullopt) {}

// Each handler gets a new id and creation time, including one made by RequestTypeResolver.
RequestHandler::RequestHandler(std::optional<std::string> requestType)
    : madeAt(engine::WallClock::Now()),
      _requestType(std::move(requestType)),
      _requestId(engine::SecureRandom::NewUuid()) {}

RequestHandler::~RequestHandler() = default;

// The base leaves the status at ReadyToSend and reports nothing.
void RequestHandler::SendRequest(OrvelConnection*) {}
void RequestHandler::OnRequestCompletedCallback(RequestStatus) {}

// Returns a copy of the pointer taken under the lock, since StartTimeout may be replacing it. The
// copy stays valid after such a change but then belongs to the older call. Null before the first
// StartTimeout.
CancellationToken RequestHandler::Token() const {
  std::lock_guard lock(_tokenMutex);
  return _cancellation;
}

void RequestHandler::StartTimeout(int durationMs) {
  {
    std::lock_guard lock(_tokenMutex);
    // A fresh flag for each call: reusing a flag that an earlier cancellation set to true would
    // end the new call at once.
    _cancellation = std::make_shared<std::atomic<bool>>(false);
  }
  SetRequestStatus(RequestStatus::WaitingForAnswer);
  const auto now = Steady::now().time_since_epoch().count();
  // A time-out still running is kept. Started for 30 s and called again after 10 s, the deadline
  // stays where it was, 20 s ahead; one already passed is replaced.
  if (const auto running = _deadline.load(); running != 0 && running > now) return;
  const auto duration = std::chrono::duration_cast<Steady::duration>(std::chrono::milliseconds(Scaled(durationMs)));
  _deadline = now + duration.count();
}

CallDeadline RequestHandler::Deadline() const {
  const auto ticks = _deadline.load();
  if (ticks == 0) return std::nullopt;
  return Steady::time_point(Steady::duration(ticks));
}

// Safe to call at any time: it does nothing without a deadline or before it has passed.
bool RequestHandler::TimeOutIfDue() {
  const auto ticks = _deadline.load();
  if (ticks == 0 || Steady::now().time_since_epoch().count() < ticks) return false;
  auto expected = RequestStatus::WaitingForAnswer;
  // The exchange succeeds only from WaitingForAnswer, so a finished request keeps its outcome, and
  // of several threads that find it overdue just one writes the line and cancels.
  if (!_status.compare_exchange_strong(expected, RequestStatus::FailedTimeOut)) return false;
  _deadline = 0;
  WriteStatusLine(RequestStatus::FailedTimeOut);
  CancelRequest();
  return true;
}

// Clearing the deadline is all it takes, as no thread is waiting on it. The next StartTimeout then
// sets a full new duration.
void RequestHandler::StopTimer() {
  _deadline = 0;
}

void RequestHandler::WriteStatusLine(const std::string& className, RequestStatus status) {
  // Indexed by the numeric value of RequestStatus: a status added or moved there needs its line at
  // the same position here, and each line needs both placeholders, since the replace calls rely on
  // finding them.
  static constexpr const char* kLines[] = {
      "{0} is ready to be sent at: {1}",
      "{0} is waiting for answer at: {1}",
      "{0} is completed successfully at: {1}",
      "{0} is timed out at: {1}",
      "{0} is failed with invalid data at: {1}",
      "{0} is failed for unknown reason at: {1}",
      "{0} is failed because session was expired: {1}",
  };
  std::string line = kLines[static_cast<int>(status)];
  line.replace(line.find("{0}"), 3, className);
  line.replace(line.find("{1}"), 3,
               std::to_string(KivoPlatformUtils::ToUnixTimeMilliseconds(KivoPlatformClient::ServerTime())));
  KivoConsole::WriteLine(line);
}

// Stores the status unconditionally, unlike TimeOutIfDue, so a later outcome replaces an earlier
// one. Both waiting states leave the deadline alone; the final ones clear it, and FailedTimeOut
// cancels the call as well.
void RequestHandler::SetRequestStatus(RequestStatus status) {
  WriteStatusLine(status);
  _status = status;
  switch (status) {
    case RequestStatus::ReadyToSend:
    case RequestStatus::WaitingForAnswer:
      break;
    case RequestStatus::FailedTimeOut:
      _deadline = 0;
      CancelRequest();
      break;
    default:
      StopTimer();
      break;
  }
}

// Raises the flag that the call in flight was given. The retry count goes up with each
// cancellation, even when no call was started and there is no token yet.
void RequestHandler::CancelRequest() {
  KivoConsole::WriteLine("Request Cancelled");
  ++_retryCount;
  if (auto token = Token()) *token = true;
}

nlohmann::ordered_json RequestHandler::ToJson() const {
  nlohmann::ordered_json j = {{"RequestId", _requestId}, {"Status", static_cast<int>(Status())}};
  // A request without a type is written with an explicit null, so the key is always present.
  j["RequestType"] = _requestType ? nlohmann::ordered_json(*_requestType) : nlohmann::ordered_json(nullptr);
  return j;
}

// --- Handlers ------------------------------------------------------------------------------------

void OpenTransportRequestHandler::SendRequest(OrvelConnection* client) {
  RunCall(*this, client, kDefaultTimeoutMs,
          {"Open Transport Request Success", nullptr, "Open Transport Request Failed with {0}.", false,
           "Open Transport Request Failed. Exception:"},
          [&] {
            // Opening takes only the token; the deadline is not passed on here.
            client->Open(Token());
            return true;
          });
  OnRequestCompletedCallback(Status());
}

void OpenTransportRequestHandler::OnRequestCompletedCallback(RequestStatus status) {
  bool success = status == RequestStatus::SuccessCompleted;
  KivoConsole::WriteLine(success ? "Platform Core Initialized" : "Platform Core Initialization failed.");
  KivoConsole::WriteLine(std::string("OnRequestCompletedCallback is called with ") + (success ? "True" : "False"));
  // Set before the client is told, so that code run from OnOpenTransportCompleted already finds
  // this request answered.
  answered = true;
  KivoPlatformClient::OnOpenTransportCompleted(success);
}

void LoginRequestHandler::SendRequest(OrvelConnection* client) {
  // The flag is shared by all login handlers, and exchange tests and sets it in one step, so two
  // threads cannot both go on. A skipped handler keeps its status and gets no callback.
  if (waitingForLogin.exchange(true)) {
    KivoConsole::WriteLine("[LOGIN] Another login attempt in progress, skipping.");
    return;
  }
  KivoConsole::WriteLine("[LOGIN] Attempting Login.");
  // The answer carries the session id and tokens: none of it is written anywhere but the client's state.
  RunCall(*this, client, kDefaultTimeoutMs,
          {"[LOGIN] Successful login", nullptr, "[LOGIN] Login Failed with OrvelError: {0}", false,
           "[LOGIN] Login Failed with unknown error. Exception: "},
          [&] {
            auto response = client->login(request, Token(), Deadline());
            // A damaged answer is refused whole, before any of it is kept: a failed login, retried.
            if (auto why = LoginAnswerProblem(response); !why.empty()) throw std::runtime_error(why);
            // Runs before RunCall sets SuccessCompleted, so whoever sees that status can already
            // find the new session in the client.
            KivoPlatformClient::SetLoginResponse(std::move(response));
            return true;
          });
  // Released before the callback, so a login started from OnLoginRequestCompleted is not skipped
  // as a second attempt.
  waitingForLogin = false;
  OnRequestCompletedCallback(Status());
}

void LoginRequestHandler::OnRequestCompletedCallback(RequestStatus status) {
  answered = true;
  KivoPlatformClient::OnLoginRequestCompleted(status);
}

void ConsentApplicabilityRequestHandler::SendRequest(OrvelConnection* client) {
  KivoConsole::WriteLine("Sending consent applicability request.");
  RunCall(*this, client, kTimeoutMs,
          {"Consent applicability request succeeded.", nullptr, "Consent applicability request failed with {0} - {1}.",
           true, "Consent applicability request failed. Exception: "},
          [&] {
            // The answer is kept apart from the outcome: "not needed" is a successful request with
            // _response false.
            _response = client->isConsentNeeded(Token(), Deadline());
            return true;
          });
  OnRequestCompletedCallback(Status());
}

void ConsentApplicabilityRequestHandler::OnRequestCompletedCallback(RequestStatus status) {
  answered = true;
  // The answer counts only on success; a failed request raises false even if _response still holds
  // true from an earlier send.
  KivoPlatformClient::ConsentApplicabilityReceivedEvent.Raise(status,
                                                              status == RequestStatus::SuccessCompleted && _response);
}

void DataDownloadRequestHandler::SendRequest(OrvelConnection* client) {
  KivoConsole::WriteLine("Sending data download request.");
  RunCall(*this, client, kDefaultTimeoutMs,
          {nullptr, nullptr, "Data download request failed with {0} - {1}.", true,
           "Data download request failed. Exception: "},
          [&] {
            _response = client->dataDownloadRequest(_sessionId, _dataAcessInput, Token(), Deadline());
            // An answer that arrives with ok false ends as FailedUnknown. Both answer lines are
            // null here, so apart from the status line nothing more is written for it.
            return _response.ok;
          });
  OnRequestCompletedCallback(Status());
}

void DataDownloadRequestHandler::OnRequestCompletedCallback(RequestStatus status) {
  answered = true;
  // Listeners learn only whether the request succeeded, not which failure it was.
  KivoPlatformClient::DataDownloadRequestCompleted.Raise(status == RequestStatus::SuccessCompleted);
}

void DataRemovalRequestHandler::SendRequest(OrvelConnection* client) {
  KivoConsole::WriteLine("Sending data removal request.");
  RunCall(*this, client, kDefaultTimeoutMs,
          {nullptr, nullptr, "Data removal request failed with {0} - {1}.", true,
           "Data removal request failed. Exception: "},
          [&] {
            _response = client->dataRemovalRequest(_sessionId, _dataAccessInput, Token(), Deadline());
            // As with the download, the backend's ok flag decides between success and
            // FailedUnknown.
            return _response.ok;
          });
  OnRequestCompletedCallback(Status());
}

void DataRemovalRequestHandler::OnRequestCompletedCallback(RequestStatus status) {
  answered = true;
  KivoPlatformClient::DataRemovalRequestCompleted.Raise(status == RequestStatus::SuccessCompleted);
}

TrackAnalyticsEventsRequestHandler::TrackAnalyticsEventsRequestHandler() : RequestHandler(kRequestType) {}

// Follows the same steps as RunCall, written out here. The session id is read at sending time, so
// a batch queued before a login goes out under the session that is current now, or with an empty
// id if there is none.
void TrackAnalyticsEventsRequestHandler::SendRequest(OrvelConnection* client) {
  KivoConsole::WriteLine("[TrackAnalyticsEvent Result] Sending analytics event request");
  auto response = KivoPlatformClient::LoginResponse();
  std::string sessionId = response ? response->sessionID : "";
  StartTimeout(kDefaultTimeoutMs);
  try {
    if (!client) throw std::runtime_error("no service client");
    bool ok = client->trackEvents(sessionId, AnalyticsEvents, Token(), Deadline());
    SetRequestStatus(ok ? RequestStatus::SuccessCompleted : RequestStatus::FailedUnknown);
    KivoConsole::WriteLine(ok ? "Track Request Success" : "Track Request Failed");
  } catch (const orvel::OrvelError& e) {
    SetRequestStatus(StatusForError(e));
    KivoConsole::WriteLine("Track Failed with " + ErrorCodeName(e));
  } catch (const std::exception& e) {
    // An overdue call is first marked FailedTimeOut and cancelled; the next line then makes
    // FailedUnknown its final status, which is what the callback receives.
    TimeOutIfDue();
    SetRequestStatus(RequestStatus::FailedUnknown);
    KivoConsole::WriteLine(std::string("[TRACK ANALYTICS EVENTS] Failed with unknown reason. Exception: ") + e.what() +
                           ", ToString: " + e.what());
  }
  OnRequestCompletedCallback(Status());
}

// Reports to the console alone: one result line, then an entry for each event of the batch, joined
// into a single write so they stay together.
void TrackAnalyticsEventsRequestHandler::OnRequestCompletedCallback(RequestStatus status) {
  std::string text = std::string("[TrackAnalyticsEvent Result] [") +
                     (status == RequestStatus::SuccessCompleted ? "SUCCESS" : "FAIL") + "]";
  for (const auto& e : AnalyticsEvents)
    text += "\n[TrackAnalyticsEvent Result] " + KivoPlatformUtils::ToPrettyString(e);
  KivoConsole::WriteLine(text);
}

nlohmann::ordered_json TrackAnalyticsEventsRequestHandler::ToJson() const {
  auto j = RequestHandler::ToJson();
  // `list` refers into j, and ordered_json keeps its members in a vector: adding another key to j
  // while `list` is in use could leave the reference dangling.
  auto& list = j["AnalyticsEvents"] = nlohmann::ordered_json::array();
  // Each event is serialised to text and parsed again so that it is stored as a nested object, not
  // as a quoted string. parse throws if the text is not valid JSON.
  for (const auto& e : AnalyticsEvents) list.push_back(nlohmann::ordered_json::parse(AnalyticsEventJson::ToJson(e)));
  return j;
}

// Gives an empty handler of the right class; the caller has to fill in the events. For an unknown
// type the result carries no type at all, and sending it does nothing.
std::shared_ptr<RequestHandler> RequestTypeResolver::ResolveRequestFromType(
    const std::optional<std::string>& requestType) {
  if (requestType && *requestType == TrackAnalyticsEventsRequestHandler::kRequestType)
    return std::make_shared<TrackAnalyticsEventsRequestHandler>();
  return std::make_shared<RequestHandler>();
}

}  // namespace kivo
