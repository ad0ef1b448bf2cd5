// Answers a broken or hostile server could give to a login: each ends the request as failed with its
// status and a line, in bounded time and memory, and the next call works again.

#include <gtest/gtest.h>

#include <limits>

#include "core/platform/CheckedBinaryProtocol.h"
#include "core/platform/KivoConsole.h"
#include "core/platform/tests/OrvelReplies.h"
#include "core/platform/tests/PlatformTestSupport.h"

using namespace kivo;
using namespace kivo::test;
using apache::thrift::protocol::TType;
using backend::BackendCall;
using backend::BackendFault;

namespace {

using Bytes = std::function<std::string(int32_t seqid)>;

std::string Half(const std::string& s) {
  return s.substr(0, s.size() / 2);
}

// A reply header followed by raw body bytes written with the protocol.
Bytes ReplyWith(std::function<void(TBinaryProtocol&)> body, const std::string& name = "login",
                TMessageType type = apache::thrift::protocol::T_REPLY, int32_t seqShift = 0) {
  // Everything is captured by copy, because the returned function runs long after this call has
  // ended. `seqShift` is added to the id of the request: 0 gives a matching reply, while 100
  // answers request 1 with id 101.
  return [=](int32_t seqid) { return Message(name, type, seqid + seqShift, body); };
}

// The success field (id 0) holding a LoginResponse whose own fields `fields` writes.
std::function<void(TBinaryProtocol&)> InSuccess(std::function<void(TBinaryProtocol&)> fields) {
  return [=](TBinaryProtocol& p) {
    p.writeStructBegin("result");
    p.writeFieldBegin("success", apache::thrift::protocol::T_STRUCT, 0);
    p.writeStructBegin("LoginResponse");
    fields(p);
    // The two stop bytes close the inner and the outer struct; the End calls write nothing in the
    // binary protocol. A case whose `fields` announces a huge value thus has just two bytes behind
    // the announcement.
    p.writeFieldStop();
    p.writeStructEnd();
    p.writeFieldEnd();
    p.writeFieldStop();
    p.writeStructEnd();
  };
}

// A small valid session id, written first in many cases so that the bad bytes come after a field
// the reader accepts.
void SessionId(TBinaryProtocol& p) {
  p.writeFieldBegin("sessionID", apache::thrift::protocol::T_STRING, 1);
  p.writeString(std::string("s"));
  p.writeFieldEnd();
}

// One bad answer and the log text it must lead to. `bytes` is a function and not a string because
// most replies need the sequence id of a request that has not been sent yet. A case without a
// `line` of its own expects the one for unknown errors.
struct Case {
  const char* name;
  Bytes bytes;
  const char* line = "[LOGIN] Login Failed with unknown error. Exception: ";
};

// A good login answer, changed by `change`.
Bytes GoodWith(std::function<void(orvel::LoginResponse&)> change) {
  return [=](int32_t seq) {
    // Apart from the change, the reply is correctly encoded and has the matching id, so a failure
    // can only come from the changed value.
    auto r = GoodLoginResponse();
    change(r);
    return LoginReply(seq, r);
  };
}

std::vector<Case> Cases() {
  const auto good = [](int32_t seq) { return LoginReply(seq, GoodLoginResponse()); };
  return {
      {"empty body", [](int32_t) { return std::string(); }},
      {"garbage", [](int32_t) { return std::string("<html>502 Bad Gateway</html>"); }},
      {"truncated reply", [good](int32_t seq) { return Half(good(seq)); }},
      {"reply cut after its header", [good](int32_t seq) { return good(seq).substr(0, 16); }},
      {"success of the wrong type", ReplyWith([](TBinaryProtocol& p) {
         p.writeStructBegin("result");
         // Generated readers skip a field whose type is not the declared one. The bytes are thus
         // read without an error, but `success` stays unset.
         p.writeFieldBegin("success", apache::thrift::protocol::T_I32, 0);
         p.writeI32(7);
         p.writeFieldEnd();
         p.writeFieldStop();
         p.writeStructEnd();
       })},
      {"session id of the wrong type", ReplyWith(InSuccess([](TBinaryProtocol& p) {
         // This field is skipped in the same way, which leaves the response without a session id.
         p.writeFieldBegin("sessionID", apache::thrift::protocol::T_I64, 1);
         p.writeI64(1);
         p.writeFieldEnd();
       }))},
      {"no result at all", ReplyWith([](TBinaryProtocol& p) {
         // The struct consists of its stop byte alone. It can be read, but has neither `success`
         // nor `error` set.
         p.writeStructBegin("result");
         p.writeFieldStop();
         p.writeStructEnd();
       })},
      {"huge method name length", [](int32_t) { return std::string("\x7f\xff\xff\xf0login", 9); }},
      {"huge string length", ReplyWith(InSuccess([](TBinaryProtocol& p) {
         p.writeFieldBegin("sessionID", apache::thrift::protocol::T_STRING, 1);
         // A string is its length followed by its bytes. Writing the length alone claims
         // 2147483632 bytes that are not there, so it must be refused before memory is set aside
         // for it.
         p.writeI32(0x7ffffff0);
         p.writeFieldEnd();
       }))},
      {"huge map length", ReplyWith(InSuccess([](TBinaryProtocol& p) {
         SessionId(p);
         p.writeFieldBegin("config", apache::thrift::protocol::T_STRUCT, 6);
         p.writeStructBegin("Config");
         p.writeFieldBegin("advertisementConfig", apache::thrift::protocol::T_MAP, 2);
         // The header promises a billion entries and none follows, so the count itself has to be
         // checked before room is made for it.
         p.writeMapBegin(apache::thrift::protocol::T_STRING, apache::thrift::protocol::T_STRUCT, 1000000000);
       }))},
      {"huge list length in an unknown field", ReplyWith(InSuccess([](TBinaryProtocol& p) {
         SessionId(p);
         // An undeclared field is passed over by the protocol's skip function and not read by
         // generated code, so the count must be checked on that path too. Its 500 million i64
         // values would take 4 GB.
         p.writeFieldBegin("unknown", apache::thrift::protocol::T_LIST, 99);
         p.writeListBegin(apache::thrift::protocol::T_I64, 500000000);
       }))},
      {"nesting deeper than the recursion limit", ReplyWith(InSuccess([](TBinaryProtocol& p) {
         SessionId(p);
         // Each struct sits in a field of the one before and none is closed, so the reader must
         // stop on its way down. Thrift's default recursion limit is 64, well below these 200
         // levels.
         for (int i = 0; i < 200; ++i) {
           p.writeFieldBegin("unknown", apache::thrift::protocol::T_STRUCT, 99);
           p.writeStructBegin("x");
         }
       }))},
      {"wrong method name", [](int32_t seq) { return LoginReply(seq, GoodLoginResponse(), "trackEvents"); }},
      {"wrong sequence id", ReplyWith(InSuccess(SessionId), "login", apache::thrift::protocol::T_REPLY, 100)},
      {"a call instead of a reply", ReplyWith(InSuccess(SessionId), "login", apache::thrift::protocol::T_CALL)},
      {"application exception", ReplyWith(
                                    [](TBinaryProtocol& p) {
                                      // A message of type T_EXCEPTION carries a
                                      // TApplicationException where the result struct would be.
                                      apache::thrift::TApplicationException x(
                                          apache::thrift::TApplicationException::INTERNAL_ERROR, "boom");
                                      x.write(&p);
                                    },
                                    "login", apache::thrift::protocol::T_EXCEPTION)},
      {"unknown protocol version", [](int32_t) { return std::string("\x80\x07\x00\x02\x00\x00\x00\x05login", 13); }},
      {"answer larger than the cap", [](int32_t) { return std::string(5u << 20, '\0'); }},
      {"server time at the end of time",
       GoodWith([](orvel::LoginResponse& r) { r.__set_serverTime(std::numeric_limits<int64_t>::max()); })},
      {"server time at the start of time",
       GoodWith([](orvel::LoginResponse& r) { r.__set_serverTime(std::numeric_limits<int64_t>::min()); })},
      {"player id that is not UTF-8", GoodWith([](orvel::LoginResponse& r) { r.__set_kivoUserID("\xff\xfeplayer"); })},
      {"token with a lone surrogate", GoodWith([](orvel::LoginResponse& r) { r.__set_authToken("\xed\xa0\x80"); })},
      {"field type byte no type has", ReplyWith(InSuccess([](TBinaryProtocol& p) {
         SessionId(p);
         // A field header is a type byte and a 16-bit id. It is written by hand here, with 0x55 as
         // a value that TType does not have.
         p.writeByte(0x55);
         p.writeI16(20);
       }))},
      {"list of elements of no type", ReplyWith(InSuccess([](TBinaryProtocol& p) {
         SessionId(p);
         p.writeFieldBegin("unknown", apache::thrift::protocol::T_LIST, 99);
         // A list header is the element's type byte and a 32-bit count. The count is a harmless 1,
         // so only the type can be the reason for refusing it.
         p.writeByte(0x7f);
         p.writeI32(1);
       }))},
      {"message type no message has",
       [](int32_t seq) {
         auto reply = LoginReply(seq, GoodLoginResponse());
         // In a strict header the fourth byte is the message type, which is 2 for a reply.
         // Overwriting it leaves the version, name and sequence id intact.
         reply[3] = '\x7f';
         return reply;
       }},
      {"error code this client does not know", ReplyWith([](TBinaryProtocol& p) {
         orvel::Orvel_login_result result;
         // The unknown code is kept as a number and shown in the log line, while the status is the
         // same FailedUnknown as in the other cases.
         result.error.__set_code(99);
         result.error.__set_msg("what is this");
         result.__isset.error = true;
         result.write(&p);
       }),
       "[LOGIN] Login Failed with OrvelError: 99"},
  };
}

class MalformedAnswers : public PlatformTest {};

}  // namespace

