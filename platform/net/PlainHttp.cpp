#include "platform/net/PlainHttp.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <vector>

namespace engine::net {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr size_t kMaxHeaderBytes = 64 * 1024;
// Waits are cut into slices this long, so that a cancel ends a stalled request quickly.
constexpr auto kSlice = 20ms;

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
bool IsHex(char c) {
  return std::isxdigit(static_cast<unsigned char>(c));
}

bool IsHostChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_';
}

// Ends an exchange: thrown inside it, caught where the answer is made.
struct Failure {
  HttpError error;
  std::string message;
};

[[noreturn]] void Fail(HttpError error, std::string message) {
  throw Failure{error, std::move(message)};
}

// The socket of one exchange, with its deadline and the caller's cancel.
class Exchange {
 public:
  Exchange(int fd, const HttpRequest& request, Clock::time_point deadline)
      : _fd(fd), _request(request), _deadline(deadline) {}

  void WaitFor(short events, Clock::time_point deadline) const {
    for (;;) {
      if (_request.cancelled && _request.cancelled()) Fail(HttpError::Cancelled, "cancelled");
      const auto now = Clock::now();
      if (now >= deadline) Fail(HttpError::TimedOut, "timed out");
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now) + 1ms;
      pollfd p{_fd, events, 0};
      int n = ::poll(&p, 1, static_cast<int>(std::min<std::chrono::milliseconds>(left, kSlice).count()));
      if (n > 0) return;
      if (n < 0 && errno != EINTR) Fail(HttpError::Transfer, std::string("poll failed: ") + std::strerror(errno));
    }
  }

  // False when the peer has closed the connection before all of it went out.
  bool SendAll(std::string_view data) const {
    while (!data.empty()) {
      ssize_t n = ::send(_fd, data.data(), data.size(), MSG_NOSIGNAL);
      if (n > 0) {
        data.remove_prefix(static_cast<size_t>(n));
        continue;
      }
      if (n < 0 && errno == EAGAIN) {
        WaitFor(POLLOUT, _deadline);
      } else if (n < 0 && errno == EINTR) {
        continue;
      } else if (n < 0 && (errno == EPIPE || errno == ECONNRESET)) {
        return false;
      } else {
        Fail(HttpError::Transfer, std::string("sending failed: ") + std::strerror(errno));
      }
    }
    return true;
  }

  // Appends what has arrived to `in`; false at the end of the stream.
  bool Receive(std::string& in) const {
    char buffer[16384];
    for (;;) {
      ssize_t n = ::recv(_fd, buffer, sizeof buffer, 0);
      if (n > 0) {
        in.append(buffer, static_cast<size_t>(n));
        return true;
      }
      if (n == 0) return false;
      if (errno == EAGAIN) {
        WaitFor(POLLIN, _deadline);
      } else if (errno == ECONNRESET) {
        return false;
      } else if (errno != EINTR) {
        Fail(HttpError::Transfer, std::string("receiving failed: ") + std::strerror(errno));
      }
    }
  }

 private:
  int _fd;
  const HttpRequest& _request;
  Clock::time_point _deadline;
};

// The answer as it is read: the bytes received and how far they have been taken.
class Reader {
 public:
  Reader(const Exchange& io, size_t cap) : _io(io), _cap(cap) {}

  bool AnyReceived() const { return !_in.empty(); }

  // The next line without its CRLF; false when the stream ends first.
  bool Line(std::string& line) {
    for (;;) {
      if (auto end = _in.find("\r\n", _pos); end != std::string::npos) {
        line = _in.substr(_pos, end - _pos);
        _pos = end + 2;
        return true;
      }
      if (_in.size() - _pos > kMaxHeaderBytes) Fail(HttpError::Transfer, "the answer's header is too long");
      if (!_io.Receive(_in)) return false;
    }
  }

  void Take(size_t n, std::string& out) {
    if (n > _cap - std::min(_cap, out.size())) Fail(HttpError::TooLarge, "");  // before any of it is read
    while (_in.size() - _pos < n)
      if (!_io.Receive(_in)) Fail(HttpError::Transfer, "the connection closed in the middle of the answer");
    Append(out, std::string_view(_in).substr(_pos, n));
    _pos += n;
    Compact();
  }

  void TakeToEnd(std::string& out) {
    for (;;) {
      Append(out, std::string_view(_in).substr(_pos));
      _pos = _in.size();
      Compact();
      if (!_io.Receive(_in)) return;
    }
  }

  void Append(std::string& out, std::string_view data) const {
    if (out.size() + data.size() > _cap) Fail(HttpError::TooLarge, "");
    out.append(data);
  }

 private:
  void Compact() {
    if (_pos == _in.size()) {
      _in.clear();
      _pos = 0;
    }
  }

