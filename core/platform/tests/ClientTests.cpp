// The backend client on its own: batching, queues, sequence ids, error mapping, time-outs, clock.

#include <gtest/gtest.h>
#include <thrift/transport/TTransportException.h>

#include "core/platform/KivoConsole.h"
#include "core/platform/tests/OrvelReplies.h"
#include "core/platform/tests/PlatformTestSupport.h"
#include "platform/engine/WallClock.h"

using namespace kivo;
using namespace kivo::test;
using backend::BackendCall;
using backend::BackendFault;
using namespace std::chrono_literals;

namespace {

// The index tells the events apart: Events(3) gives E0/r0, E1/r1 and E2/r2. `n` must not be
// negative, because the cast to size_t would turn it into an enormous length.
std::vector<orvel::AnalyticsEvent> Events(int n) {
  std::vector<orvel::AnalyticsEvent> out(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    out[static_cast<size_t>(i)].__set_name("E" + std::to_string(i));
    out[static_cast<size_t>(i)].__set_replay_id("r" + std::to_string(i));
  }
  return out;
}

std::vector<size_t> BatchSizes() {
  std::vector<size_t> sizes;
  // The cast is unchecked. It holds as long as the analytics queue contains nothing but
  // TrackAnalyticsEventsRequestHandler objects.
  for (const auto& h : KivoPlatformClient::QueuedAnalyticsBatches())
    sizes.push_back(static_cast<TrackAnalyticsEventsRequestHandler&>(*h).AnalyticsEvents.size());
  return sizes;
}

class Client : public PlatformTest {
 protected:
  orvel::LoginRequest Request() {
    orvel::LoginRequest r;
    r.__set_apiKey(settings->ApiKeyAndroid());
    return r;
  }
  // Logs the client in directly; true once the answer is there.
  bool ClientLogin() {
    std::atomic<bool> done{false};
    auto key = KivoPlatformClient::LoginSuccessfulEvent.Add([&] { done = true; });
    KivoPlatformClient::Initialize(EnvironmentMode::Live, true);
    KivoPlatformClient::Login(Request());
    bool ok = WaitFor([&] { return done.load(); });
    // The callback writes to the local `done`, so it has to be gone before this function returns,
    // whether or not the login was answered. Left registered, it would write to a dead variable at
    // the next login.
    KivoPlatformClient::LoginSuccessfulEvent.Remove(key);
    return ok;
  }
};

}  // namespace

TEST_F(Client, BatchesFillUpToTheLimitAndAWaitingBatchIsToppedUpFirst) {
  auto twelve = Events(12);
  auto made = KivoPlatformClient::TrackAnalyticsEvent(twelve);
  // The call takes the events out of the caller's vector, which is why a named vector and not a
  // temporary is passed. With a limit of ten, the twelve events become one full batch and one of
  // 2.
  EXPECT_TRUE(twelve.empty());
  EXPECT_EQ(made.size(), 2u);
  EXPECT_EQ(BatchSizes(), (std::vector<size_t>{10, 2}));

  auto three = Events(3);
  // The waiting batch has 2 of its 10 places filled. The three events bring it to 5, so no new
  // batch is made and the returned list is empty.
  EXPECT_TRUE(KivoPlatformClient::TrackAnalyticsEvent(three).empty());
  EXPECT_EQ(BatchSizes(), (std::vector<size_t>{10, 5}));

  KivoPlatformConfig::SetMaxAnalyticsEventBatchCount(0);  // a login answer with batchSize 0
  // A limit of 0 is raised to 1, since a batch that may hold no event could never take any from
  // the caller.
  EXPECT_EQ(KivoPlatformConfig::MaxAnalyticsEventBatchCount(), 1);
}