TEST_F(MalformedAnswers, EndTheLoginAsFailedWithALineAndTheNextCallWorks) {
  SystemConsoleRedirector::Redirect();
  std::mutex mutex;
  std::vector<RequestStatus> outcomes;
  KivoPlatformClient::LoginFailedEvent.Add([&](RequestStatus s) {
    std::lock_guard lock(mutex);
    outcomes.push_back(s);
  });
  std::atomic<int> succeeded{0};
  KivoPlatformClient::LoginSuccessfulEvent.Add([&] { ++succeeded; });
  KivoPlatformClient::Initialize(EnvironmentMode::Live, true);
  orvel::LoginRequest request;
  request.__set_apiKey(settings->ApiKeyAndroid());

  for (const auto& c : Cases()) {
    SCOPED_TRACE(c.name);
    // Each case gets a new capture. Nearly all expect the same line, and one logged by an earlier
    // case must not count.
    engine::LogCapture log;
    // The fault receives its own copy and so does not depend on the case list, which is destroyed
    // when the loop ends.
    auto bytes = c.bytes;
    server->SetFault(BackendCall::Login,
                     BackendFault::Raw([bytes](const std::string&, int32_t seq) { return bytes(seq); }));
    size_t before = outcomes.size();
    auto start = std::chrono::steady_clock::now();
    KivoPlatformClient::Login(request);
    ASSERT_TRUE(WaitFor([&] {
      std::lock_guard lock(mutex);
      return outcomes.size() > before;
    }));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
    {
      std::lock_guard lock(mutex);
      EXPECT_EQ(outcomes.back(), RequestStatus::FailedUnknown);
    }
    // The failure event does not promise that the line has been written, so the line is waited for
    // separately.
    EXPECT_TRUE(WaitFor([&] { return log.Contains(c.line); })) << log.Joined();
    EXPECT_FALSE(KivoPlatformClient::LoggedIn());
  }

  // The transport and the protocol are still usable after all of that.
  KivoPlatformClient::Login(request);
  // The last fault was used up by its own login, so this request gets the server's normal answer.
  EXPECT_TRUE(WaitFor([&] { return succeeded == 1; }));
  EXPECT_TRUE(KivoPlatformClient::LoggedIn());
}

