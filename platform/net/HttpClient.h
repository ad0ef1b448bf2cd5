#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
namespace net {
class PlainHttpConnection;
}

enum class HttpError {
  None,
  InvalidUrl,   // not a URL, or not http/https
  InsecureUrl,  // plain http to a host that is not this machine
  Cancelled,
  TimedOut,
  Connect,
  Status,    // an answer without a success status (redirects included: they are never followed)
  TooLarge,  // the (decompressed) answer passed the cap
  Transfer,
};

const char* HttpErrorName(HttpError error);

struct HttpRequest {
  std::string url;
  std::string body;
  std::string contentType;
  std::vector<std::string> headers;  // "Name: value"
  std::string userAgent;
  // Encodings offered ("deflate, gzip"); answers in them are decompressed. Empty offers none.
  std::string acceptEncoding;
  std::chrono::milliseconds timeout{30000};  // the whole exchange, from connecting to the answer's last byte
  std::chrono::milliseconds connectTimeout{30000};
  size_t maxResponseBytes = 8u << 20;
  // Polled while the request runs; true ends it at once with HttpError::Cancelled.
  std::function<bool()> cancelled;
};

struct HttpResponse {
  HttpError error = HttpError::None;
  long status = 0;
  std::string body;
  std::string message;  // why it failed; never holds the request body
  bool ok() const { return error == HttpError::None; }
};

// An HTTP client for posting to a backend: HTTPS on libcurl, checked (certificate and host name); plain
// HTTP is refused unless it goes to a loopback address, and goes over Apache Thrift's HTTP transport
// (platform/net/PlainHttp.h). A URL with credentials is refused. Redirects are never followed. `timeout`
// bounds the whole exchange. Connections are kept alive between requests. One request at a time: a
// second caller waits for the first.
class HttpClient {
 public:
  HttpClient();
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  HttpResponse Post(const HttpRequest& request);

  // Loads now what requests to `url` will need (libcurl, for https; safe from any thread), so that the
  // first of them does not wait for it.
  static void PreloadFor(std::string_view url);
  // The address rules above, without sending anything; `why` tells the reason of a refusal (and never
  // holds the URL).
  static HttpError CheckUrl(std::string_view url, std::string* why = nullptr);
  // `url` as a log line or the road may show it: credentials in it masked.
  static std::string MaskedUrl(std::string_view url);
  static bool IsLoopbackHost(std::string_view host);
  // Tests: plain http through libcurl as well, so that both ways are checked against one server.
  static void SpeakPlainHttpThroughLibcurl(bool on);

 private:
  struct Impl;
  std::mutex _mutex;
  std::unique_ptr<Impl> _impl;
  std::unique_ptr<net::PlainHttpConnection> _plain;
};

}  // namespace engine