TEST_F(Client, OneLoginIsQueuedHoweverOftenItIsAskedBeforeItIsSent) {
  KivoPlatformClient::Login(Request());
  KivoPlatformClient::Login(Request());
  KivoPlatformClient::OpenTransport();
  KivoPlatformClient::OpenTransport();
  // Four calls leave two entries: one login and one opening of the transport.
  EXPECT_EQ(KivoPlatformClient::QueuedMainRequests(), 2u);
  // This asks for a login a third time, yet the server must count one login in all.
  ASSERT_TRUE(ClientLogin());
  EXPECT_TRUE(WaitFor([] { return KivoPlatformClient::QueuedMainRequests() == 0; }));
  EXPECT_EQ(server->CallCount(BackendCall::Login), 1u);
}

TEST_F(Client, CallsCarryTheClientsOwnSequenceNumbers) {
  ASSERT_TRUE(ClientLogin());
  std::atomic<int> answers{0};
  KivoPlatformClient::ConsentApplicabilityReceivedEvent.Add([&](RequestStatus, bool) { ++answers; });
  KivoPlatformClient::RequestConsentApplicability();
  ASSERT_TRUE(WaitFor([&] { return answers == 1; }));
  auto events = Events(1);
  KivoPlatformClient::TrackAnalyticsEvent(events);
  // Each call is waited for before the next is made, so the server's record can have one order:
  // login with id 1, the consent question with 2 and the events with 3.
  ASSERT_TRUE(WaitFor([&] { return server->CallCount(BackendCall::TrackEvents) == 1; }));
  auto calls = server->Calls();
  ASSERT_EQ(calls.size(), 3u);
  for (size_t i = 0; i < calls.size(); ++i) EXPECT_EQ(calls[i].seqid, static_cast<int32_t>(i + 1)) << calls[i].name;
}

TEST_F(Client, BackendErrorCodesBecomeStatuses) {
  struct Case {
    orvel::ErrorCode::type code;
    RequestStatus status;
  };
  // InvalidCurrency ends as the same FailedUnknown as UnknownError: a code need not have a status
  // of its own.
  const Case cases[] = {
      {orvel::ErrorCode::InvalidSession, RequestStatus::FailedSessionExpired},
      {orvel::ErrorCode::InvalidCredentials, RequestStatus::FailedInvalidData},
      {orvel::ErrorCode::InvalidSDKAPIKey, RequestStatus::FailedInvalidData},
      {orvel::ErrorCode::UnknownError, RequestStatus::FailedUnknown},
      {orvel::ErrorCode::InvalidCurrency, RequestStatus::FailedUnknown},
  };
  std::mutex mutex;
  std::vector<std::pair<RequestStatus, bool>> answers;
  KivoPlatformClient::ConsentApplicabilityReceivedEvent.Add([&](RequestStatus s, bool r) {
    // The vector is shared with whatever thread raises the event, so the callback adds to it under
    // the mutex that the waits below also take.
    std::lock_guard lock(mutex);
    answers.emplace_back(s, r);
  });
  KivoPlatformClient::Initialize(EnvironmentMode::Live, true);
  for (const auto& c : cases) {
    server->SetFault(BackendCall::IsConsentNeeded, BackendFault::Error(c.code));
    size_t before = answers.size();
    KivoPlatformClient::RequestConsentApplicability();
    ASSERT_TRUE(WaitFor([&] {
      std::lock_guard lock(mutex);
      return answers.size() > before;
    }));
    // Taken only after the wait. The predicate locks the same non-recursive mutex, so holding it
    // across WaitFor would deadlock; it is released at the end of each round for the same reason.
    std::lock_guard lock(mutex);
    EXPECT_EQ(answers.back(), std::make_pair(c.status, false)) << c.code;
  }
  KivoPlatformClient::RequestConsentApplicability();  // no fault: the stand-in's setting
  // Each of the five faults was used up by one call, so the sixth answer is the server's own.
  ASSERT_TRUE(WaitFor([&] {
    std::lock_guard lock(mutex);
    return answers.size() == std::size(cases) + 1;
  }));
  std::lock_guard lock(mutex);
  EXPECT_EQ(answers.back(), std::make_pair(RequestStatus::SuccessCompleted, true));
}

