#pragma once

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
  std::string host;    // lower case; an IPv6 literal keeps its brackets
  int port = 80;
  std::string target;  // path and query, "/" when empty
};

// Nullopt when `url` does not start with "http://" (any case). `why` is set when it does but cannot be read.
std::optional<PlainUrl> ParsePlainUrl(std::string_view url, std::string* why);

// Why an answer with `status` is no success; empty for 2xx.
std::string StatusProblem(long status);

// One kept-alive connection of the socket transport. Plain http only ever goes to this machine (the
// client refuses anything else before it gets here), so it is spoken over a socket by hand: a run that
// talks to a local backend then never loads libcurl and the tens of libraries under it.
class PlainHttpConnection {
 public:
  PlainHttpConnection() = default;
  ~PlainHttpConnection();
  PlainHttpConnection(const PlainHttpConnection&) = delete;
  PlainHttpConnection& operator=(const PlainHttpConnection&) = delete;

  HttpResponse Post(const PlainUrl& url, const HttpRequest& request);

 private:
  void Close();

  int _fd = -1;
  std::string _peer;  // "host:port" of the open connection
};

}  // namespace engine::net
