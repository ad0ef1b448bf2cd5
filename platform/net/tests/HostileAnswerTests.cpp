// Plain http against peers that answer to exhaust the client: each exchange must end in a failed
// request within its time-out, with the process grown by a few MB at most, and nothing followed.
#include <gtest/gtest.h>
#include <zlib.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <string>

#include "platform/net/HttpClient.h"
#include "platform/net/tests/ScriptedHttpServer.h"

namespace {

using namespace std::chrono_literals;
using engine::HttpClient;
using engine::HttpError;
using engine::HttpRequest;
using engine::test::ScriptedHttpServer;
using Peer = ScriptedHttpServer::Peer;

constexpr auto kTimeout = 1000ms;
constexpr size_t kAllowedGrowth = 8u << 20;

// Kilobytes of the process's resident memory: now, and at its peak since the last ResetPeak.
long StatusKb(const char* field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::string(field).size()));
  return -1;
}
bool ResetPeak() {
  std::ofstream out("/proc/self/clear_refs");
  out << "5";
  return static_cast<bool>(out.flush());
}

// A gzip stream that inflates to `size` zero bytes, made without holding them.
std::string GzipOfZeros(size_t size) {
  z_stream z{};
  deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 31, 9, Z_DEFAULT_STRATEGY);
  const std::string zeros(1 << 20, '\0');
  std::string out;
  char buffer[1 << 16];
  for (size_t left = size; left > 0;) {
    const size_t n = std::min(left, zeros.size());
    left -= n;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
    z.avail_in = static_cast<uInt>(n);
    do {
      z.next_out = reinterpret_cast<Bytef*>(buffer);
      z.avail_out = sizeof buffer;
      deflate(&z, left == 0 ? Z_FINISH : Z_NO_FLUSH);
      out.append(buffer, sizeof buffer - z.avail_out);
    } while (z.avail_out == 0);
  }
  deflateEnd(&z);
  return out;
}

struct Hostile {
  const char* name;
  std::function<void(Peer&)> answer;
};

const std::string kOk = "HTTP/1.1 200 OK\r\n";
const std::string kChunked = kOk + "Transfer-Encoding: chunked\r\n\r\n";

}  // namespace

TEST(HostileAnswers, EveryOneFailsWithinItsTimeOutAndGrowsTheProcessByAFewMegabytesAtMost) {
  ScriptedHttpServer other("127.0.0.2");  // the target of the redirect: it must never be asked
  const std::string bomb = GzipOfZeros(64u << 20);
  // A head, then `filler` until the client goes.
  const auto endless = [](std::string head, std::string filler) {
    return [head, filler](Peer& p) {
      if (p.Send(head)) p.SendForever(filler);
    };
  };
  const auto cutAfter = [](std::string sent, bool reset) {
    return [sent, reset](Peer& p) {
      p.Send(sent);
      if (!reset) return;
      p.Pause(20ms);
      p.Reset();
    };
  };
  const Hostile cases[] = {
      {"endless header lines", endless(kOk, "X-Filler: a\r\n")},
      {"endless trailer lines", endless(kChunked + "1\r\na\r\n0\r\n", "X-T: y\r\n")},
      {"endless interim answers", endless("", "HTTP/1.1 100 Continue\r\n\r\n")},
      {"endless chunks with huge extensions", endless(kChunked, "1;" + std::string(60 * 1024, 'e') + "\r\na\r\n")},
      {"one endless chunk extension", endless(kChunked + "1;", "eeeeeeee")},
      {"a chunk size that overflows 64 bits", endless(kChunked + "1" + std::string(20, '0') + "\r\n", "data")},
      {"a chunk size beyond any cap", endless(kChunked + "ffffffffffff\r\n", "data")},
      {"a garbage content length", cutAfter(kOk + "Content-Length: 12abc\r\n\r\n" + std::string(12, 'x'), false)},
      {"a negative content length", endless(kOk + "Content-Length: -1\r\n\r\n", "x")},
      {"a content length beyond the cap", endless(kOk + "Content-Length: 99999999999\r\n\r\n", "x")},
      {"a gzip bomb",
       cutAfter(kOk + "Content-Encoding: gzip\r\nContent-Length: " + std::to_string(bomb.size()) + "\r\n\r\n" + bomb,
                false)},
      {"a byte-by-byte answer",
       [](Peer& p) {
         const std::string answer = kOk + "Content-Length: 400\r\n\r\n" + std::string(400, 'x');
         for (char c : answer) {
           if (!p.Send(std::string_view(&c, 1))) return;
           p.Pause(5ms);
         }
       }},
      {"a close mid-body", cutAfter(kOk + "Content-Length: 100\r\n\r\n0123456789", false)},
      {"a reset mid-body", cutAfter(kOk + "Content-Length: 100\r\n\r\n0123456789", true)},
      {"a reset mid-body without a length", cutAfter(kOk + "Connection: close\r\n\r\n0123456789", true)},
      {"a close-delimited answer", cutAfter(kOk + "Connection: close\r\n\r\nthe whole answer?", false)},
      {"a redirect to another host",
       cutAfter("HTTP/1.1 302 Found\r\nLocation: " + other.Url() + "\r\nContent-Length: 0\r\n\r\n", false)},
  };

  const bool peakResets = ResetPeak();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedHttpServer server;
    server.SetScript(c.answer);
    HttpClient http;
    HttpRequest request;
    request.url = server.Url();
    request.body = "payload";
    request.contentType = "application/x-thrift";
    request.acceptEncoding = "deflate, gzip";
    request.timeout = kTimeout;
    request.maxResponseBytes = 1u << 20;

    const long before = StatusKb("VmRSS:");
    if (peakResets) ResetPeak();
    const auto start = std::chrono::steady_clock::now();
    const auto response = http.Post(request);
    const auto took = std::chrono::steady_clock::now() - start;
    const long peak = peakResets ? StatusKb("VmHWM:") : StatusKb("VmRSS:");

    EXPECT_FALSE(response.ok()) << "answered " << response.status << " with " << response.body.size() << " bytes";
    EXPECT_TRUE(response.body.empty());
    EXPECT_LT(took, kTimeout + 500ms);
    EXPECT_LT(static_cast<size_t>(std::max(0L, peak - before)) * 1024, kAllowedGrowth)
        << "grew by " << (peak - before) << " kB; " << engine::HttpErrorName(response.error) << ": "
        << response.message;
  }
  EXPECT_EQ(other.Requests(), 0);
}

TEST(HostileAnswers, TheBoundsLeaveAWellFormedAnswerAlone) {
  // Chunked, with an extension and a trailer field, well inside every bound.
  ScriptedHttpServer server;
  server.SetScript([](Peer& p) { p.Send(kChunked + "5;ext=1\r\nhello\r\n6\r\n world\r\n0\r\nX-Checksum: 1\r\n\r\n"); });
  HttpClient http;
  HttpRequest request;
  request.url = server.Url();
  request.body = "payload";
  request.timeout = kTimeout;
  auto r = http.Post(request);
  ASSERT_TRUE(r.ok()) << r.message;
  EXPECT_EQ(r.body, "hello world");
}