TEST_F(Client, ARequestWithoutAnAnswerTimesOutAndEndsAsUnknown) {
  SystemConsoleRedirector::Redirect();
  engine::LogCapture log;
  KivoPlatformConfig::SetTimeoutScale(0.02);  // 10 s become 200 ms
  server->SetFault(BackendCall::IsConsentNeeded, BackendFault::Stall(3000ms));
  // Minus one means no answer yet. An answer saying that consent applies is stored as 100, so that
  // it cannot be mistaken for the expected failure status.
  std::atomic<int> status{-1};
  KivoPlatformClient::ConsentApplicabilityReceivedEvent.Add(
      [&](RequestStatus s, bool r) { status = r ? 100 : static_cast<int>(s); });
  KivoPlatformClient::Initialize(EnvironmentMode::Live, true);
  auto start = std::chrono::steady_clock::now();
  KivoPlatformClient::RequestConsentApplicability();
  ASSERT_TRUE(WaitFor([&] { return status >= 0; }));
  // The server stalls for 3 s, so an outcome within 2 s must come from the 200 ms time-out and not
  // from a late answer.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
  EXPECT_EQ(status, static_cast<int>(RequestStatus::FailedUnknown));
  // This line is waited for but the next one is checked at once, so "Request Cancelled" has to be
  // in the log by the time the time-out line is seen.
  EXPECT_TRUE(WaitFor([&] { return log.Contains("ConsentApplicabilityRequestHandler is timed out at: "); }));
  EXPECT_TRUE(log.Contains("Request Cancelled"));
}

TEST_F(Client, ServerTimeFollowsTheClockOfTheLoginAnswer) {
  using namespace std::chrono;
  // A still clock: the round trip takes no time on it, so the offset is exact however loaded the machine.
  engine::WallClock::StartSimulated();
  // The destructor puts the system clock back on every way out of the test, including the early
  // return of a failed ASSERT. Otherwise the still clock would stay in force for whatever runs
  // afterwards.
  struct SystemClockAgain {
    ~SystemClockAgain() { engine::WallClock::UseSystemClock(); }
  } systemClockAgain;
  auto offset = [] {
    return duration_cast<milliseconds>(KivoPlatformClient::ServerTime() - engine::WallClock::Now()).count();
  };
  // Before a login answer the client has no offset, so server time equals local time.
  EXPECT_EQ(offset(), 0);
  server->SetFault(BackendCall::Login, BackendFault::Raw([](const std::string&, int32_t seq) {
                     auto r = GoodLoginResponse();
                     // The answer is built when the call arrives and lies 5000 ms ahead of the
                     // still clock, which is the offset expected below.
                     r.__set_serverTime(engine::WallClock::NowUnixMilliseconds() + 5000);
                     // The reply repeats the sequence id of the request; a login reply with a
                     // different id is treated as a failure.
                     return LoginReply(seq, r);
                   }));
  ASSERT_TRUE(ClientLogin());
  // The offset is taken after the login event is raised: wait for it rather than for the event.
  EXPECT_TRUE(WaitFor([&] { return offset() == 5000; })) << offset();
}

TEST_F(Client, BothEnvironmentsSpeakOnTheRpcPath) {
  KivoPlatformClient::SetEndpointOverride("");  // the fixture's stand-in
  KivoPlatformClient::SetDomain("api.example");
  EXPECT_EQ(KivoPlatformClient::Endpoint(EnvironmentMode::Live), "https://api.example/rpc");
  // The path is added only where it is missing, so both spellings give the same address and the
  // second does not end in a doubled path.
  for (const std::string url : {"https://sandbox.example", "https://sandbox.example/rpc"}) {
    KivoPlatformClient::SetSandboxEndpoint(url);
    EXPECT_EQ(KivoPlatformClient::Endpoint(EnvironmentMode::Sandbox), "https://sandbox.example/rpc") << url;
  }
}

