/*
 * Runs two background loops that send queued requests over one shared connection and raise events
 * about their outcome. One-off requests pass through mainRequestQueue to MainLoop, analytics
 * batches through requestQueue to AnalyticsLoop, which sends only while loggedIn is set.
 * Initialize starts the first loop and a successful login starts the second, so batches tracked
 * earlier wait in their queue. All of this state sits in one ClientState, shared between callers
 * and loops through atomics and mutexes. With a simulated latency set, HandOverDueAnswers paces
 * both loops by releasing one queue head at a time.
 */
#include "core/platform/KivoPlatformClient.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <ctime>
#include <thread>

#include "core/platform/KivoConsole.h"
#include "core/platform/KivoPlatform.h"
#include "platform/engine/Log.h"
#include "platform/engine/WallClock.h"

namespace kivo {
namespace {

using namespace std::chrono_literals;

// Wakes a loop early (new work, a login, a stop); otherwise it polls every 100 ms.
class Wakeup {
 public:
  // The flag remembers a notification that arrives while nobody sleeps, so the next Sleep returns
  // at once. Several notifications before one Sleep merge into one, so a woken loop must look at
  // its queue instead of counting wake-ups.
  void Notify() {
    {
      // A stop flag is set before Notify. Taking the mutex here means a waiter that has just read
      // the flag as false is already waiting when notify_all runs, so the stop is not missed.
      std::lock_guard lock(_mutex);
      _signalled = true;
    }
    _cv.notify_all();
  }
  // False when `stop` was seen.
  template <typename Duration>
  bool Sleep(Duration d, const std::atomic<bool>& stop) {
    std::unique_lock lock(_mutex);
    _cv.wait_for(lock, d, [&] { return _signalled || stop.load(); });
    _signalled = false;
    return !stop.load();
  }
  // A back-off wait: only a stop ends it early.
  template <typename Duration>
  bool Wait(Duration d, const std::atomic<bool>& stop) {
    std::unique_lock lock(_mutex);
    // wait_for returns the predicate's last value, so the result is true when the full time has
    // passed and false when a stop was seen. _signalled is not cleared: work announced during the
    // back-off still ends the next Sleep at once.
    return !_cv.wait_for(lock, d, [&] { return stop.load(); });
  }

 private:
  std::mutex _mutex;
  std::condition_variable _cv;
  bool _signalled = false;
};

struct ClientState {
  // Set when the transport step succeeds, not by Initialize, and cleared by the main loop as it
  // ends.
  std::atomic<bool> initialized{false};
  std::atomic<bool> debugMode{false};
  std::atomic<bool> loggedIn{false};
  // Raised by unknown failures and expired sessions, put back to 0 by a completed batch; time-outs
  // and invalid data leave it as it is.
  std::atomic<int32_t> failedQueueExecutionAttempts{0};
  std::atomic<int32_t> currentEventQueueTimeoutMs{-1};  // -1: not waiting
  // Local time minus server time, so it is positive when the device clock is ahead.
  std::atomic<int64_t> deltaTimeWithServerMs{0};

  RequestQueue requestQueue;      // analytics batches
  RequestQueue mainRequestQueue;  // one-off requests

  std::mutex lifeMutex;  // the loop threads and their start and stop
  std::thread mainThread;
  std::thread queueThread;
  // The running flags are set by the starter under lifeMutex before the thread exists and cleared
  // by the loop as its last act. A false flag with a joinable thread therefore means a loop that
  // has ended.
  std::atomic<bool> mainRunning{false};
  std::atomic<bool> queueRunning{false};
  std::atomic<bool> mainStop{false};
  std::atomic<bool> queueStop{false};
  // Guarded by lifeMutex. It keeps a login that completes during Close from starting a new
  // analytics loop behind its back.
  bool closing = false;
  Wakeup mainWake;
  Wakeup queueWake;

  // Simulated latency: a loop's request is sent once the main thread has released it, and the main
  // thread waits until that loop has finished its step.
  struct Lane {
    std::shared_ptr<RequestHandler> released;
    std::shared_ptr<RequestHandler> finished;
    std::optional<engine::WallClock::time_point> lastHandOver;
  };
  // Atomic so that the loops can skip the gate without a lock; it is changed under gateMutex.
  std::atomic<bool> gated{false};
  std::chrono::nanoseconds latency{0};
  std::chrono::milliseconds gateTimeout{10000};
  std::mutex gateMutex;
  std::condition_variable gateCv;
  Lane mainLane;
  Lane queueLane;