namespace {

// Reads `bytes` with the client's protocol through `read`.
void ReadWithCheckedProtocol(const std::string& bytes,
                             const std::function<void(apache::thrift::protocol::TProtocol&)>& read) {
  // The constructor wants a non-const pointer, hence the const_cast. With COPY the buffer works on
  // its own copy, so the caller's string is not written to.
  auto buffer = std::make_shared<TMemoryBuffer>(reinterpret_cast<uint8_t*>(const_cast<char*>(bytes.data())),
                                                static_cast<uint32_t>(bytes.size()), TMemoryBuffer::COPY);
  CheckedBinaryProtocolT<TMemoryBuffer> protocol(buffer, 1024, 1024, false, true);
  read(protocol);
}

}  // namespace

// Every reader of a type byte refuses one that names no type as invalid data, in every build: the
// generated readers would otherwise carry it on as a type value that does not exist.
TEST(CheckedBinaryProtocol, RefusesATypeByteThatNamesNoTypeAndTakesOneThatDoes) {
  using apache::thrift::protocol::TProtocol;
  using apache::thrift::protocol::TProtocolException;
  std::string name;
  // The readers below capture these variables by reference. Each puts the type under test into
  // `type`, which is why the map value case swaps the two arguments; the failure message can then
  // show the value that was let through.
  TType type{}, other{};
  int16_t id = 0;
  uint32_t size = 0;
  struct Case {
    const char* name;
    std::string good, bad;  // the same bytes with a known type byte, then with 0x55
    std::function<void(TProtocol&)> read;
  };
  // The lengths are given because the bytes contain zeros, at which a plain literal would end: the
  // first would shrink from 3 bytes to 1. The containers are all empty, so a bad type must be
  // refused even when no element follows.
  const Case cases[] = {
      {"field", std::string("\x08\x00\x14", 3), std::string("\x55\x00\x14", 3),
       [&](TProtocol& p) { p.readFieldBegin(name, type, id); }},
      {"list element", std::string("\x0b\x00\x00\x00\x00", 5), std::string("\x55\x00\x00\x00\x00", 5),
       [&](TProtocol& p) { p.readListBegin(type, size); }},
      {"set element", std::string("\x0b\x00\x00\x00\x00", 5), std::string("\x55\x00\x00\x00\x00", 5),
       [&](TProtocol& p) { p.readSetBegin(type, size); }},
      {"map key", std::string("\x0b\x08\x00\x00\x00\x00", 6), std::string("\x55\x08\x00\x00\x00\x00", 6),
       [&](TProtocol& p) { p.readMapBegin(type, other, size); }},
      {"map value", std::string("\x0b\x08\x00\x00\x00\x00", 6), std::string("\x0b\x55\x00\x00\x00\x00", 6),
       [&](TProtocol& p) { p.readMapBegin(other, type, size); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NO_THROW(ReadWithCheckedProtocol(c.good, c.read));
    try {
      ReadWithCheckedProtocol(c.bad, c.read);
      ADD_FAILURE() << "type byte 0x55 taken as type " << static_cast<int>(type);
    } catch (const TProtocolException& e) {
      EXPECT_EQ(e.getType(), TProtocolException::INVALID_DATA);
      // 85 is 0x55 in decimal.
      EXPECT_STREQ(e.what(), "unknown type byte 85");
    }
  }
  // A good header must still be decoded correctly: 0x08 is the type i32, and the bytes 0x00 0x14
  // are the big-endian id 20.
  ReadWithCheckedProtocol(std::string("\x08\x00\x14", 3), [&](TProtocol& p) { p.readFieldBegin(name, type, id); });
  EXPECT_EQ(type, apache::thrift::protocol::T_I32);
  EXPECT_EQ(id, 20);
}
