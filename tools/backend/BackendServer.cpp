/*
 * Serves Thrift calls over HTTP on loopback and lets a test script how they fail. A request passes
 * OrvelHttpServer's path check, then ScriptedProcessor, which records it and applies a scripted
 * fault, and then usually the generated dispatch into BackendService. Connections are served on
 * separate threads, so faults, records and settings share one mutex, while a second mutex and a
 * condition variable handle stalls and stopping. Start and Stop change the server, thread and port
 * without a lock, so they belong to one controlling thread.
 */
#include "tools/backend/BackendServer.h"

#include <thrift/TApplicationException.h>
#include <thrift/TOutput.h>
#include <thrift/protocol/TBinaryProtocol.h>
#include <thrift/server/TThreadedServer.h>
#include <thrift/transport/THttpServer.h>
#include <thrift/transport/TServerSocket.h>

#include <cstring>
#include <future>

#include "platform/engine/Log.h"
#include "tools/backend/BackendService.h"

namespace kivo::backend {
namespace {

using namespace apache::thrift;
using apache::thrift::transport::TTransportException;

// This is 4,194,304. Start passes it twice to the protocol factory: as the longest string in bytes
// and as the largest container in elements that a message may hold.
constexpr int32_t kLimit = 4 << 20;

// 200 is not listed because flush writes its "OK" itself. A code without a case still gets a
// well-formed status line, for example "418 Status".
const char* StatusText(int status) {
  switch (status) {
    case 301:
      return "Moved Permanently";
    case 302:
      return "Found";
    case 400:
      return "Bad Request";
    case 404:
      return "Not Found";
    case 500:
      return "Internal Server Error";
    case 503:
      return "Service Unavailable";
    default:
      return "Status";
  }
}

// Thrift's HTTP server transport, answering only POST /rpc, with headers of our own (no cross-origin
// permission) and, for tests, a scripted status line.
class OrvelHttpServer final : public transport::THttpServer {
 public:
  using THttpServer::THttpServer;

  // Holds for one answer: the next flush sends this status and goes back to 200.
  void SetStatus(int status) { _status = status; }

  // The answer collects in writeBuffer_ until here, because Content-Length has to be known before
  // the body is sent. A scripted 503 with no body goes out as "503 Service Unavailable" with
  // Content-Length 0.
  void flush() override {
    uint8_t* buf = nullptr;
    uint32_t len = 0;
    writeBuffer_.getBuffer(&buf, &len);
    std::string answer = "HTTP/1.1 " + std::to_string(_status) + " " + (_status == 200 ? "OK" : StatusText(_status)) +
                         "\r\nContent-Type: application/x-thrift\r\nContent-Length: " + std::to_string(len) +
                         "\r\nConnection: Keep-Alive\r\n\r\n";
    // One write: head and body leave in one segment, so the client wakes once for the answer.
    answer.append(reinterpret_cast<const char*>(buf), len);
    transport_->write(reinterpret_cast<const uint8_t*>(answer.data()), static_cast<uint32_t>(answer.size()));
    transport_->flush();
    writeBuffer_.resetBuffer();
    readHeaders_ = true;
    _status = 200;
  }

 protected:
  bool parseStatusLine(char* status) override {
    // The tenth character compared is the space or question mark after the path, so "/rpc?x=1"
    // passes and "/rpcs" does not. The check runs before the base call, which cuts the line up in
    // place.
    if (std::strncmp(status, "POST /rpc ", 10) != 0 && std::strncmp(status, "POST /rpc?", 10) != 0)
      throw TTransportException("only POST /rpc is served");
    return THttpServer::parseStatusLine(status);
  }

 private:
  int _status = 200;
};

class OrvelHttpServerFactory final : public transport::TTransportFactory {
 public:
  std::shared_ptr<transport::TTransport> getTransport(std::shared_ptr<transport::TTransport> trans) override {
    return std::make_shared<OrvelHttpServer>(trans);
  }
};

// The generated processor with the test script in front of it: notes each call's header, then stalls,
// drops, answers with a status or raw bytes when told to, and otherwise dispatches as usual.
class ScriptedProcessor final : public orvel::OrvelProcessor {
 public:
  ScriptedProcessor(std::shared_ptr<orvel::OrvelIf> iface, BackendServer& server)
      : OrvelProcessor(std::move(iface)), _server(server) {}

