#include <gtest/gtest.h>
#include <zlib.h>

#include <chrono>

#include "platform/net/HttpClient.h"
#include "platform/net/tests/RawHttpServer.h"

using namespace engine;
using engine::test::RawHttpServer;
using namespace std::chrono_literals;

namespace {

std::string Gzip(const std::string& data) {
  z_stream z{};
  deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&z, data.size()), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

HttpRequest Thrift(const std::string& url, std::string body = "payload") {
  HttpRequest r;
  r.url = url;
  r.body = std::move(body);
  r.contentType = "application/x-thrift";
  r.headers = {"Accept: application/x-thrift"};
  r.acceptEncoding = "deflate, gzip";
  r.userAgent = "Thrift/test";
  r.timeout = 5000ms;
  return r;
}

// Plain http goes over Thrift's HTTP transport; the same exchanges through libcurl check that both ways
// answer alike (libcurl carries https, which cannot be served here).
class HttpClientWays : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override { HttpClient::SpeakPlainHttpThroughLibcurl(GetParam()); }
  void TearDown() override { HttpClient::SpeakPlainHttpThroughLibcurl(false); }
};

INSTANTIATE_TEST_SUITE_P(Ways, HttpClientWays, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& way) { return way.param ? "Libcurl" : "Thrift"; });

}  // namespace

TEST_P(HttpClientWays, PostsTheBodyWithItsHeadersAndReadsTheAnswer) {
  RawHttpServer server;
  server.SetAnswer(RawHttpServer::Ok("answer"));
  HttpClient http;
  auto r = http.Post(Thrift(server.Url()));
  ASSERT_TRUE(r.ok()) << r.message;
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.body, "answer");
  auto req = server.Requests().at(0);
  EXPECT_EQ(req.rfind("POST /rpc HTTP/1.1\r\n", 0), 0u);
  EXPECT_NE(req.find("Content-Type: application/x-thrift\r\n"), std::string::npos);
  EXPECT_NE(req.find("Accept: application/x-thrift\r\n"), std::string::npos);
  EXPECT_NE(req.find("Accept-Encoding: deflate, gzip\r\n"), std::string::npos);
  EXPECT_NE(req.find("User-Agent: Thrift/test\r\n"), std::string::npos);
  EXPECT_EQ(req.find("Expect:"), std::string::npos);
  EXPECT_EQ(req.substr(req.size() - 7), "payload");
}

TEST_P(HttpClientWays, DecompressesGzipAndCapsTheDecompressedSize) {
  RawHttpServer server;
  std::string big(200000, 'a');
  server.SetAnswer(RawHttpServer::Ok(Gzip(big), "Content-Encoding: gzip\r\n"));
  HttpClient http;
  auto request = Thrift(server.Url());
  auto r = http.Post(request);
  ASSERT_TRUE(r.ok()) << r.message;
  EXPECT_EQ(r.body, big);

  request.maxResponseBytes = 100000;  // the compressed answer is tiny; its content is not
  r = http.Post(request);
  EXPECT_EQ(r.error, HttpError::TooLarge);
  EXPECT_TRUE(r.body.empty());
}

TEST_P(HttpClientWays, FailsOnEveryNonSuccessStatusAndFollowsNoRedirect) {
  RawHttpServer server;
  HttpClient http;
  for (std::string status : {"302 Found", "307 Temporary Redirect", "404 Not Found", "500 Internal Server Error"}) {
    server.SetAnswer("HTTP/1.1 " + status + "\r\nLocation: http://other.example/rpc\r\nContent-Length: 0\r\n\r\n");
    auto r = http.Post(Thrift(server.Url()));
    EXPECT_EQ(r.error, HttpError::Status) << status;
    EXPECT_EQ(r.status, std::stol(status)) << status;
  }
  EXPECT_EQ(server.Requests().size(), 4u);  // nothing went to the redirect target
}

TEST_P(HttpClientWays, AStalledAnswerTimesOutOrIsCancelledQuickly) {
  RawHttpServer server;
  server.SetStall(true);
  HttpClient http;
  auto request = Thrift(server.Url());
  request.timeout = 200ms;
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(http.Post(request).error, HttpError::TimedOut);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);

  std::atomic<bool> cancel{false};
  request.timeout = 30000ms;
  request.cancelled = [&] { return cancel.load(); };
  std::thread canceller([&] {
    std::this_thread::sleep_for(100ms);
    cancel = true;
  });
  start = std::chrono::steady_clock::now();
  EXPECT_EQ(http.Post(request).error, HttpError::Cancelled);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
  canceller.join();
  server.SetStall(false);
}