  const Exchange& _io;
  size_t _cap;
  std::string _in;
  size_t _pos = 0;
};

struct Head {
  int major = 1;
  int minor = 1;
  long status = 0;
  std::optional<size_t> contentLength;
  bool chunked = false;
  bool close = false;
  std::string encoding;
};

// Reads the status line and header fields; false when the stream ended before any of it.
bool ReadHead(Reader& reader, Head& head) {
  std::string line;
  if (!reader.Line(line)) {
    if (!reader.AnyReceived()) return false;
    Fail(HttpError::Transfer, "the connection closed in the middle of the answer");
  }
  int major = 0, minor = 0, status = 0;
  if (std::sscanf(line.c_str(), "HTTP/%d.%d %3d", &major, &minor, &status) != 3 || status < 100 || status > 999)
    Fail(HttpError::Transfer, "the answer is not HTTP");
  head = Head{};
  head.major = major;
  head.minor = minor;
  head.status = status;
  head.close = major == 1 && minor == 0;
  for (;;) {
    if (!reader.Line(line)) Fail(HttpError::Transfer, "the connection closed in the middle of the answer");
    if (line.empty()) return true;
    auto colon = line.find(':');
    if (colon == std::string::npos) Fail(HttpError::Transfer, "a malformed header line in the answer");
    const std::string name = AsciiLower(Trim(std::string_view(line).substr(0, colon)));
    const std::string value = AsciiLower(Trim(std::string_view(line).substr(colon + 1)));
    if (name == "content-length") {
      size_t n = 0;
      if (value.empty() || value.size() > 18 || !std::all_of(value.begin(), value.end(), IsDigit))
        Fail(HttpError::Transfer, "a malformed content length in the answer");
      n = std::stoull(value);
      if (head.contentLength && *head.contentLength != n)
        Fail(HttpError::Transfer, "two content lengths in the answer");
      head.contentLength = n;
    } else if (name == "transfer-encoding") {
      head.chunked = value.size() >= 7 && value.compare(value.size() - 7, 7, "chunked") == 0;
      if (!head.chunked) Fail(HttpError::Transfer, "an unsupported transfer encoding in the answer");
    } else if (name == "content-encoding") {
      head.encoding = value;
    } else if (name == "connection") {
      if (value.find("close") != std::string::npos) head.close = true;
      if (value.find("keep-alive") != std::string::npos) head.close = false;
    }
  }
}

void ReadChunked(Reader& reader, std::string& body) {
  std::string line;
  for (;;) {
    if (!reader.Line(line)) Fail(HttpError::Transfer, "the connection closed in the middle of the answer");
    const auto digits = line.substr(0, line.find_first_of("; \t"));
    if (digits.empty() || digits.size() > 15 || !std::all_of(digits.begin(), digits.end(), IsHex))
      Fail(HttpError::Transfer, "a malformed chunk in the answer");
    const size_t size = std::stoull(digits, nullptr, 16);
    if (size == 0) break;
    reader.Take(size, body);
    std::string end;
    if (!reader.Line(end) || !end.empty()) Fail(HttpError::Transfer, "a malformed chunk in the answer");
  }
  do {  // trailer fields, up to the empty line
    if (!reader.Line(line)) Fail(HttpError::Transfer, "the connection closed in the middle of the answer");
  } while (!line.empty());
}

// Undoes "gzip" or "deflate" (with or without its zlib wrapper); at most `cap` bytes come out.
std::string Inflate(const std::string& data, const std::string& encoding, size_t cap) {
  auto run = [&](int windowBits, std::string& out) {
    z_stream z{};
    if (inflateInit2(&z, windowBits) != Z_OK) Fail(HttpError::Transfer, "zlib could not start");
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    std::vector<char> chunk(65536);
    int rc = Z_OK;
    while (rc == Z_OK) {
      z.next_out = reinterpret_cast<Bytef*>(chunk.data());
      z.avail_out = static_cast<uInt>(chunk.size());
      rc = inflate(&z, Z_NO_FLUSH);
      const size_t n = chunk.size() - z.avail_out;
      if (out.size() + n > cap) {
        inflateEnd(&z);
        Fail(HttpError::TooLarge, "");
      }
      out.append(chunk.data(), n);
      if (rc == Z_BUF_ERROR && z.avail_in == 0) break;  // a stream cut short
    }
    inflateEnd(&z);
    return rc == Z_STREAM_END;
  };
  std::string out;
  if (encoding == "gzip" || encoding == "x-gzip") {
    if (!run(15 + 16, out)) Fail(HttpError::Transfer, "the answer's gzip data is damaged");
  } else if (!run(15, out)) {
    out.clear();
    if (!run(-15, out)) Fail(HttpError::Transfer, "the answer's deflate data is damaged");
  }
  return out;
}