  bool process(std::shared_ptr<protocol::TProtocol> in, std::shared_ptr<protocol::TProtocol> out,
               void* context) override {
    std::string name;
    protocol::TMessageType type;
    int32_t seqid = 0;
    in->readMessageBegin(name, type, seqid);
    if (type != protocol::T_CALL && type != protocol::T_ONEWAY) {
      in->skip(protocol::T_STRUCT);
      in->readMessageEnd();
      in->getTransport()->readEnd();
      return false;  // not a call: the connection ends
    }
    // Noted before any fault is applied, so calls that are then dropped or refused count too.
    _server.NoteCall(name, seqid);
    // Passing false leaves an Error fault in place and uncounted, for BackendService::CheckFault
    // to take later in the same call.
    if (auto fault = _server.TakeFault(name, false)) {
      switch (fault->kind) {
        case BackendFault::Kind::Stall:
          // The arguments are still unread here; after the wait the call goes on to dispatchCall
          // below.
          _server.Sleep(fault->stall);
          break;
        case BackendFault::Kind::Drop:
          // Nothing has been written yet, so the client sees the connection close without a status
          // line.
          throw TTransportException("connection dropped by the test script");
        case BackendFault::Kind::HttpStatus:
        case BackendFault::Kind::Raw: {
          // The unused arguments are read off so that the next request on this kept-alive
          // connection starts at its own message.
          in->skip(protocol::T_STRUCT);
          in->readMessageEnd();
          in->getTransport()->readEnd();
          auto http = std::dynamic_pointer_cast<OrvelHttpServer>(out->getTransport());
          std::string bytes;
          // The status goes to the transport of `out`, whose flush writes the answer. HttpStatus
          // leaves `bytes` empty, and Raw leaves the status at 200.
          if (fault->kind == BackendFault::Kind::HttpStatus && http) http->SetStatus(fault->httpStatus);
          if (fault->kind == BackendFault::Kind::Raw && fault->raw) bytes = fault->raw(name, seqid);
          out->getTransport()->write(reinterpret_cast<const uint8_t*>(bytes.data()),
                                     static_cast<uint32_t>(bytes.size()));
          out->getTransport()->writeEnd();
          out->getTransport()->flush();
          return true;
        }
        case BackendFault::Kind::Error:
          break;  // not the processor's
      }
    }
    // The message header is already consumed, so its name and sequence id are handed on to the
    // generated code.
    return dispatchCall(in.get(), out.get(), name, seqid, context);
  }

 private:
  BackendServer& _server;
};

class StartSignal final : public server::TServerEventHandler {
 public:
  explicit StartSignal(std::promise<void>& started) : _started(started) {}
  // Thrift calls this once the socket is listening, so the bound port can be read as soon as the
  // promise is fulfilled.
  void preServe() override { _started.set_value(); }

