#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "core/platform/OrvelConnection.h"
#include "core/platform/orvel/Orvel_types.h"

namespace kivo {

enum class RequestStatus {
  ReadyToSend = 0,
  WaitingForAnswer = 1,
  SuccessCompleted = 2,
  FailedTimeOut = 3,
  FailedInvalidData = 4,
  FailedUnknown = 5,
  FailedSessionExpired = 6,
};

// Why a login answer cannot be taken (no session id, a server time out of range, text that is not
// UTF-8); empty when it can.
std::string LoginAnswerProblem(const orvel::LoginResponse& response);
const char* RequestStatusName(RequestStatus status);
inline bool IsFailed(RequestStatus s) {
  return static_cast<int>(s) >= static_cast<int>(RequestStatus::FailedTimeOut);
}
// The backend's error codes as request statuses: 2 session expired; 3 and 4 invalid data; the rest unknown.
RequestStatus StatusForError(const orvel::OrvelError& error);

// One backend request: knows how to send itself, carries a status and a time-out, turns every backend or
// transport error into a status, and reports its outcome through OnRequestCompletedCallback.
class RequestHandler {
 public:
  static constexpr int kDefaultTimeoutMs = 30000;

  RequestHandler();
  virtual ~RequestHandler();
  RequestHandler(const RequestHandler&) = delete;
  RequestHandler& operator=(const RequestHandler&) = delete;

  RequestStatus Status() const { return _status.load(); }
  const std::optional<std::string>& RequestType() const { return _requestType; }
  const std::string& RequestId() const { return _requestId; }
  int RetryCount() const { return _retryCount.load(); }
  virtual const char* ClassName() const { return "RequestHandler"; }

  // Sends on the calling thread and returns when the call has ended. The base does nothing.
  virtual void SendRequest(OrvelConnection* client);
  virtual void OnRequestCompletedCallback(RequestStatus status);
  // New cancellation for the call, WaitingForAnswer, and (unless one of this handler is still running) a
  // time-out `durationMs` ahead. No thread waits for it: the call's exchange ends by then (Deadline), and
  // a call that ended without an answer after it sets FailedTimeOut (TimeOutIfDue).
  virtual void StartTimeout(int durationMs);
  void StartTimeout() { StartTimeout(kDefaultTimeoutMs); }
  int GetTimeOutDuration() const { return kDefaultTimeoutMs; }
  void SetRequestStatus(RequestStatus status);
  void CancelRequest();
  // When the call in flight is given up; none while no time-out runs.
  CallDeadline Deadline() const;
  // FailedTimeOut, which cancels the call, when the time-out has passed while the handler waits for its
  // answer. True when it did.
  bool TimeOutIfDue();
  // Writes the "ready to be sent" line of a new handler without touching its status.
  void AnnounceReady() const { WriteStatusLine(RequestStatus::ReadyToSend); }

  // Ordered, so the events of a batch keep the order of their parameters when stored.
  virtual nlohmann::ordered_json ToJson() const;

  // The client's queues: a batch being sent is never topped up (guarded by the queue's lock).
  bool sending = false;
  // Set once the outcome has been reported; the client then no longer counts it as a queued request.
  std::atomic<bool> answered{false};
  // When the request was made, on the system's clock: with a simulated backend latency its answer is
  // due that long after.
  const std::chrono::system_clock::time_point madeAt;

 protected:
  explicit RequestHandler(std::optional<std::string> requestType);
  CancellationToken Token() const;
  void StopTimer();
  // The line written on every status change: "{class} is ... at: {server time}".
  void WriteStatusLine(RequestStatus status) const { WriteStatusLine(ClassName(), status); }
  static void WriteStatusLine(const std::string& className, RequestStatus status);

 private:
  using Steady = std::chrono::steady_clock;

  std::atomic<RequestStatus> _status{RequestStatus::ReadyToSend};
  std::optional<std::string> _requestType;
  std::string _requestId;
  std::atomic<int> _retryCount{0};
  mutable std::mutex _tokenMutex;
  CancellationToken _cancellation;
  std::atomic<Steady::rep> _deadline{0};  // ticks of the steady clock; 0: no time-out runs
};

class OpenTransportRequestHandler final : public RequestHandler {
 public:
  const char* ClassName() const override { return "OpenTransportRequestHandler"; }
  void SendRequest(OrvelConnection* client) override;
  void OnRequestCompletedCallback(RequestStatus status) override;
};

class LoginRequestHandler final : public RequestHandler {
 public:
  explicit LoginRequestHandler(orvel::LoginRequest loginRequest) : request(std::move(loginRequest)) {}
  const char* ClassName() const override { return "LoginRequestHandler"; }
  void SendRequest(OrvelConnection* client) override;
  void OnRequestCompletedCallback(RequestStatus status) override;

  orvel::LoginRequest request;
  static inline std::atomic<bool> waitingForLogin{false};
};

class ConsentApplicabilityRequestHandler final : public RequestHandler {
 public:
  static constexpr int kTimeoutMs = 10000;
  const char* ClassName() const override { return "ConsentApplicabilityRequestHandler"; }
  void SendRequest(OrvelConnection* client) override;
  void OnRequestCompletedCallback(RequestStatus status) override;
  bool Response() const { return _response; }

 private:
  bool _response = false;
};

class DataDownloadRequestHandler final : public RequestHandler {
 public:
  DataDownloadRequestHandler(std::string sessionId, orvel::DataAccessInput input)
      : _sessionId(std::move(sessionId)), _dataAcessInput(std::move(input)) {}
  const char* ClassName() const override { return "DataDownloadRequestHandler"; }
  void SendRequest(OrvelConnection* client) override;
  void OnRequestCompletedCallback(RequestStatus status) override;

 private:
  std::string _sessionId;
  orvel::DataAccessInput _dataAcessInput;
  orvel::DataAccessResponse _response;
};

class DataRemovalRequestHandler final : public RequestHandler {
 public:
  DataRemovalRequestHandler(std::string sessionId, orvel::DataAccessInput input)
      : _sessionId(std::move(sessionId)), _dataAccessInput(std::move(input)) {}
  const char* ClassName() const override { return "DataRemovalRequestHandler"; }
  void SendRequest(OrvelConnection* client) override;
  void OnRequestCompletedCallback(RequestStatus status) override;

 private:
  std::string _sessionId;
  orvel::DataAccessInput _dataAccessInput;
  orvel::DataAccessResponse _response;
};

class TrackAnalyticsEventsRequestHandler final : public RequestHandler {
 public:
  static constexpr const char* kRequestType = "TrackAnalyticsEvent";
  TrackAnalyticsEventsRequestHandler();
  const char* ClassName() const override { return "TrackAnalyticsEventsRequestHandler"; }
  void SendRequest(OrvelConnection* client) override;
  void OnRequestCompletedCallback(RequestStatus status) override;
  nlohmann::ordered_json ToJson() const override;

  std::vector<orvel::AnalyticsEvent> AnalyticsEvents;
};

class RequestTypeResolver {
 public:
  // "TrackAnalyticsEvent" gives an analytics batch; any other type (or none) the base class.
  static std::shared_ptr<RequestHandler> ResolveRequestFromType(const std::optional<std::string>& requestType);
};

}  // namespace kivo