// The addresses `host` (a loopback name or literal) stands for.
std::vector<sockaddr_storage> Addresses(const std::string& host, int port) {
  std::vector<sockaddr_storage> out;
  auto v4 = [&](const char* text) {
    sockaddr_storage s{};
    auto* a = reinterpret_cast<sockaddr_in*>(&s);
    a->sin_family = AF_INET;
    a->sin_port = htons(static_cast<uint16_t>(port));
    if (inet_pton(AF_INET, text, &a->sin_addr) == 1) out.push_back(s);
  };
  auto v6 = [&](const char* text) {
    sockaddr_storage s{};
    auto* a = reinterpret_cast<sockaddr_in6*>(&s);
    a->sin6_family = AF_INET6;
    a->sin6_port = htons(static_cast<uint16_t>(port));
    if (inet_pton(AF_INET6, text, &a->sin6_addr) == 1) out.push_back(s);
  };
  if (host == "localhost") {
    v4("127.0.0.1");
    v6("::1");
  } else if (host.size() > 2 && host.front() == '[') {
    v6(host.substr(1, host.size() - 2).c_str());
  } else {
    v4(host.c_str());
  }
  return out;
}

int Connect(const PlainUrl& url, const HttpRequest& request, Clock::time_point deadline) {
  std::string last = "no address";
  for (const auto& address : Addresses(url.host, url.port)) {
    int fd = ::socket(address.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) Fail(HttpError::Connect, std::string("no socket: ") + std::strerror(errno));
    const socklen_t size = address.ss_family == AF_INET ? sizeof(sockaddr_in) : sizeof(sockaddr_in6);
    int rc = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), size);
    int error = rc == 0 ? 0 : errno;
    if (error == EINPROGRESS) {
      try {
        Exchange(fd, request, deadline).WaitFor(POLLOUT, deadline);
      } catch (...) {
        ::close(fd);
        throw;
      }
      socklen_t len = sizeof error;
      ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len);
    }
    if (error == 0) {
      int one = 1;
      ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
      return fd;
    }
    ::close(fd);
    last = std::strerror(error);
  }
  Fail(HttpError::Connect, "could not connect to " + url.host + " port " + std::to_string(url.port) + ": " + last);
}

// An idle kept-alive connection the peer has closed (or written to out of turn) is not used again.
bool StillUsable(int fd) {
  pollfd p{fd, POLLIN, 0};
  return ::poll(&p, 1, 0) == 0;
}

std::string RequestText(const PlainUrl& url, const HttpRequest& request) {
  std::string text = "POST " + url.target + " HTTP/1.1\r\nHost: " + url.host;
  if (url.port != 80) text += ":" + std::to_string(url.port);
  text += "\r\n";
  if (!request.userAgent.empty()) text += "User-Agent: " + request.userAgent + "\r\n";
  const bool ownAccept = std::any_of(request.headers.begin(), request.headers.end(),
                                     [](const std::string& h) { return AsciiLower(h).rfind("accept:", 0) == 0; });
  if (!ownAccept) text += "Accept: */*\r\n";
  if (!request.acceptEncoding.empty()) text += "Accept-Encoding: " + request.acceptEncoding + "\r\n";
  if (!request.contentType.empty()) text += "Content-Type: " + request.contentType + "\r\n";
  for (const auto& h : request.headers) {
    auto colon = h.find(':');
    if (colon == std::string::npos || Trim(std::string_view(h).substr(colon + 1)).empty()) continue;  // "Name:" sends none
    if (h.find_first_of("\r\n") != std::string::npos) continue;
    text += h + "\r\n";
  }
  text += "Content-Length: " + std::to_string(request.body.size()) + "\r\n\r\n";
  return text;
}

}  // namespace

std::string AsciiLower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

