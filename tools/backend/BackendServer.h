#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/platform/orvel/Orvel_types.h"
#include "tools/backend/BackendSettings.h"
#include "tools/backend/BackendStore.h"

namespace apache::thrift::server {
class TServer;
}

namespace kivo::backend {

enum class BackendCall { Login, TrackEvents, IsConsentNeeded, DataDownloadRequest, DataRemovalRequest };

// What the stand-in does instead of (or before) answering a call; for tests.
struct BackendFault {
  enum class Kind {
    Stall,       // waits `stall`, then answers as usual (the client may have given up by then)
    Drop,        // closes the connection without an answer
    HttpStatus,  // answers with `httpStatus` and an empty body
    Error,       // throws OrvelError with `code`
    Raw,         // answers 200 with the bytes `raw(call name, sequence id)` gives
  };
  Kind kind = Kind::Error;
  std::chrono::milliseconds stall{0};
  int httpStatus = 500;
  orvel::ErrorCode::type code = orvel::ErrorCode::UnknownError;
  std::function<std::string(const std::string& name, int32_t seqid)> raw;
  int times = 1;  // calls it applies to; -1 until cleared

  static BackendFault Stall(std::chrono::milliseconds d, int times = 1);
  static BackendFault Drop(int times = 1);
  static BackendFault Status(int status, int times = 1);
  static BackendFault Error(orvel::ErrorCode::type code, int times = 1);
  static BackendFault Raw(std::function<std::string(const std::string&, int32_t)> bytes, int times = 1);
};

// A call as it reached the server: its name and the sequence id in its message header.
struct ReceivedCall {
  std::string name;
  int32_t seqid = 0;
};

// The stand-in of the publisher's backend: the Orvel service over Thrift's binary protocol on HTTP
// (Thrift's threaded server), listening on loopback only, endpoint path "/rpc". Checks the API key at
// login and the session on every call that carries one.
class BackendServer {
 public:
  BackendServer(BackendSettings settings, std::filesystem::path database);
  ~BackendServer();
  BackendServer(const BackendServer&) = delete;
  BackendServer& operator=(const BackendServer&) = delete;

  // Listens on 127.0.0.1:`port` (0: a free port) and serves on a thread of its own. False with `error`.
  bool Start(uint16_t port, std::string& error);
  bool Start(uint16_t port = 0) {
    std::string error;
    return Start(port, error);
  }
  void Stop();
  bool Running() const;
  uint16_t Port() const { return _port; }
  // "http://127.0.0.1:<port>/rpc"
  std::string Url() const;

  BackendSettings Settings() const;
  void SetSettings(BackendSettings settings);
  BackendStore& Store() { return _store; }

  // --- Test controls ---
  void SetFault(BackendCall call, BackendFault fault);
  void ClearFaults();
  void ExpireSessions() { _store.ExpireSessions(); }
  std::vector<ReceivedCall> Calls() const;
  size_t CallCount(BackendCall call) const;
  std::vector<orvel::LoginRequest> Logins() const;
  std::vector<std::vector<orvel::AnalyticsEvent>> Batches() const;  // every trackEvents argument, in order

  // --- Used by the service and its processor ---
  // The fault set for a call, counted as used; `errorKind` picks error faults (the service's) or the
  // others (the processor's).
  std::optional<BackendFault> TakeFault(const std::string& callName, bool errorKind);
  // Waits `d` unless the server stops first.
  void Sleep(std::chrono::milliseconds d);
  void NoteCall(const std::string& name, int32_t seqid);
  void NoteLogin(const orvel::LoginRequest& req);
  void NoteBatch(const std::vector<orvel::AnalyticsEvent>& events);

 private:
  BackendSettings _settings;
  BackendStore _store;
  mutable std::mutex _mutex;  // faults, records, settings
  std::map<std::string, BackendFault> _faults;
  std::vector<ReceivedCall> _calls;
  std::vector<orvel::LoginRequest> _logins;
  std::vector<std::vector<orvel::AnalyticsEvent>> _batches;

  std::mutex _stopMutex;
  std::condition_variable _stopCv;
  bool _stopping = false;

  std::shared_ptr<apache::thrift::server::TServer> _server;
  std::thread _thread;
  uint16_t _port = 0;
};

const char* CallName(BackendCall call);

}  // namespace kivo::backend