TEST_F(Client, InvalidDataAnswersDropBatchesWithoutBackOff) {
  ASSERT_TRUE(ClientLogin());
  server->SetFault(BackendCall::TrackEvents, BackendFault::Error(orvel::ErrorCode::InvalidCredentials, 3));
  std::atomic<int> failed{0};
  KivoPlatformClient::RequestFailedEvent.Add([&](const auto&) { ++failed; });
  auto start = std::chrono::steady_clock::now();
  // Thirty events at ten to a batch make three requests, one for each of the three faults set
  // above.
  auto events = Events(30);
  KivoPlatformClient::TrackAnalyticsEvent(events);
  // Three failures together with an empty queue show that the refused batches were dropped and not
  // put back for another try.
  ASSERT_TRUE(WaitFor([&] { return failed == 3 && KivoPlatformClient::QueuedAnalyticsBatches().empty(); }));
  EXPECT_LT(std::chrono::steady_clock::now() - start, 900ms);  // a back-off would wait 1 s
  // A refusal for invalid data is not counted as a failed attempt, the number from which the
  // back-off is worked out.
  EXPECT_EQ(KivoPlatformClient::FailedQueueExecutionAttempts(), 0);
  EXPECT_EQ(server->Store().EventCount(), 0u);
}

TEST(ClientBackOff, DoublesFromOneSecondAndStopsAtSixteen) {
  // The wait is 2 to the power of (attempts - 1) seconds, held at 16: three attempts give 4, five
  // give 16, and six would give 32 but stay at 16. Forty attempts check that the cap also holds
  // where the doubled value would no longer fit an int32_t.
  const std::pair<int32_t, float> cases[] = {{1, 1}, {2, 2}, {3, 4}, {4, 8}, {5, 16}, {6, 16}, {7, 16}, {40, 16}};
  for (const auto& [attempts, seconds] : cases)
    EXPECT_EQ(KivoPlatformClient::EventQueueBackOffSeconds(attempts), seconds) << attempts << " failed attempts";
}

TEST_F(Client, UserDataRequestsNeedASessionAndReportTheAnswer) {
  std::mutex mutex;
  std::vector<bool> downloads;
  KivoPlatformClient::DataDownloadRequestCompleted.Add([&](bool ok) {
    std::lock_guard lock(mutex);
    downloads.push_back(ok);
  });
  KivoPlatformClient::RequestDataDownload("a@b.c", "123");  // no login answer yet: nothing is queued
  EXPECT_EQ(KivoPlatformClient::QueuedMainRequests(), 0u);
  ASSERT_TRUE(ClientLogin());
  KivoPlatformClient::RequestDataDownload("a@b.c", "123");
  server->SetFault(BackendCall::DataRemovalRequest, BackendFault::Error(orvel::ErrorCode::UnknownError));
  std::atomic<int> removals{0};
  // Zero means not answered yet, 1 success and 2 failure, so a false answer can be told from none.
  KivoPlatformClient::DataRemovalRequestCompleted.Add([&](bool ok) { removals = ok ? 1 : 2; });
  KivoPlatformClient::RequestDataRemoval("a@b.c", "");
  // Only the removal is waited for. The download was queued ahead of it, so its answer is expected
  // to be there as well.
  ASSERT_TRUE(WaitFor([&] { return removals != 0; }));
  EXPECT_EQ(removals, 2);
  std::lock_guard lock(mutex);
  EXPECT_EQ(downloads, std::vector<bool>{true});
  // The one stored request is the download made after the login: the first download was never
  // queued and the removal was answered with an error.
  EXPECT_EQ(server->Store().DataRequestCount(), 1u);
}