std::optional<PlainUrl> ParsePlainUrl(std::string_view url, std::string* why) {
  if (url.size() < 7 || AsciiLower(url.substr(0, 7)) != "http://") return std::nullopt;
  auto refuse = [why](const char* reason) -> std::optional<PlainUrl> {
    if (why) *why = reason;
    return std::nullopt;
  };
  if (std::any_of(url.begin(), url.end(), [](char c) { return static_cast<unsigned char>(c) <= 0x20 || c == 0x7f; }))
    return refuse("not a valid URL");
  std::string_view rest = url.substr(7);
  const auto authorityEnd = rest.find_first_of("/?#");
  std::string_view authority = rest.substr(0, authorityEnd);
  std::string_view tail = authorityEnd == std::string_view::npos ? std::string_view() : rest.substr(authorityEnd);
  tail = tail.substr(0, tail.find('#'));
  if (authority.find('@') != std::string_view::npos) return refuse("a URL with credentials is not sent");

  PlainUrl out;
  std::string_view host;
  std::string_view after;
  if (!authority.empty() && authority.front() == '[') {
    const auto close = authority.find(']');
    if (close == std::string_view::npos) return refuse("not a valid URL");
    host = authority.substr(0, close + 1);
    after = authority.substr(close + 1);
    in6_addr v6{};
    if (inet_pton(AF_INET6, std::string(host.substr(1, host.size() - 2)).c_str(), &v6) != 1)
      return refuse("not a valid URL");
  } else {
    const auto colon = authority.find(':');
    host = authority.substr(0, colon);
    after = colon == std::string_view::npos ? std::string_view() : authority.substr(colon);
    if (!std::all_of(host.begin(), host.end(), IsHostChar)) return refuse("not a valid URL");
  }
  if (host.empty()) return refuse("not a valid URL");
  if (!after.empty()) {
    if (after.front() != ':') return refuse("not a valid URL");
    const auto digits = after.substr(1);
    if (!digits.empty()) {
      if (digits.size() > 5 || !std::all_of(digits.begin(), digits.end(), IsDigit)) return refuse("not a valid URL");
      out.port = std::stoi(std::string(digits));
      if (out.port < 1 || out.port > 65535) return refuse("not a valid URL");
    }
  }
  out.host = AsciiLower(host);
  out.target = tail.empty() || tail.front() != '/' ? "/" + std::string(tail) : std::string(tail);
  return out;
}

PlainHttpConnection::~PlainHttpConnection() {
  Close();
}

void PlainHttpConnection::Close() {
  if (_fd >= 0) ::close(_fd);
  _fd = -1;
  _peer.clear();
}

HttpResponse PlainHttpConnection::Post(const PlainUrl& url, const HttpRequest& request) {
  HttpResponse response;
  const auto start = Clock::now();
  const auto deadline = start + request.timeout;
  const auto connectDeadline = start + std::min(request.timeout, request.connectTimeout);
  const std::string peer = url.host + ":" + std::to_string(url.port);
  std::string text = RequestText(url, request);
  text += request.body;
  try {
    for (int attempt = 0;; ++attempt) {
      const bool reused = _fd >= 0 && _peer == peer && StillUsable(_fd);
      if (!reused) {
        Close();
        _fd = Connect(url, request, connectDeadline);
        _peer = peer;
      }
      Exchange io(_fd, request, deadline);
      Reader reader(io, request.maxResponseBytes);
      Head head;
      // A kept-alive connection the peer dropped in the meantime: once more on a new one.
      if (!io.SendAll(text) || !ReadHead(reader, head)) {
        Close();
        if (reused && attempt == 0) continue;
        Fail(HttpError::Transfer, "the connection closed before the answer");
      }
      while (head.status >= 100 && head.status < 200) {  // interim answers
        if (!ReadHead(reader, head)) Fail(HttpError::Transfer, "the connection closed before the answer");
      }
      response.status = head.status;
      std::string body;
      const bool empty = head.status == 204 || head.status == 304;
      if (empty) {
      } else if (head.chunked) {
        ReadChunked(reader, body);
      } else if (head.contentLength) {
        if (*head.contentLength > request.maxResponseBytes) Fail(HttpError::TooLarge, "");
        reader.Take(*head.contentLength, body);
      } else {
        head.close = true;
        reader.TakeToEnd(body);
      }
      if (head.close) Close();
      if (!head.encoding.empty() && head.encoding != "identity") {
        if (head.encoding != "gzip" && head.encoding != "x-gzip" && head.encoding != "deflate")
          Fail(HttpError::Transfer, "an unsupported content encoding in the answer: " + head.encoding);
        body = Inflate(body, head.encoding, request.maxResponseBytes);
      }
      response.body = std::move(body);
      break;
    }
  } catch (const Failure& f) {
    Close();
    response.error = f.error;
    response.message = f.error == HttpError::TooLarge
                           ? "the answer is larger than " + std::to_string(request.maxResponseBytes) + " bytes"
                           : f.message;
    response.body.clear();
    return response;
  }
  if (auto problem = StatusProblem(response.status); !problem.empty()) {
    response.error = HttpError::Status;
    response.message = std::move(problem);
    response.body.clear();
  }
  return response;
}

std::string StatusProblem(long status) {
  if (status >= 200 && status <= 299) return "";
  const bool redirect = status >= 300 && status <= 399;
  return "HTTP status " + std::to_string(status) + (redirect ? " (redirects are not followed)" : "");
}

}  // namespace engine::net
