#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "core/platform/KivoPlatformUtils.h"
#include "core/platform/OrvelConnection.h"
#include "core/platform/PlatformModels.h"
#include "core/platform/RequestHandler.h"
#include "core/platform/orvel/Orvel_types.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Multicast.h"

namespace kivo {

void ReportListenerThrow(const char* event, const char* what);

// Raises an event from a worker thread: a listener that throws is logged and the others still run.
template <typename... Args>
void RaiseSafely(const char* name, const engine::Multicast<Args...>& event, std::type_identity_t<Args>... args) {
  event.RaiseGuarded(
      [name](auto&& call) {
        try {
          call();
        } catch (const std::exception& e) {
          ReportListenerThrow(name, e.what());
        } catch (...) {
          ReportListenerThrow(name, "unknown exception");
        }
      },
      args...);
}

// A FIFO of requests guarded by its own lock. Every operation takes the lock once and calls nothing
// outside while holding it.
class RequestQueue {
 public:
  using Handler = std::shared_ptr<RequestHandler>;

  void Push(Handler handler);
  // Enqueues unless a request of the same kind whose outcome is not known yet is queued; one lock for
  // the look-up and the enqueue. True when it was enqueued.
  bool PushUnlessPending(Handler handler, bool (*sameKind)(const RequestHandler&));
  Handler Front() const;
  // The head, marked as being sent when it is ReadyToSend (a batch being sent is never topped up).
  Handler ClaimFront();
  void Release(const Handler& handler);
  void PopFront(const Handler& expected);
  size_t Count() const;
  std::vector<Handler> Snapshot() const;
  void Clear();

  // The batching step: `fn(items)` under the lock. `fn` must only rearrange requests and events.
  template <typename F>
  auto Locked(F&& fn) {
    std::lock_guard lock(_mutex);
    return fn(_items);
  }

 private:
  mutable std::mutex _mutex;
  std::deque<Handler> _items;
};

// The static client of the publisher's backend (the Orvel service). A main loop sends one-off requests
// (transport step, login, consent applicability, user-data requests); once logged in, an analytics loop
// sends the batched analytics events with retries and back-off. Events are raised on these loop threads,
// never on the main thread. It also keeps the last login answer and the offset to the server clock.
class KivoPlatformClient {
 public:
  using Handler = std::shared_ptr<RequestHandler>;
  using Batch = std::shared_ptr<TrackAnalyticsEventsRequestHandler>;

  static void Initialize(EnvironmentMode env, bool debugMode);
  static void OpenTransport();
  static void Login(const orvel::LoginRequest& request);
  static void RequestConsentApplicability();
  static void RequestDataDownload(const std::string& email, const std::string& phone);
  static void RequestDataRemoval(const std::string& email, const std::string& phone);
  // Tops up a waiting batch first, then makes full batches (the last may be short). Empties `analyticsEvents`.
  static std::vector<Batch> TrackAnalyticsEvent(std::vector<orvel::AnalyticsEvent>& analyticsEvents);
  // Stops both loops (a call in flight ends at once) and disposes the service client.
  static void Close();

  static ServerClock::time_point ServerTime();
  static bool LoggedIn();
  static std::shared_ptr<const orvel::LoginResponse> LoginResponse();
  static std::shared_ptr<OrvelConnection> OrvelClient();
  static void SetOrvelClient(std::shared_ptr<OrvelConnection> client);

  // Where the backend is: Live is "https://" + domain + "/rpc"; the sandbox has its own URL. An override
  // (the embedded stand-in, or --backend) replaces both. Read when the service client is made.
  static void SetDomain(std::string host);
  static void SetSandboxEndpoint(std::string url);
  static void SetEndpointOverride(std::string url);
  static std::string Endpoint(EnvironmentMode env);

  static bool IsInitialized();
  static bool DebugMode();
  static int32_t FailedQueueExecutionAttempts();
  static std::optional<float> CurrentEventQueueTimeout();
  // The back-off of the analytics loop after this many failed sends in a row (at least 1): 1, 2, 4, 8,
  // 16 s, then 16 s.
  static float EventQueueBackOffSeconds(int32_t failedAttempts);
  static std::vector<Handler> QueuedAnalyticsBatches();
  static size_t QueuedMainRequests();
  static RequestQueue& AnalyticsQueue();
  static RequestQueue& MainQueue();
  // Back to process start (tests): closes, empties the queues, drops every listener.
  static void Reset();

  // On simulated time a run repeats only when answers reach the game at fixed moments: with a latency
  // set, each loop sends a request only when the main thread hands it over, at the first frame at or
  // past the moment it was made (or the previous answer came, if later) plus the latency, and that
  // frame waits until the answer has been taken in (at most `wallTimeout`; after that the request goes
  // on unwatched). No latency: requests go out and answers come as the network allows.
  static void SetSimulatedLatency(std::optional<double> seconds,
                                  std::chrono::milliseconds wallTimeout = std::chrono::seconds(10));
  // Main thread, once per frame after the clock has moved on.
  static void HandOverDueAnswers();

  static inline engine::Multicast<const Handler&> RequestFailedEvent;
  static inline engine::Multicast<const Handler&> RequestSucceededEvent;
  static inline engine::Multicast<> LoginSuccessfulEvent;
  static inline engine::Multicast<RequestStatus> LoginFailedEvent;
  static inline engine::Multicast<bool> OpenTransportCompletedEvent;
  static inline engine::Multicast<RequestStatus, bool> ConsentApplicabilityReceivedEvent;
  static inline engine::Multicast<bool> DataDownloadRequestCompleted;
  static inline engine::Multicast<bool> DataRemovalRequestCompleted;

  // Completion parts the request handlers call (on the loop threads).
  static void OnLoginRequestCompleted(RequestStatus status);
  static void OnOpenTransportCompleted(bool success);
  static void SetLoginResponse(orvel::LoginResponse response);
};

// Hands over the backend's due answers at the start of each frame.
class BackendAnswerHandOver : public engine::EngineSystem {
 public:
  void SampleInput() override { KivoPlatformClient::HandOverDueAnswers(); }
};

}  // namespace kivo
