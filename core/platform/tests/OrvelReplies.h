/*
 * Builds Thrift binary messages in memory, so that a test can answer a call with exactly the bytes
 * it wants. Message writes the header, lets the caller's function write the body and returns what
 * the buffer holds. LoginReply uses it to wrap a response in a login result, and GoodLoginResponse
 * supplies a filled-in response to send as it is or to change first.
 */
#pragma once

#include <thrift/TApplicationException.h>
#include <thrift/protocol/TBinaryProtocol.h>
#include <thrift/transport/TBufferTransports.h>

#include <functional>
#include <memory>
#include <string>

#include "core/platform/orvel/Orvel.h"

namespace kivo::test {

using apache::thrift::protocol::TBinaryProtocol;
using apache::thrift::protocol::TMessageType;
using apache::thrift::transport::TMemoryBuffer;

// Bytes of one message as a server would write them; `body` writes what follows the header.
inline std::string Message(const std::string& name, TMessageType type, int32_t seqid,
                           const std::function<void(TBinaryProtocol&)>& body) {
  auto buffer = std::make_shared<TMemoryBuffer>();
  TBinaryProtocol p(buffer);
  p.writeMessageBegin(name, type, seqid);
  body(p);
  p.writeMessageEnd();
  return buffer->getBufferAsString();
}

inline std::string LoginReply(int32_t seqid, const orvel::LoginResponse& response, const std::string& name = "login") {
  return Message(name, apache::thrift::protocol::T_REPLY, seqid, [&](TBinaryProtocol& p) {
    orvel::Orvel_login_result result;
    result.success = response;
    // The generated writer leaves `success` out unless this flag is set, and assigning the member
    // directly does not set it.
    result.__isset.success = true;
    result.write(&p);
  });
}

inline orvel::LoginResponse GoodLoginResponse() {
  orvel::LoginResponse r;
  r.__set_sessionID("session-from-script");
  r.__set_kivoUserID("scripted-player");
  r.__set_authToken("scripted-auth");
  r.__set_deviceToken("scripted-device");
  r.__set_batchSize(10);
  return r;
}

}  // namespace kivo::test
