/*
 * Makes the backend's remote calls over Thrift. Each public call points an argument struct at its
 * parameters and a result struct at a local value, then passes both to Call, which sends the
 * request, checks that the reply belongs to it and fills the result. All calls share one transport
 * and one protocol, so they run one at a time. The outcome is a returned value, the error declared
 * for the call, or an exception from Thrift or the transport. Dispose also cancels a call under
 * way.
 */
#include "core/platform/OrvelConnection.h"

#include <thrift/TApplicationException.h>
#include <thrift/transport/TTransportException.h>

#include "core/platform/orvel/Orvel.h"

namespace kivo {
namespace {

using apache::thrift::TApplicationException;
using apache::thrift::protocol::TMessageType;
using apache::thrift::transport::TTransportException;

// The starting limit for strings and containers is the largest answer accepted; Call lowers it to
// the size of each answer.
constexpr int32_t kLimit = static_cast<int32_t>(KivoHttpTransport::kMaxAnswerBytes);

// For a reply that carries neither a value nor the declared error. Being noreturn, it can end a
// function that must return a value.
[[noreturn]] void MissingResult(const char* name) {
  throw TApplicationException(TApplicationException::MISSING_RESULT, std::string(name) + " failed: unknown result");
}

}  // namespace

// --- OrvelConnection ---------------------------------------------------------------------------------

OrvelConnection::OrvelConnection(std::string url, bool debug)
    : _transport(std::make_shared<KivoHttpTransport>(std::move(url), debug)),
      _protocol(std::make_shared<CheckedBinaryProtocol>(_transport, kLimit, kLimit, /*strict_read=*/false,
                                                        /*strict_write=*/true)) {}

void OrvelConnection::Dispose() {
  // Set before the close, so a running call that loses its transport already counts as cancelled.
  // Dispose does not take _callMutex, because it would then wait for the very call it is meant to
  // stop.
  _disposed = true;
  _transport->close();
}

void OrvelConnection::Open(const CancellationToken& token) {
  // The token may be null, which means that the caller cannot cancel.
  if (_disposed || (token && *token)) throw TTransportException(TTransportException::INTERRUPTED, "cancelled");
  _transport->open();
}

template <typename Args, typename Result>
void OrvelConnection::Call(const char* name, const Args& args, Result& result, const CancellationToken& token,
                           CallDeadline deadline) {
  // Held for the whole exchange: the sequence number, the size limits and the transport's buffers
  // belong to one call at a time.
  std::lock_guard lock(_callMutex);
  auto* p = _protocol.get();
  _transport->SetCancellation([this, token] { return _disposed.load() || (token && token->load()); });
  _transport->SetDeadline(deadline);
  // The reply has to repeat this number, which ties it to this request.
  const int32_t seqid = ++_seqid;
  p->writeMessageBegin(name, apache::thrift::protocol::T_CALL, seqid);
  args.write(p);
  p->writeMessageEnd();
  _transport->writeEnd();
  _transport->flush();

  // No string or container can be longer than the answer that arrived.
  const auto answer = std::max<int32_t>(1, static_cast<int32_t>(_transport->AnswerSize()));
  // Thrift's binary protocol takes a limit of 0 as no limit, which is why the size is raised to at
  // least 1. With a 300-byte answer, a string claiming 5000 bytes is refused before memory is set
  // aside for it.
  p->setStringSizeLimit(answer);
  p->setContainerSizeLimit(answer);
  std::string fname;
  TMessageType mtype;
  int32_t rseqid = 0;
  // Through the protocol interface, so the checked reads are the ones used.
  static_cast<apache::thrift::protocol::TProtocol*>(p)->readMessageBegin(fname, mtype, rseqid);
  // The server could not run the call. Its exception is read to the end before it is thrown, so
  // the message is finished on the transport.
  if (mtype == apache::thrift::protocol::T_EXCEPTION) {
    TApplicationException x;
    x.read(p);
    p->readMessageEnd();
    _transport->readEnd();
    throw x;
  }
  if (mtype != apache::thrift::protocol::T_REPLY)
    throw TApplicationException(TApplicationException::INVALID_MESSAGE_TYPE, std::string(name) + ": not a reply");
  // Name and sequence are checked before the result is read, because another method's fields could
  // otherwise be taken for this one's.
  if (fname != name)
    throw TApplicationException(TApplicationException::WRONG_METHOD_NAME,
                                std::string(name) + ": answer to another call");
  if (rseqid != seqid)
    throw TApplicationException(TApplicationException::BAD_SEQUENCE_ID, std::string(name) + ": out of sequence");
  result.read(p);
  p->readMessageEnd();
  _transport->readEnd();
}

orvel::LoginResponse OrvelConnection::login(const orvel::LoginRequest& req, const CancellationToken& token,
                                            CallDeadline deadline) {
  orvel::Orvel_login_pargs args;
  // Only the address is stored. That is enough, as Call has written the request before this
  // function returns.
  args.req = &req;
  orvel::LoginResponse success;
  orvel::Orvel_login_presult result;
  result.success = &success;
  Call("login", args, result, token, deadline);
  // The isset flags tell which field arrived. Without this test, a reply with no value would pass
  // for an empty login response.
  if (result.__isset.success) return success;
  if (result.__isset.error) throw result.error;
  MissingResult("login");
}

bool OrvelConnection::trackEvents(const std::string& sessionID, const std::vector<orvel::AnalyticsEvent>& events,
                                  const CancellationToken& token, CallDeadline deadline) {
  orvel::Orvel_trackEvents_pargs args;
  args.sessionID = &sessionID;
  args.events = &events;
  bool success = false;
  orvel::Orvel_trackEvents_presult result;
  result.success = &success;
  Call("trackEvents", args, result, token, deadline);
  // A false sent by the server is returned as an answer; only a reply without the field goes on to
  // the error checks.
  if (result.__isset.success) return success;
  if (result.__isset.error) throw result.error;
  MissingResult("trackEvents");
}

// Sends no session id, unlike the event and data requests.
bool OrvelConnection::isConsentNeeded(const CancellationToken& token, CallDeadline deadline) {
  orvel::Orvel_isConsentNeeded_pargs args;
  bool success = false;
  orvel::Orvel_isConsentNeeded_presult result;
  result.success = &success;
  Call("isConsentNeeded", args, result, token, deadline);
  if (result.__isset.success) return success;
  if (result.__isset.error) throw result.error;
  // A reply without a value throws, so it is not mistaken for "no consent needed".
  MissingResult("isConsentNeeded");
}

orvel::DataAccessResponse OrvelConnection::dataDownloadRequest(const std::string& sessionID,
                                                               const orvel::DataAccessInput& params,
                                                               const CancellationToken& token, CallDeadline deadline) {
  orvel::Orvel_dataDownloadRequest_pargs args;
  args.sessionID = &sessionID;
  args.params = &params;
  orvel::DataAccessResponse success;
  orvel::Orvel_dataDownloadRequest_presult result;
  result.success = &success;
  // Call compares the reply with this name, not with the struct types, so the name and both
  // structs must be changed together.
  Call("dataDownloadRequest", args, result, token, deadline);
  if (result.__isset.success) return success;
  if (result.__isset.error) throw result.error;
  MissingResult("dataDownloadRequest");
}

orvel::DataAccessResponse OrvelConnection::dataRemovalRequest(const std::string& sessionID,
                                                              const orvel::DataAccessInput& params,
                                                              const CancellationToken& token, CallDeadline deadline) {
  // The removal structs match the download ones in shape but are separate types, and must be
  // paired with the removal name below.
  orvel::Orvel_dataRemovalRequest_pargs args;
  args.sessionID = &sessionID;
  args.params = &params;
  orvel::DataAccessResponse success;
  orvel::Orvel_dataRemovalRequest_presult result;
  result.success = &success;
  Call("dataRemovalRequest", args, result, token, deadline);
  if (result.__isset.success) return success;
  if (result.__isset.error) throw result.error;
  MissingResult("dataRemovalRequest");
}

}  // namespace kivo
