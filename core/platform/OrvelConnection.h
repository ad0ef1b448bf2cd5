#pragma once

#include <thrift/protocol/TBinaryProtocol.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/platform/KivoHttpTransport.h"
#include "core/platform/orvel/Orvel_types.h"

namespace kivo {

// Cancels one call in flight.
using CancellationToken = std::shared_ptr<std::atomic<bool>>;

// Thrift's binary protocol over the HTTP transport, refusing a type byte that names no Thrift type (or a
// message type none is) before it becomes one: a damaged answer is a protocol error, never an enum out of
// range.
class CheckedBinaryProtocol final : public apache::thrift::protocol::TBinaryProtocolT<KivoHttpTransport> {
 public:
  using TBinaryProtocolT::TBinaryProtocolT;
  uint32_t readMessageBegin_virt(std::string& name, apache::thrift::protocol::TMessageType& messageType,
                                 int32_t& seqid) override;
  uint32_t readFieldBegin_virt(std::string& name, apache::thrift::protocol::TType& fieldType,
                               int16_t& fieldId) override;
  uint32_t readMapBegin_virt(apache::thrift::protocol::TType& keyType, apache::thrift::protocol::TType& valType,
                             uint32_t& size) override;
  uint32_t readListBegin_virt(apache::thrift::protocol::TType& elemType, uint32_t& size) override;
  uint32_t readSetBegin_virt(apache::thrift::protocol::TType& elemType, uint32_t& size) override;

 private:
  uint32_t ReadSize(uint32_t& size);
};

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
  orvel::LoginResponse login(const orvel::LoginRequest& req, const CancellationToken& token);
  bool trackEvents(const std::string& sessionID, const std::vector<orvel::AnalyticsEvent>& events,
                   const CancellationToken& token);
  bool isConsentNeeded(const CancellationToken& token);
  orvel::DataAccessResponse dataDownloadRequest(const std::string& sessionID, const orvel::DataAccessInput& params,
                                                const CancellationToken& token);
  orvel::DataAccessResponse dataRemovalRequest(const std::string& sessionID, const orvel::DataAccessInput& params,
                                               const CancellationToken& token);

  // Ends the call in flight and every later one (the client is being disposed).
  void Dispose();
  int32_t LastSequenceId() const { return _seqid.load(); }
  const std::string& Url() const { return _transport->Url(); }

 private:
  template <typename Args, typename Result>
  void Call(const char* name, const Args& args, Result& result, const CancellationToken& token);

  std::mutex _callMutex;
  std::shared_ptr<KivoHttpTransport> _transport;
  std::shared_ptr<CheckedBinaryProtocol> _protocol;
  std::atomic<int32_t> _seqid{0};
  std::atomic<bool> _disposed{false};
};

}  // namespace kivo
