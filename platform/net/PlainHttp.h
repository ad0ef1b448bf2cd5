#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/net/HttpClient.h"

namespace engine::net {

// `text` with ASCII letters in lower case (URLs, header names).
std::string AsciiLower(std::string_view text);

// An "http://" URL taken apart. Only the plain form is read: a URL with credentials, or a host that
// is neither a name nor an address literal, is no PlainUrl.
struct PlainUrl {
  std::string host;  // lower case; an IPv6 literal keeps its brackets
  int port = 80;
  std::string target;  // path and query, "/" when empty
};

// Nullopt when `url` does not start with "http://" (any case). `why` is set when it does but cannot be read.
std::optional<PlainUrl> ParsePlainUrl(std::string_view url, std::string* why);

// Why an answer with `status` is no success; empty for 2xx.
std::string StatusProblem(long status);

// One kept-alive connection for plain http, which only ever goes to this machine (the client refuses
// anything else before it gets here): Apache Thrift's HTTP client transport over its socket, so a run
// that talks to a local backend never loads libcurl and the tens of libraries under it.
//
// The library reads the answer; the connection bounds the exchange around it: one deadline for the
// whole exchange (connect, send and every read), the caller's cancel, a cap on the bytes read (the
// answer's content and a little for its head), few header lines and interim answers, a strict content
// length, and a cap on what gzip or deflate content inflates to. Redirects are never followed.
class PlainHttpConnection {
 public:
  PlainHttpConnection();
  ~PlainHttpConnection();
  PlainHttpConnection(const PlainHttpConnection&) = delete;
  PlainHttpConnection& operator=(const PlainHttpConnection&) = delete;

  HttpResponse Post(const PlainUrl& url, const HttpRequest& request);

 private:
  struct Link;
  std::unique_ptr<Link> _link;  // the open connection, if any
};

}  // namespace engine::net