  std::mutex valueMutex;  // the values replaced as a whole
  // The answer is const and replaced as a whole, so a reader keeps a consistent copy of the
  // pointer while a later login stores a new one.
  std::shared_ptr<const orvel::LoginResponse> loginResponse;
  std::shared_ptr<OrvelConnection> orvelClient;
  std::string domain;
  std::string sandboxEndpoint;
  std::string endpointOverride;
};

ClientState& S() {
  static ClientState state;
  return state;
}

// Offline the client makes no request of any kind: each is refused where it is asked for, before a
// request object exists.
bool RefusedOffline(const char* request) {
  if (!KivoPlatform::IsOffline()) return false;
  KivoConsole::WriteLine(std::string("[KivoPlatformClient] Offline: no ") + request + " request is made.");
  return true;
}

bool IsOpenTransport(const RequestHandler& r) {
  return dynamic_cast<const OpenTransportRequestHandler*>(&r);
}
bool IsLogin(const RequestHandler& r) {
  return dynamic_cast<const LoginRequestHandler*>(&r);
}
bool IsConsent(const RequestHandler& r) {
  return dynamic_cast<const ConsentApplicabilityRequestHandler*>(&r);
}

// Formats in UTC; gmtime_r fills the caller's own struct, so loop threads don't share a static
// buffer.
std::string LongDateTime(ServerClock::time_point t) {
  std::time_t tt = ServerClock::to_time_t(t);
  std::tm tm{};
  gmtime_r(&tt, &tm);
  char text[96];
  std::strftime(text, sizeof text, "%A, %d %B %Y %H:%M:%S", &tm);
  return text;
}

// Formats a signed duration: -3723004 ms gives "-01:02:03.004". Hours do not roll over into days,
// so 90000000 ms gives "25:00:00.000".
std::string Span(int64_t ms) {
  char text[48];
  int64_t a = ms < 0 ? -ms : ms;
  std::snprintf(text, sizeof text, "%s%02lld:%02lld:%02lld.%03lld", ms < 0 ? "-" : "",
                static_cast<long long>(a / 3600000), static_cast<long long>(a / 60000 % 60),
                static_cast<long long>(a / 1000 % 60), static_cast<long long>(a % 1000));
  return text;
}

// A loop's side of the hand-over: waits until the main thread releases `head` (false when the loop is
// stopped). Without a latency, or when `unwatched`, at once.
bool AwaitTurn(ClientState::Lane& lane, const std::shared_ptr<RequestHandler>& head, const std::atomic<bool>& stop,
               bool unwatched = false) {
  auto& s = S();
  if (!s.gated || unwatched) return !stop;
  // The stop flag is set without gateMutex, so its notification can fall between the check and the
  // wait. The 100 ms limit bounds the delay that would cause.
  std::unique_lock lock(s.gateMutex);
  while (!stop && s.gated && lane.released != head) s.gateCv.wait_for(lock, 100ms);
  return !stop;
}

// Counts only for the request this lane has released at the moment; the step of another request
// leaves the lane as it is.
void FinishTurn(ClientState::Lane& lane, const std::shared_ptr<RequestHandler>& head) {
  auto& s = S();
  if (!s.gated) return;
  {
    std::lock_guard lock(s.gateMutex);
    if (lane.released == head) lane.finished = head;
  }
  s.gateCv.notify_all();
}

// The main thread's side: releases the lane's due requests one by one, each time waiting until the
// loop has taken in the answer. `expected` tells whether the loop will send the head now.
void HandOver(ClientState::Lane& lane, RequestQueue& queue, bool (*expected)(const RequestHandler&)) {
  auto& s = S();
  for (;;) {
    auto head = queue.Front();
    if (!head || !expected(*head)) return;
    // Held from the check to the release. The wait below gives it up meanwhile, which lets the
    // loop get through AwaitTurn and FinishTurn.
    std::unique_lock lock(s.gateMutex);
    if (lane.released == head) return;  // not taken in within the time-out: it goes on unwatched
    auto due = head->madeAt;
    // Requests in one lane are spaced by the latency. With 0.2 s, a request made at 10.0 after a
    // hand-over at 10.1 is due at 10.3: a frame at 10.25 returns, one at 10.31 releases it.
    if (lane.lastHandOver && *lane.lastHandOver > due) due = *lane.lastHandOver;
    const auto now = engine::WallClock::Now();
    if (due + std::chrono::duration_cast<engine::WallClock::time_point::duration>(s.latency) > now) return;
    lane.released = head;
    // A retried batch is the same object, so a `finished` left from its previous step would count
    // as the new answer at once.
    lane.finished.reset();
    s.gateCv.notify_all();
    // An idle loop is asleep on its Wakeup and not yet at the gate, so the gate's notification
    // alone would not reach it.
    s.mainWake.Notify();
    s.queueWake.Notify();
    // The time-out runs in real time, not on the game's clock. Switching the latency off also ends
    // the wait.
    const bool taken = s.gateCv.wait_for(lock, s.gateTimeout, [&] { return lane.finished == head || !s.gated; });
    lane.lastHandOver = now;
    if (!taken) {
      engine::Log::Warning(std::string("[KivoPlatformClient] No answer to ") + head->ClassName() +
                           " in time: the run goes on without it.");
      // `released` stays set here: the loop can still pass the gate with this request, and later
      // frames return early until another head takes its place.
      return;
    }
    // A release is good for one step; a batch that is queued again needs a new one. The loop then
    // looks at the next head, which with a latency of 0 can go out in the same frame.
    lane.released.reset();
  }
}

// Without a running loop nobody would report back, and the frame would block for the whole
// time-out.
bool MainLoopSends(const RequestHandler&) {
  return S().mainRunning;
}

// Mirrors the conditions under which AnalyticsLoop waits at the gate. After a failure the loop
// retries on its own back-off and passes the gate unwatched, so the main thread must not wait for
// it; keep the two in step.
bool AnalyticsLoopSends(const RequestHandler& head) {
  auto& s = S();
  return s.queueRunning && s.loggedIn && s.failedQueueExecutionAttempts == 0 && !head.sending &&
         head.Status() == RequestStatus::ReadyToSend;
}

void MainLoop() {
  auto& s = S();
  while (!s.mainStop) {
    // The head stays queued while it is sent, so PushUnlessPending can still find it and refuse a
    // duplicate.
    auto head = s.mainRequestQueue.Front();
    if (!head) {
      s.mainWake.Sleep(100ms, s.mainStop);
      continue;
    }
    if (!AwaitTurn(s.mainLane, head, s.mainStop)) break;
    head->SendRequest(KivoPlatformClient::OrvelClient().get());
    // A one-off request gets a single attempt: whatever the status, it is popped below. A status
    // that is neither a failure nor SuccessCompleted raises no event.
    auto status = head->Status();
    if (IsFailed(status)) {
      RaiseSafely("RequestFailedEvent", KivoPlatformClient::RequestFailedEvent, head);
    } else if (status == RequestStatus::SuccessCompleted) {
      RaiseSafely("RequestSucceededEvent", KivoPlatformClient::RequestSucceededEvent, head);
    }
    // Popped before FinishTurn, because the main thread reads the front again as soon as it wakes
    // and would otherwise release the same request a second time.
    s.mainRequestQueue.PopFront(head);
    FinishTurn(s.mainLane, head);
  }
  KivoConsole::WriteLine("Main Loop Canceled!");
  KivoConsole::WriteLine("Main Loop Halted!");
  s.initialized = false;
  s.loggedIn = false;
  // Has to come last: from here on Initialize may join this thread while holding lifeMutex, so
  // nothing after it may need that lock.
  s.mainRunning = false;
}

// Each pass takes one step with the head, chosen by its status. A batch that succeeds needs two:
// the first pass sends it, the second finds SuccessCompleted and pops it.
void AnalyticsLoop() {
  auto& s = S();
  // One failure earns one wait. The attempt count stays above 0 until a success, so testing it
  // alone would make the loop wait again before taking in the answer to the retry.
  bool backOffDue = false;
  bool busy = false;
  for (;;) {
    // Right after a step the next one follows at once; an idle loop polls every 100 ms.
    if (!busy) s.queueWake.Sleep(100ms, s.queueStop);
    busy = false;
    if (s.queueStop) break;
    if (!s.loggedIn || s.requestQueue.Count() == 0) continue;
    if (backOffDue && s.failedQueueExecutionAttempts >= 1) {
      int32_t attempts = s.failedQueueExecutionAttempts;
      float seconds = KivoPlatformClient::EventQueueBackOffSeconds(attempts);
      // Published for CurrentEventQueueTimeout while the wait lasts: after three failures the
      // back-off is 4 s, stored as 4000.
      s.currentEventQueueTimeoutMs = static_cast<int32_t>(seconds * 1000);
      bool go_on = s.queueWake.Wait(std::chrono::duration<float>(seconds), s.queueStop);
      s.currentEventQueueTimeoutMs = -1;
      backOffDue = false;
      if (!go_on) break;
    }
    // Claimed only once handed over: until then the main thread may still top the batch up.
    if (auto next = s.requestQueue.Front(); next && next->Status() == RequestStatus::ReadyToSend) {
      if (!AwaitTurn(s.queueLane, next, s.queueStop, s.failedQueueExecutionAttempts > 0)) break;
    }
    auto head = s.requestQueue.ClaimFront();
    if (!head) continue;
    const auto status = head->Status();
    // The status goes back to ReadyToSend before the claim is dropped, so TrackAnalyticsEvent
    // never finds an unclaimed batch in a failed state. The batch keeps its place at the front,
    // which preserves the order, and may be topped up again.
    auto requeue = [&] {
      head->SetRequestStatus(RequestStatus::ReadyToSend);
      s.requestQueue.Release(head);
    };
    busy = true;
    switch (status) {
      case RequestStatus::ReadyToSend:
        head->SendRequest(KivoPlatformClient::OrvelClient().get());
        break;
      case RequestStatus::WaitingForAnswer:
        // Nothing to do yet, so the next look comes after the normal idle sleep instead of in a
        // tight loop.
        busy = false;
        break;
      case RequestStatus::SuccessCompleted:
        s.failedQueueExecutionAttempts = 0;
        KivoConsole::WriteLine("Request Completed Successfully");
        s.requestQueue.PopFront(head);
        RaiseSafely("RequestSucceededEvent", KivoPlatformClient::RequestSucceededEvent, head);
        break;
      // Retried on the next pass: a time-out neither counts as a failed attempt nor causes a
      // back-off.
      case RequestStatus::FailedTimeOut:
        KivoConsole::WriteLine("Request Time out");
        RaiseSafely("RequestFailedEvent", KivoPlatformClient::RequestFailedEvent, head);
        requeue();
        break;
      case RequestStatus::FailedInvalidData:
        KivoConsole::WriteLine("Request Failed Due To Invalid Data");
        // Taken off the queue instead of retried, so it cannot hold up the batches behind it.
        s.requestQueue.PopFront(head);
        RaiseSafely("RequestFailedEvent", KivoPlatformClient::RequestFailedEvent, head);
        break;
      case RequestStatus::FailedUnknown:
        KivoConsole::WriteLine("Request Failed Due To Unknown Error");
        ++s.failedQueueExecutionAttempts;
        backOffDue = true;
        // Raised before the requeue: listeners still see the failed status, and the batch is not
        // topped up while they run.
        RaiseSafely("RequestFailedEvent", KivoPlatformClient::RequestFailedEvent, head);
        requeue();
        break;
      case RequestStatus::FailedSessionExpired:
        KivoConsole::WriteLine("Request Failed Due To Expired Session");
        ++s.failedQueueExecutionAttempts;
        backOffDue = true;
        RaiseSafely("RequestFailedEvent", KivoPlatformClient::RequestFailedEvent, head);
        requeue();
        // The loop keeps running but idles until the next login. The batch stays at the front and
        // is then sent again, after its back-off.
        s.loggedIn = false;
        break;
    }
    // Sending alone does not end the turn; the main thread is let go once the outcome has been
    // dealt with.
    if (status != RequestStatus::ReadyToSend && status != RequestStatus::WaitingForAnswer)
      FinishTurn(s.queueLane, head);
  }
  s.queueRunning = false;
}

// Called after each successful login, so it does nothing when the loop already runs. The flag is
// set under the lock before the thread starts, which keeps two calls from starting two loops.
void StartAnalyticsLoop() {
  auto& s = S();
  bool started = false;
  {
    std::lock_guard lock(s.lifeMutex);
    if (!s.closing && !s.queueRunning) {
      // Assigning to a std::thread that is still joinable terminates the process, so the old
      // thread has to be joined first.
      if (s.queueThread.joinable()) s.queueThread.join();  // an ended loop
      s.queueStop = false;
      s.queueRunning = true;
      s.queueThread = std::thread(AnalyticsLoop);
      started = true;
    }
  }
  if (started) KivoConsole::WriteLine("Queue Execution Started.");
}

// A thread that joins itself gets a std::system_error, hence the test for the caller's own thread.
void JoinUnlessSelf(std::thread& t) {
  if (!t.joinable()) return;
  if (t.get_id() == std::this_thread::get_id()) {
    t.detach();  // a listener closing the client from a loop: that loop ends by itself
  } else {
    t.join();
  }
}

}  // namespace

void ReportListenerThrow(const char* event, const char* what) {
  engine::Log::Error(std::string("[KivoPlatformClient] A listener of ") + event + " threw: " + what);
}

// --- RequestQueue ----------------------------------------------------------------------------------

void RequestQueue::Push(Handler handler) {
  std::lock_guard lock(_mutex);
  _items.push_back(std::move(handler));
}

// A request that is answered but not yet popped does not block a new one, so a listener can ask
// again from within the completion. When refused, the handler is dropped.
bool RequestQueue::PushUnlessPending(Handler handler, bool (*sameKind)(const RequestHandler&)) {
  std::lock_guard lock(_mutex);
  for (const auto& h : _items)
    if (sameKind(*h) && !h->answered) return false;
  _items.push_back(std::move(handler));
  return true;
}

RequestQueue::Handler RequestQueue::Front() const {
  std::lock_guard lock(_mutex);
  return _items.empty() ? nullptr : _items.front();
}

RequestQueue::Handler RequestQueue::ClaimFront() {
  std::lock_guard lock(_mutex);
  if (_items.empty()) return nullptr;
  auto& head = _items.front();
  // Set under the same lock as the batching step: a top-up is either complete before the claim or
  // sees `sending` and leaves the batch alone. A head in another state is returned unmarked so
  // that the loop can read its outcome.
  if (head->Status() == RequestStatus::ReadyToSend) head->sending = true;
  return head;
}

void RequestQueue::Release(const Handler& handler) {
  std::lock_guard lock(_mutex);
  handler->sending = false;
}

// The queue may have been cleared and refilled while the request was being sent; the comparison
// keeps a newer head from being removed in its place.
void RequestQueue::PopFront(const Handler& expected) {
  std::lock_guard lock(_mutex);
  if (!_items.empty() && _items.front() == expected) _items.pop_front();
}

size_t RequestQueue::Count() const {
  std::lock_guard lock(_mutex);
  return _items.size();
}

// Copies the pointers, not the requests: the list is fixed, but the requests in it can still
// change.
std::vector<RequestQueue::Handler> RequestQueue::Snapshot() const {
  std::lock_guard lock(_mutex);
  return {_items.begin(), _items.end()};
}

// A request in the middle of a step lives on through the loop's own pointer, and the later
// PopFront then finds nothing to remove.
void RequestQueue::Clear() {
  std::lock_guard lock(_mutex);
  _items.clear();
}

// --- KivoPlatformClient ------------------------------------------------------------------------------

void KivoPlatformClient::Initialize(EnvironmentMode env, bool debugMode) {
  auto& s = S();
  // Still false until the transport step succeeds, so an earlier second call gets past this line
  // and is stopped by the mainRunning check below.
  if (s.initialized) return;
  s.debugMode = debugMode;
  // No service client and no loop: nothing could be sent.
  if (RefusedOffline("backend")) return;
  // The service client exists before the loop starts: a request queued earlier would otherwise be sent
  // without one.
  if (!OrvelClient()) SetOrvelClient(std::make_shared<OrvelConnection>(Endpoint(env), debugMode));
  {
    std::lock_guard lock(s.lifeMutex);
    if (!s.mainRunning && !s.closing) {
      if (s.mainThread.joinable()) s.mainThread.join();  // an ended loop
      s.mainStop = false;
      s.mainRunning = true;
      s.mainThread = std::thread(MainLoop);
    }
  }
}

void KivoPlatformClient::OpenTransport() {
  auto& s = S();
  if (RefusedOffline("transport")) {
    // Offline callers still get their completion event, raised from this call and not from a loop
    // thread.
    RaiseSafely("OpenTransportCompletedEvent", OpenTransportCompletedEvent, false);
    return;
  }
  auto handler = std::make_shared<OpenTransportRequestHandler>();
  if (s.mainRequestQueue.PushUnlessPending(handler, &IsOpenTransport)) {
    handler->AnnounceReady();
    s.mainWake.Notify();
  }
  // Only a notice: the request stays queued and is sent once Initialize has started the loop.
  if (!s.mainRunning)
    KivoConsole::WriteLine("[MAIN LOOP] Main Loop is not processing. (Open Transport)\n Exception: none");
}

void KivoPlatformClient::Login(const orvel::LoginRequest& request) {
  auto& s = S();
  if (RefusedOffline("login")) {
    RaiseSafely("LoginFailedEvent", LoginFailedEvent, RequestStatus::FailedUnknown);
    return;
  }
  auto handler = std::make_shared<LoginRequestHandler>(request);
  // While a login is pending, a second one is dropped together with its request data; the outcome
  // reported is that of the first.
  if (s.mainRequestQueue.PushUnlessPending(handler, &IsLogin)) {
    handler->AnnounceReady();
    s.mainWake.Notify();
  }
}

void KivoPlatformClient::RequestConsentApplicability() {
  auto& s = S();
  if (RefusedOffline("consent applicability")) {
    RaiseSafely("ConsentApplicabilityReceivedEvent", ConsentApplicabilityReceivedEvent, RequestStatus::FailedUnknown,
                false);
    return;
  }
  auto handler = std::make_shared<ConsentApplicabilityRequestHandler>();
  if (s.mainRequestQueue.PushUnlessPending(handler, &IsConsent)) {
    handler->AnnounceReady();
    s.mainWake.Notify();
  }
}

namespace {
template <typename T>
void QueueDataRequest(const std::string& email, const std::string& phone, engine::Multicast<bool>& completed) {
  if (RefusedOffline("user-data")) {
    RaiseSafely("DataRequestCompleted", completed, false);
    return;
  }
  auto response = KivoPlatformClient::LoginResponse();
  if (!response) return;  // needs a session
  orvel::DataAccessInput input;
  input.__set_email(email);
  input.__set_phone(phone);
  auto handler = std::make_shared<T>(response->sessionID, std::move(input));
  // Pushed without a look for duplicates, so each call sends its own request.
  S().mainRequestQueue.Push(handler);
  handler->AnnounceReady();
  S().mainWake.Notify();
}
}  // namespace

void KivoPlatformClient::RequestDataDownload(const std::string& email, const std::string& phone) {
  QueueDataRequest<DataDownloadRequestHandler>(email, phone, DataDownloadRequestCompleted);
}

void KivoPlatformClient::RequestDataRemoval(const std::string& email, const std::string& phone) {
  QueueDataRequest<DataRemovalRequestHandler>(email, phone, DataRemovalRequestCompleted);
}

std::vector<KivoPlatformClient::Batch> KivoPlatformClient::TrackAnalyticsEvent(
    std::vector<orvel::AnalyticsEvent>& analyticsEvents) {
  auto& s = S();
  // The events stay on the device (the wrapper keeps them); no batch is made for them. No line either:
  // every tracked event comes this way.
  if (KivoPlatform::IsOffline()) {
    analyticsEvents.clear();
    return {};
  }
  // Must be at least 1: with 0 the second loop would take no events and never end.
  const size_t max = static_cast<size_t>(KivoPlatformConfig::MaxAnalyticsEventBatchCount());
  // One lock covers topping up and adding, so a batch cannot be claimed half filled. With a limit
  // of 10, a waiting batch of 7 and 15 new events, 3 fill the waiting batch, then a batch of 10
  // and one of 2 are added.
  auto created = s.requestQueue.Locked([&](std::deque<Handler>& items) {
    std::vector<Batch> made;
    size_t next = 0;
    for (auto& h : items) {
      if (next >= analyticsEvents.size()) break;
      auto* batch = dynamic_cast<TrackAnalyticsEventsRequestHandler*>(h.get());
      if (!batch || batch->sending || batch->Status() != RequestStatus::ReadyToSend) continue;
      while (batch->AnalyticsEvents.size() < max && next < analyticsEvents.size())
        batch->AnalyticsEvents.push_back(std::move(analyticsEvents[next++]));
    }
    while (next < analyticsEvents.size()) {
      auto batch = std::make_shared<TrackAnalyticsEventsRequestHandler>();
      size_t n = std::min(max, analyticsEvents.size() - next);
      for (size_t i = 0; i < n; ++i) batch->AnalyticsEvents.push_back(std::move(analyticsEvents[next++]));
      items.push_back(batch);
      made.push_back(std::move(batch));
    }
    return made;
  });
  analyticsEvents.clear();
  // Done after the lock is released, since the batching step may only rearrange requests and
  // events.
  for (const auto& b : created) b->AnnounceReady();
  s.queueWake.Notify();
  // Holds just the new batches; one that was merely topped up is not in the list.
  return created;
}

void KivoPlatformClient::Close() {
  auto& s = S();
  std::thread main;
  std::thread queue;
  {
    std::lock_guard lock(s.lifeMutex);
    s.closing = true;
    s.queueStop = true;
    s.mainStop = true;
    // The threads are moved out under the lock but joined without it. A login completing on the
    // main loop needs lifeMutex in StartAnalyticsLoop, so joining while holding it would deadlock.
    queue = std::move(s.queueThread);
    main = std::move(s.mainThread);
  }
  s.queueWake.Notify();
  s.mainWake.Notify();
  s.gateCv.notify_all();
  if (auto client = OrvelClient()) {
    try {
      // Comes before the joins, which would otherwise have to wait for a blocked call to finish.
      client->Dispose();  // ends a call in flight
    } catch (const std::exception&) {
      KivoConsole::WriteLine("[KivoPlatformClient] OrvelClient couldn't be disposed.");
    }
  }
  JoinUnlessSelf(queue);
  JoinUnlessSelf(main);
  // Dropped only after the joins, because the loops fetch the client for each send. With none set,
  // the next Initialize builds a new one from the endpoint valid then.
  SetOrvelClient(nullptr);
  KivoConsole::WriteLine("Client is disconnected");
  std::lock_guard lock(s.lifeMutex);
  s.closing = false;
}

ServerClock::time_point KivoPlatformClient::ServerTime() {
  // With the device 5 s ahead the offset is 5000, so a local 12:01:05 gives 12:01:00. Until a
  // login has brought a server time the offset is 0 and this is the local clock.
  return engine::WallClock::Now() - std::chrono::milliseconds(S().deltaTimeWithServerMs.load());
}

bool KivoPlatformClient::LoggedIn() {
  return S().loggedIn;
}

std::shared_ptr<const orvel::LoginResponse> KivoPlatformClient::LoginResponse() {
  std::lock_guard lock(S().valueMutex);
  return S().loginResponse;
}

// The caller's copy keeps the connection object alive during a call even if Close drops the shared
// one.
std::shared_ptr<OrvelConnection> KivoPlatformClient::OrvelClient() {
  std::lock_guard lock(S().valueMutex);
  return S().orvelClient;
}

void KivoPlatformClient::SetOrvelClient(std::shared_ptr<OrvelConnection> client) {
  std::lock_guard lock(S().valueMutex);
  S().orvelClient = std::move(client);
}

void KivoPlatformClient::SetDomain(std::string host) {
  std::lock_guard lock(S().valueMutex);
  S().domain = std::move(host);
}

void KivoPlatformClient::SetSandboxEndpoint(std::string url) {
  std::lock_guard lock(S().valueMutex);
  S().sandboxEndpoint = std::move(url);
}

void KivoPlatformClient::SetEndpointOverride(std::string url) {
  std::lock_guard lock(S().valueMutex);
  S().endpointOverride = std::move(url);
}

std::string KivoPlatformClient::Endpoint(EnvironmentMode env) {
  std::lock_guard lock(S().valueMutex);
  auto& s = S();
  // Taken as it is, without adding the path.
  if (!s.endpointOverride.empty()) return s.endpointOverride;
  if (env == EnvironmentMode::Live) return "https://" + s.domain + "/rpc";
  // The test environment's own URL, also on the "/rpc" path.
  const std::string_view path = "/rpc";
  const std::string& url = s.sandboxEndpoint;
  // A URL ending in "/test" becomes "/test/rpc", one already ending in "/rpc" stays unchanged, and
  // an empty one stays empty.
  const bool onPath = url.size() >= path.size() && url.compare(url.size() - path.size(), path.size(), path) == 0;
  return url.empty() || onPath ? url : url + std::string(path);
}

bool KivoPlatformClient::IsInitialized() {
  return S().initialized;
}
bool KivoPlatformClient::DebugMode() {
  return S().debugMode;
}
int32_t KivoPlatformClient::FailedQueueExecutionAttempts() {
  return S().failedQueueExecutionAttempts;
}

// Doubles with each failure up to the cap: 6 failures would give 2^5 = 32 s and are cut to 16.
float KivoPlatformClient::EventQueueBackOffSeconds(int32_t failedAttempts) {
  return std::min(std::pow(2.0f, static_cast<float>(failedAttempts - 1)), 16.0f);
}

std::optional<float> KivoPlatformClient::CurrentEventQueueTimeout() {
  int32_t ms = S().currentEventQueueTimeoutMs;
  if (ms < 0) return std::nullopt;
  return static_cast<float>(ms) / 1000.0f;
}

std::vector<KivoPlatformClient::Handler> KivoPlatformClient::QueuedAnalyticsBatches() {
  return S().requestQueue.Snapshot();
}
size_t KivoPlatformClient::QueuedMainRequests() {
  return S().mainRequestQueue.Count();
}
RequestQueue& KivoPlatformClient::AnalyticsQueue() {
  return S().requestQueue;
}
RequestQueue& KivoPlatformClient::MainQueue() {
  return S().mainRequestQueue;
}

void KivoPlatformClient::Reset() {
  // Has to come first, so that the loops are stopped before the state they work on is cleared.
  Close();
  auto& s = S();
  s.requestQueue.Clear();
  s.mainRequestQueue.Clear();
  s.initialized = false;
  s.debugMode = false;
  s.loggedIn = false;
  s.failedQueueExecutionAttempts = 0;
  s.currentEventQueueTimeoutMs = -1;
  s.deltaTimeWithServerMs = 0;
  {
    std::lock_guard lock(s.valueMutex);
    s.loginResponse.reset();
    s.domain.clear();
    s.sandboxEndpoint.clear();
    s.endpointOverride.clear();
  }
  LoginRequestHandler::waitingForLogin = false;
  SetSimulatedLatency(std::nullopt);
  KivoPlatformConfig::Reset();
  RequestFailedEvent.Clear();
  RequestSucceededEvent.Clear();
  LoginSuccessfulEvent.Clear();
  LoginFailedEvent.Clear();
  OpenTransportCompletedEvent.Clear();
  ConsentApplicabilityReceivedEvent.Clear();
  DataDownloadRequestCompleted.Clear();
  DataRemovalRequestCompleted.Clear();
}

void KivoPlatformClient::SetSimulatedLatency(std::optional<double> seconds, std::chrono::milliseconds wallTimeout) {
  auto& s = S();
  {
    std::lock_guard lock(s.gateMutex);
    s.latency =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::duration<double>(seconds.value_or(0)));
    s.gateTimeout = wallTimeout;
    // Emptied so that a release or hand-over time from an earlier run does not shift the first
    // request of the next.
    s.mainLane = {};
    s.queueLane = {};
    // A latency of 0 still gates the loops, with the hand-over at the next frame; only an absent
    // value turns the gate off. The notification below then frees a loop waiting there.
    s.gated = seconds.has_value();
  }
  s.gateCv.notify_all();
}