TEST_P(HttpClientWays, ReadsChunkedAndDeflatedAnswersAndKeepsNoConnectionThePeerClosed) {
  RawHttpServer server;
  HttpClient http;
  // No "Connection: close": the client keeps the connection, which the server then closes.
  server.SetAnswer("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5;ext=1\r\nhello\r\n6\r\n world\r\n0\r\n\r\n");
  auto r = http.Post(Thrift(server.Url()));
  ASSERT_TRUE(r.ok()) << r.message;
  EXPECT_EQ(r.body, "hello world");

  z_stream z{};
  deflateInit(&z, Z_BEST_COMPRESSION);
  std::string wrapped(deflateBound(&z, 8), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>("deflated"));
  z.avail_in = 8;
  z.next_out = reinterpret_cast<Bytef*>(wrapped.data());
  z.avail_out = static_cast<uInt>(wrapped.size());
  deflate(&z, Z_FINISH);
  wrapped.resize(z.total_out);
  deflateEnd(&z);
  server.SetAnswer("HTTP/1.1 200 OK\r\nContent-Encoding: deflate\r\nContent-Length: " + std::to_string(wrapped.size()) +
                   "\r\n\r\n" + wrapped);
  r = http.Post(Thrift(server.Url()));
  ASSERT_TRUE(r.ok()) << r.message;
  EXPECT_EQ(r.body, "deflated");
  EXPECT_EQ(server.Requests().size(), 2u);
}

TEST(HttpClient, AChunkBeyondTheCapFailsTheRequest) {
  // Never taken as a whole answer, however little of it came (HostileAnswerTests bound what is read).
  RawHttpServer server;
  server.SetAnswer("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nfffffffffffff\r\nabc");
  HttpClient http;
  auto r = http.Post(Thrift(server.Url()));
  EXPECT_FALSE(r.ok());
  EXPECT_TRUE(r.body.empty());
}

TEST(HttpClient, ACutOrMalformedAnswerIsATransferError) {
  RawHttpServer server;
  HttpClient http;
  for (std::string answer : {"HTTP/1.1 200 OK\r\nContent-Length: 10\r\nConnection: close\r\n\r\nshort",
                             "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n", "SMTP ready\r\n\r\n",
                             "HTTP/1.1 200 OK\r\nContent-Length: x\r\n\r\n"}) {
    server.SetAnswer(answer);
    auto r = http.Post(Thrift(server.Url()));
    EXPECT_EQ(r.error, HttpError::Transfer) << answer;
    EXPECT_TRUE(r.body.empty());
  }
}

TEST(HttpClient, RefusesPlainHttpBeyondLoopbackBeforeConnecting) {
  struct Case {
    const char* url;
    HttpError expected;
  };
  const Case cases[] = {
      {"https://backend.example.com/rpc", HttpError::None},
      {"http://127.0.0.1:9/rpc", HttpError::None},
      {"http://127.10.0.3/rpc", HttpError::None},
      {"http://localhost:8080/rpc", HttpError::None},
      {"http://[::1]:8080/rpc", HttpError::None},
      {"http://backend.example.com/rpc", HttpError::InsecureUrl},
      {"http://192.168.1.5/rpc", HttpError::InsecureUrl},
      {"http://localhost.evil.example/rpc", HttpError::InsecureUrl},
      {"http://127.0.0.1@evil.example/rpc", HttpError::InvalidUrl},
      {"http://user:secret@127.0.0.1/rpc", HttpError::InvalidUrl},
      {"http://127.0.0.1:99999/rpc", HttpError::InvalidUrl},
      {"http://127.0.0.1/r pc", HttpError::InvalidUrl},
      {"HTTP://LOCALHOST:8080", HttpError::None},
      {"ftp://127.0.0.1/rpc", HttpError::InvalidUrl},
      {"file:///etc/passwd", HttpError::InvalidUrl},
      {"not a url", HttpError::InvalidUrl},
  };
  for (const auto& c : cases) EXPECT_EQ(HttpClient::CheckUrl(c.url), c.expected) << c.url;

  HttpClient http;
  auto r = http.Post(Thrift("http://backend.example.com/rpc"));
  EXPECT_EQ(r.error, HttpError::InsecureUrl);
  EXPECT_EQ(r.message, "plain http is only allowed to loopback");
}

TEST(HttpClient, AUrlWithCredentialsIsRefusedWithoutThemAndShownMasked) {
  for (const char* url : {"http://player:pa55word@127.0.0.1:8080/rpc", "https://player:pa55word@backend.example/rpc",
                          "HTTPS://pa55word@backend.example/rpc?x=1"}) {
    std::string why;
    EXPECT_EQ(HttpClient::CheckUrl(url, &why), HttpError::InvalidUrl) << url;
    EXPECT_EQ(why, "a URL with credentials is not sent");
    HttpClient http;
    auto r = http.Post(Thrift(url));
    EXPECT_EQ(r.error, HttpError::InvalidUrl);
    EXPECT_EQ(r.message.find("pa55word"), std::string::npos);
    const auto masked = HttpClient::MaskedUrl(url);
    EXPECT_EQ(masked.find("pa55word"), std::string::npos) << masked;
    EXPECT_NE(masked.find("***@"), std::string::npos) << masked;
  }
  EXPECT_EQ(HttpClient::MaskedUrl("http://player:pa55word@127.0.0.1:8080/rpc"), "http://***@127.0.0.1:8080/rpc");
  EXPECT_EQ(HttpClient::MaskedUrl("https://backend.example/rpc?mail=a@b"), "https://backend.example/rpc?mail=a@b");
}

TEST_P(HttpClientWays, ANetworkFailureIsAConnectError) {
  int port;
  {
    RawHttpServer closed;
    port = closed.Port();
  }
  HttpClient http;
  auto r = http.Post(Thrift("http://127.0.0.1:" + std::to_string(port) + "/rpc"));
  EXPECT_EQ(r.error, HttpError::Connect);
}
