// The backend client: encoding and decoding one analytics batch, and events through client, HTTP and the
// stand-in on loopback.

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <thrift/protocol/TBinaryProtocol.h>
#include <thrift/transport/TBufferTransports.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <thread>

#include "core/platform/KivoConsole.h"
#include "core/platform/KivoPlatformClient.h"
#include "core/platform/orvel/Orvel.h"
#include "tools/backend/BackendServer.h"

namespace {

// Templated on the transport, as the client's protocol is (no virtual call per byte).
using TBinaryProtocol = apache::thrift::protocol::TBinaryProtocolT<apache::thrift::transport::TMemoryBuffer>;
using apache::thrift::transport::TMemoryBuffer;

// Makes n events of nearly equal size that differ in level, timestamp and replay id.
std::vector<kivo::orvel::AnalyticsEvent> Events(int n) {
  std::vector<kivo::orvel::AnalyticsEvent> out(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    auto& e = out[static_cast<size_t>(i)];
    e.__set_name("Level_Complete");
    e.__set_timestamp(1700000000000 + i);
    e.__set_data(
        {{"level", std::to_string(i)}, {"coins", "120"}, {"uniqueLevelID", "MirrorScene"}, {"progress", "0.75"}});
    // 10 + i % 90 always has two digits, which keeps the id at one length: i = 0 ends in 10, i =
    // 89 in 99, and i = 90 starts again at 10.
    e.__set_replay_id("0f8fad5b-d9cb-469f-a165-7086772895" + std::to_string(10 + i % 90));
    e.__set_gameSessionID(1700000000123);
    e.__set_isOffline(false);
  }
  return out;
}

void EncodeDecodeBatchOfTen(benchmark::State& state) {
  const auto events = Events(10);
  const std::string session = "5d1c9a7e0f8fad5bd9cb469fa1657086";
  // The buffer counts every byte read against its message-size limit: room for all iterations.
  auto buffer = std::make_shared<TMemoryBuffer>(8192, std::make_shared<apache::thrift::TConfiguration>(INT32_MAX));
  TBinaryProtocol protocol(buffer);
  uint32_t messageBytes = 0;
  for (auto _ : state) {
    // Empties the buffer for the next message; without it the buffer would keep growing over the
    // iterations.
    buffer->resetBuffer();
    // The pargs form holds pointers, not copies, so the batch is encoded straight from session and
    // events, which have to outlive the write.
    kivo::orvel::Orvel_trackEvents_pargs out;
    out.sessionID = &session;
    out.events = &events;
    protocol.writeMessageBegin("trackEvents", apache::thrift::protocol::T_CALL, 7);
    out.write(&protocol);
    protocol.writeMessageEnd();
    // Taken between writing and reading, while the whole message is still unread; reading uses it
    // up.
    messageBytes = buffer->available_read();

    std::string name;
    apache::thrift::protocol::TMessageType type;
    int32_t seqid = 0;
    protocol.readMessageBegin(name, type, seqid);
    kivo::orvel::Orvel_trackEvents_args in;
    in.read(&protocol);
    protocol.readMessageEnd();
    benchmark::DoNotOptimize(in.events.data());
  }
  state.counters["bytes"] = static_cast<double>(messageBytes);
}
BENCHMARK(EncodeDecodeBatchOfTen);

// Times from handing over 1000 events to the confirmation of the last one, with server and client
// in one process. Starting the server and logging in happen before the timed loop.
void ThousandEventsOverLoopback(benchmark::State& state) {
  // The process id keeps two runs at the same time out of each other's folder.
  auto folder = std::filesystem::temp_directory_path() / ("kivo-backend-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  kivo::backend::BackendSettings settings;
  settings.apiKeys = {"bench-key"};
  settings.batchSize = 10;
  kivo::backend::BackendServer server(settings, folder / "backend.db");
  if (!server.Start()) {
    state.SkipWithError("the stand-in did not start");
    return;
  }
  kivo::SystemConsoleRedirector::Redirect();  // the client's progress lines stay out of the figures
  kivo::KivoPlatformClient::Reset();
  kivo::KivoPlatformClient::SetEndpointOverride(server.Url());
  // Atomic because the client's callbacks may change them while this thread polls.
  std::atomic<int> loggedIn{0};
  std::atomic<int> confirmed{0};
  kivo::KivoPlatformClient::LoginSuccessfulEvent.Add([&] { ++loggedIn; });
  kivo::KivoPlatformClient::RequestSucceededEvent.Add([&](const auto& h) {
    // The event also fires for requests of other kinds, such as the login. The cast lets through
    // only analytics batches, and each adds the number of its events.
    if (auto* b = dynamic_cast<kivo::TrackAnalyticsEventsRequestHandler*>(h.get()))
      confirmed += static_cast<int>(b->AnalyticsEvents.size());
  });
  kivo::KivoPlatformClient::Initialize(kivo::EnvironmentMode::Live, false);
  kivo::orvel::LoginRequest login;
  login.__set_apiKey("bench-key");
  kivo::KivoPlatformClient::Login(login);
  while (loggedIn == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));

  int round = 0;
  for (auto _ : state) {
    auto events = Events(1000);
    // The round number sets each iteration's ids apart from those of earlier ones: the id ending
    // in 10 becomes 10-0, then 10-1.
    for (auto& e : events) e.replay_id += "-" + std::to_string(round);
    ++round;
    // Set back before the events are handed over, as confirmations may start to arrive at once and
    // a later reset would lose them, leaving the wait below without an end.
    confirmed = 0;
    kivo::KivoPlatformClient::TrackAnalyticsEvent(events);
    while (confirmed < 1000) std::this_thread::yield();
  }
  state.counters["requests"] = static_cast<double>(server.CallCount(kivo::backend::BackendCall::TrackEvents));
  // The client goes first: its handlers refer to this function's local counters, and it should be
  // done with the server before that stops. The folder holding the server's database is removed
  // last.
  kivo::KivoPlatformClient::Reset();
  kivo::SystemConsoleRedirector::Restore();
  server.Stop();
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
}
// Real time is used because the work happens largely on other threads while this one waits, so its
// own CPU time would say little.
BENCHMARK(ThousandEventsOverLoopback)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