 private:
  std::promise<void>& _started;
};

}  // namespace

// These must equal the method names in the Thrift message header and the strings BackendService
// passes to CheckFault: faults are stored and calls counted under them.
const char* CallName(BackendCall call) {
  switch (call) {
    case BackendCall::Login:
      return "login";
    case BackendCall::TrackEvents:
      return "trackEvents";
    case BackendCall::IsConsentNeeded:
      return "isConsentNeeded";
    case BackendCall::DataDownloadRequest:
      return "dataDownloadRequest";
    case BackendCall::DataRemovalRequest:
      return "dataRemovalRequest";
  }
  return "?";
}

BackendFault BackendFault::Stall(std::chrono::milliseconds d, int times) {
  BackendFault f;
  f.kind = Kind::Stall;
  f.stall = d;
  f.times = times;
  return f;
}
BackendFault BackendFault::Drop(int times) {
  BackendFault f;
  f.kind = Kind::Drop;
  f.times = times;
  return f;
}
BackendFault BackendFault::Status(int status, int times) {
  BackendFault f;
  f.kind = Kind::HttpStatus;
  f.httpStatus = status;
  f.times = times;
  return f;
}
BackendFault BackendFault::Error(orvel::ErrorCode::type code, int times) {
  BackendFault f;
  f.kind = Kind::Error;
  f.code = code;
  f.times = times;
  return f;
}
BackendFault BackendFault::Raw(std::function<std::string(const std::string&, int32_t)> bytes, int times) {
  BackendFault f;
  f.kind = Kind::Raw;
  f.raw = std::move(bytes);
  f.times = times;
  return f;
}

BackendServer::BackendServer(BackendSettings settings, std::filesystem::path database)
    : _settings(std::move(settings)), _store(std::move(database)) {}

BackendServer::~BackendServer() {
  Stop();
}

bool BackendServer::Start(uint16_t port, std::string& error) {
  // A running server is kept as it is, even when another port is asked for.
  if (_server) return true;
  if (!_store.Open(error)) return false;
  // Thrift's own diagnostics (a client that went away, a refused path) go to the engine log.
  GlobalOutput.setOutputFunction([](const char* text) { engine::Log::Info(std::string("[Backend] ") + text); });
  {
    std::lock_guard lock(_stopMutex);
    // Cleared for a start after Stop; otherwise scripted stalls would return at once.
    _stopping = false;
  }
  auto socket = std::make_shared<transport::TServerSocket>("127.0.0.1", port);
  auto processor = std::make_shared<ScriptedProcessor>(std::make_shared<BackendService>(*this), *this);
  // The two flags accept requests without a version word but always write one in answers.
  auto protocols = std::make_shared<protocol::TBinaryProtocolFactory>(kLimit, kLimit, false, true);
  auto server = std::make_shared<server::TThreadedServer>(processor, socket, std::make_shared<OrvelHttpServerFactory>(),
                                                          protocols);
  std::promise<void> started;
  auto ready = started.get_future();
  server->setServerEventHandler(std::make_shared<StartSignal>(started));
  std::promise<std::string> failed;
  auto failure = failed.get_future();
  // The thread holds its own reference to the server. What ends serve(), for example a port
  // already in use, comes back through the promise as text.
  _thread = std::thread([server, f = std::move(failed)]() mutable {
    try {
      server->serve();
      f.set_value("");
    } catch (const std::exception& e) {
      f.set_value(e.what());
    }
  });
  // Either the server listens, or serve() ended with the reason.
  while (ready.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready) {
    if (failure.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready) {
      error = failure.get();
      // serve() has ended, so the join is short. It is needed because a std::thread that is still
      // joinable must not be destroyed or assigned over. _server stays null, so Start can be tried
      // again.
      _thread.join();
      return false;
    }
  }
  // Asked of the socket rather than taken from `port`, since with 0 the system picks the number.
  _port = static_cast<uint16_t>(socket->getPort());
  _server = server;
  return true;
}

void BackendServer::Stop() {
  if (!_server) return;
  {
    std::lock_guard lock(_stopMutex);
    // Set and announced before the server is stopped and joined, so that a call stalled for a
    // minute wakes now instead of holding up its thread for the rest of it.
    _stopping = true;
  }
  _stopCv.notify_all();
  _server->stop();
  if (_thread.joinable()) _thread.join();
  _server.reset();
}

bool BackendServer::Running() const {
  return _server != nullptr;
}

std::string BackendServer::Url() const {
  // Meaningful only after a successful Start: the port is 0 before the first one and keeps its
  // last value after Stop.
  return "http://127.0.0.1:" + std::to_string(_port) + "/rpc";
}

BackendSettings BackendServer::Settings() const {
  // The caller gets a copy, so a call in progress keeps one consistent set of values while a test
  // replaces the settings.
  std::lock_guard lock(_mutex);
  return _settings;
}

void BackendServer::SetSettings(BackendSettings settings) {
  std::lock_guard lock(_mutex);
  _settings = std::move(settings);
}

void BackendServer::SetFault(BackendCall call, BackendFault fault) {
  std::lock_guard lock(_mutex);
  // Each call has one fault at a time; setting another replaces it along with its remaining count.
  _faults[CallName(call)] = std::move(fault);
}

void BackendServer::ClearFaults() {
  std::lock_guard lock(_mutex);
  _faults.clear();
}

std::optional<BackendFault> BackendServer::TakeFault(const std::string& callName, bool errorKind) {
  std::lock_guard lock(_mutex);
  auto it = _faults.find(callName);
  // A fault of the other kind is left untouched, so the processor and the service can both ask
  // during one call without using up each other's fault.
  if (it == _faults.end() || (it->second.kind == BackendFault::Kind::Error) != errorKind) return std::nullopt;
  BackendFault fault = it->second;
  // With times 2, the first take leaves 1 and the second reaches 0 and erases the entry. Zero or a
  // negative count is never lowered, so it lasts until ClearFaults or a replacement.
  if (it->second.times > 0 && --it->second.times == 0) _faults.erase(it);
  return fault;
}

void BackendServer::Sleep(std::chrono::milliseconds d) {
  std::unique_lock lock(_stopMutex);
  // wait_for releases the mutex while waiting, so several calls can stall at once and Stop can
  // still set the flag. If the flag is already set, it returns immediately.
  _stopCv.wait_for(lock, d, [this] { return _stopping; });
}

void BackendServer::NoteCall(const std::string& name, int32_t seqid) {
  std::lock_guard lock(_mutex);
  _calls.push_back({name, seqid});
}

void BackendServer::NoteLogin(const orvel::LoginRequest& req) {
  std::lock_guard lock(_mutex);
  _logins.push_back(req);
}

void BackendServer::NoteBatch(const std::vector<orvel::AnalyticsEvent>& events) {
  // Filled by the service, not the processor: a batch whose call was dropped or answered with a
  // scripted status appears in Calls but not here.
  std::lock_guard lock(_mutex);
  _batches.push_back(events);
}

std::vector<ReceivedCall> BackendServer::Calls() const {
  std::lock_guard lock(_mutex);
  return _calls;
}

size_t BackendServer::CallCount(BackendCall call) const {
  std::lock_guard lock(_mutex);
  const std::string name = CallName(call);
  // Counts calls received, whether or not they succeeded.
  return static_cast<size_t>(
      std::count_if(_calls.begin(), _calls.end(), [&](const auto& c) { return c.name == name; }));
}

std::vector<orvel::LoginRequest> BackendServer::Logins() const {
  std::lock_guard lock(_mutex);
  return _logins;
}

std::vector<std::vector<orvel::AnalyticsEvent>> BackendServer::Batches() const {
  std::lock_guard lock(_mutex);
  return _batches;
}

}  // namespace kivo::backend