TEST_F(Client, ADownloadAnsweredNotOkFails) {
  ASSERT_TRUE(ClientLogin());
  server->SetFault(BackendCall::DataDownloadRequest, BackendFault::Raw([](const std::string& name, int32_t seq) {
                     return Message(name, apache::thrift::protocol::T_REPLY, seq, [](TBinaryProtocol& p) {
                       orvel::Orvel_dataDownloadRequest_result result;
                       // The reply is well formed and carries no error, only `ok` as false. The
                       // client has to turn that into a failure itself.
                       result.success.__set_ok(false);
                       result.__isset.success = true;
                       result.write(&p);
                     });
                   }));
  std::atomic<int> answer{0};
  KivoPlatformClient::DataDownloadRequestCompleted.Add([&](bool ok) { answer = ok ? 1 : 2; });
  std::atomic<int> failedStatus{-1};
  KivoPlatformClient::RequestFailedEvent.Add([&](const auto& h) { failedStatus = static_cast<int>(h->Status()); });
  KivoPlatformClient::RequestDataDownload("a@b.c", "1");
  // Two separate events report the failure. Waiting for both keeps the test independent of which
  // is raised first.
  ASSERT_TRUE(WaitFor([&] { return answer != 0 && failedStatus >= 0; }));
  EXPECT_EQ(answer, 2);
  EXPECT_EQ(failedStatus, static_cast<int>(RequestStatus::FailedUnknown));
}

TEST_F(Client, OfflineNoRequestIsBuiltAndEveryWaitingCallerHearsOfTheRefusal) {
  KivoPlatform::SetOffline(true);
  // Minus one means not heard from yet. A refusal must turn each value into 0 (false) or a failure
  // status.
  std::atomic<int> transport{-1}, login{-1}, consent{-1}, download{-1}, removal{-1};
  KivoPlatformClient::OpenTransportCompletedEvent.Add([&](bool ok) { transport = ok; });
  KivoPlatformClient::LoginFailedEvent.Add([&](RequestStatus s) { login = static_cast<int>(s); });
  KivoPlatformClient::ConsentApplicabilityReceivedEvent.Add(
      [&](RequestStatus s, bool applies) { consent = applies ? 100 : static_cast<int>(s); });
  KivoPlatformClient::DataDownloadRequestCompleted.Add([&](bool ok) { download = ok; });
  KivoPlatformClient::DataRemovalRequestCompleted.Add([&](bool ok) { removal = ok; });

  KivoPlatformClient::Initialize(EnvironmentMode::Live, true);
  EXPECT_FALSE(KivoPlatformClient::OrvelClient());
  KivoPlatformClient::OpenTransport();
  KivoPlatformClient::Login(Request());
  KivoPlatformClient::RequestConsentApplicability();
  KivoPlatformClient::RequestDataDownload("a@b.example", "1");
  KivoPlatformClient::RequestDataRemoval("a@b.example", "1");
  auto events = Events(3);
  EXPECT_TRUE(KivoPlatformClient::TrackAnalyticsEvent(events).empty());

  EXPECT_EQ(KivoPlatformClient::QueuedMainRequests(), 0u);
  EXPECT_TRUE(KivoPlatformClient::QueuedAnalyticsBatches().empty());
  // These values are read without waiting, so the refusals must have been reported before the
  // calls above returned.
  EXPECT_EQ(transport, 0);
  EXPECT_EQ(login, static_cast<int>(RequestStatus::FailedUnknown));
  EXPECT_EQ(consent, static_cast<int>(RequestStatus::FailedUnknown));
  EXPECT_EQ(download, 0);
  EXPECT_EQ(removal, 0);

  // A service client made while online sends nothing once the platform is offline.
  KivoPlatform::SetOffline(false);
  KivoPlatformClient::Initialize(EnvironmentMode::Live, true);
  // The connection is held across the switch to offline. The exception below must therefore come
  // from the service client when it is asked to send, and not from Initialize declining to make
  // one.
  auto connection = KivoPlatformClient::OrvelClient();
  ASSERT_TRUE(connection);
  KivoPlatform::SetOffline(true);
  EXPECT_THROW(connection->isConsentNeeded(std::make_shared<std::atomic<bool>>(false)),
               apache::thrift::transport::TTransportException);
  KivoPlatform::SetOffline(false);
  // The empty record covers the refused requests of the first half as well as the direct call just
  // made.
  EXPECT_TRUE(server->Calls().empty());
}