void KivoPlatformClient::HandOverDueAnswers() {
  auto& s = S();
  if (!s.gated) return;
  // The main lane goes first: a login answer taken in here can start the analytics loop, whose
  // head may then be released in the same frame.
  HandOver(s.mainLane, s.mainRequestQueue, &MainLoopSends);
  HandOver(s.queueLane, s.requestQueue, &AnalyticsLoopSends);
}

void KivoPlatformClient::OnOpenTransportCompleted(bool success) {
  // Set before the event, so listeners already see IsInitialized() as true. A failure leaves the
  // flag as it was.
  if (success) S().initialized = true;
  RaiseSafely("OpenTransportCompletedEvent", OpenTransportCompletedEvent, success);
}

void KivoPlatformClient::SetLoginResponse(orvel::LoginResponse response) {
  auto next = std::make_shared<const orvel::LoginResponse>(std::move(response));
  std::lock_guard lock(S().valueMutex);
  S().loginResponse = std::move(next);
}

void KivoPlatformClient::OnLoginRequestCompleted(RequestStatus status) {
  auto& s = S();
  if (status != RequestStatus::SuccessCompleted) {
    KivoConsole::WriteLine("Logged In Failed");
    RaiseSafely("LoginFailedEvent", LoginFailedEvent, status);
    return;
  }
  // Set before the event and before the loop starts: listeners see LoggedIn() as true, and the
  // loop's first pass can send.
  s.loggedIn = true;
  KivoConsole::WriteLine("Logged In Completed");
  RaiseSafely("LoginSuccessfulEvent", LoginSuccessfulEvent);
  StartAnalyticsLoop();
  // Needed when the loop was already running, as after an expired session: StartAnalyticsLoop does
  // nothing then, and this ends its idle sleep.
  s.queueWake.Notify();
  auto response = LoginResponse();
  // An answer without a server time leaves the clock offset as it was (it would put the clock at 1970).
  if (response && response->__isset.serverTime) {
    auto server = KivoPlatformUtils::FromMilliseconds(response->serverTime);
    // Local minus server, the sign ServerTime relies on: 1000500 against 1000000 gives 500, logged
    // as "00:00:00.500".
    int64_t delta = KivoPlatformUtils::ToUnixTimeMilliseconds(engine::WallClock::Now()) - response->serverTime;
    s.deltaTimeWithServerMs = delta;
    KivoConsole::WriteLine("Server Time: " + LongDateTime(server));
    KivoConsole::WriteLine("Delta Time: " + Span(delta));
  }
}

}  // namespace kivo
