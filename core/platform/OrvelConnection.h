#pragma once

#include <thrift/protocol/TBinaryProtocol.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/platform/CheckedBinaryProtocol.h"
#include "core/platform/KivoHttpTransport.h"
#include "core/platform/orvel/Orvel_types.h"

namespace kivo {

// Cancels one call in flight.
using CancellationToken = std::shared_ptr<std::atomic<bool>>;
// When a call in flight is given up: its exchange fails then, wherever it stands. None: the transport's own.
using CallDeadline = std::optional<std::chrono::steady_clock::time_point>;

// The binary protocol over the HTTP transport, with its type checks (core/platform/CheckedBinaryProtocol.h).
using CheckedBinaryProtocol = CheckedBinaryProtocolT<KivoHttpTransport>;

// The service client of the Orvel calls: Thrift's binary protocol (strict writing, lenient reading) over
// the HTTP transport. Calls are numbered by this client's own sequence counter and serialised: one call's
// write, flush and read complete before the next begins. Every failure is thrown: OrvelError for the
// backend's own errors, TApplicationException for a wrong or missing answer, TTransportException and
// TProtocolException for transport trouble and malformed answers.
class OrvelConnection {
 public:
  OrvelConnection(std::string url, bool debug);

  // Opens the transports (always open: fails only when cancelled).
  void Open(const CancellationToken& token);
  orvel::LoginResponse login(const orvel::LoginRequest& req, const CancellationToken& token,
                             CallDeadline deadline = std::nullopt);
  bool trackEvents(const std::string& sessionID, const std::vector<orvel::AnalyticsEvent>& events,
                   const CancellationToken& token, CallDeadline deadline = std::nullopt);
  bool isConsentNeeded(const CancellationToken& token, CallDeadline deadline = std::nullopt);
  orvel::DataAccessResponse dataDownloadRequest(const std::string& sessionID, const orvel::DataAccessInput& params,
                                                const CancellationToken& token, CallDeadline deadline = std::nullopt);
  orvel::DataAccessResponse dataRemovalRequest(const std::string& sessionID, const orvel::DataAccessInput& params,
                                               const CancellationToken& token, CallDeadline deadline = std::nullopt);

  // Ends the call in flight and every later one (the client is being disposed).
  void Dispose();
  int32_t LastSequenceId() const { return _seqid.load(); }
  const std::string& Url() const { return _transport->Url(); }

 private:
  template <typename Args, typename Result>
  void Call(const char* name, const Args& args, Result& result, const CancellationToken& token, CallDeadline deadline);

  std::mutex _callMutex;
  std::shared_ptr<KivoHttpTransport> _transport;
  std::shared_ptr<CheckedBinaryProtocol> _protocol;
  std::atomic<int32_t> _seqid{0};
  std::atomic<bool> _disposed{false};
};

}  // namespace kivo
