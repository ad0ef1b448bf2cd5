/*
 * Posts over plain HTTP to loopback addresses, with Thrift's HTTP transport doing the parsing and
 * this code setting the limits. A request passes from the connection to a channel, which writes
 * the head and body, then through a guard that does all the waiting, and on to a non-blocking
 * socket; the answer comes back the same way. Deadline, cancel and byte budget travel in one
 * record that the guard must be given before each attempt. Limits that are broken are thrown as a
 * private failure type, while a dropped connection arrives as the library's exception and may lead
 * to one retry. Post turns both into an error response.
 */
#include "platform/net/PlainHttp.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <thrift/TOutput.h>
#include <thrift/transport/THttpClient.h>
#include <thrift/transport/TSocket.h>
#include <thrift/transport/TTransportException.h>
#include <thrift/transport/TVirtualTransport.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/engine/Log.h"

namespace engine::net {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;
namespace tt = apache::thrift::transport;

// What one answer may read besides its content: the status lines and header fields, chunk lines and trailers.
constexpr size_t kHeadAllowance = 64 * 1024;
// Counted afresh for each head, interim answers included.
constexpr int kMaxHeaderLines = 100;
// Counted over the whole exchange, so an endless row of interim answers comes to an end.
constexpr int kMaxInterimAnswers = 8;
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

// The cast matters: std::isalnum is undefined for negative values, which a plain char can have.
bool IsHostChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_';
}

// Ends an exchange: thrown inside it (through the library's reads as well), caught where the answer is made.
struct Failure {
  // Not derived from std::exception, so handlers for the library's exceptions let it pass and Post
  // can tell the two apart.
  HttpError error;
  std::string message;
};

[[noreturn]] void Fail(HttpError error, std::string message) {
  throw Failure{error, std::move(message)};
}

// The limits of one exchange.
struct Exchange {
  // Borrowed from the caller of Post, like the record itself, which lives on Post's stack for one
  // exchange.
  const HttpRequest* request = nullptr;
  Clock::time_point deadline;
  // Lowered by each read; at zero the next read fails as too large.
  size_t budget = 0;    // bytes the answer may still take
  size_t received = 0;  // bytes read so far
};

// Waits until `fd` is ready for `events`, within the exchange's deadline and its caller's cancel.
void Await(int fd, short events, const Exchange& x, Clock::time_point deadline) {
  for (;;) {
    // Asked before the clock, so a request both cancelled and late counts as cancelled.
    if (x.request->cancelled && x.request->cancelled()) Fail(HttpError::Cancelled, "cancelled");
    const auto now = Clock::now();
    if (now >= deadline) Fail(HttpError::TimedOut, "timed out");
    // The conversion rounds down, so with 0.4 ms left it gives 0; the added millisecond keeps poll
    // from returning at once over and over until the deadline.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now) + 1ms;
    pollfd p{fd, events, 0};
    const int n = ::poll(&p, 1, static_cast<int>(std::min<std::chrono::milliseconds>(left, kSlice).count()));
    // Errors and hang-ups count as ready too; the read, write or status query that follows finds
    // out which it was.
    if (n > 0) return;
    // A signal only interrupts the wait, so the loop goes round again; other errors end the
    // exchange.
    if (n < 0 && errno != EINTR) Fail(HttpError::Transfer, std::string("poll failed: ") + std::strerror(errno));
  }
}

// Between Thrift's HTTP transport and its socket. The socket never blocks: every wait happens here,
// against the exchange's deadline and cancel, and no read goes past the exchange's cap.
class ExchangeGuard final : public tt::TVirtualTransport<ExchangeGuard> {
 public:
  explicit ExchangeGuard(std::shared_ptr<tt::TSocket> socket) : _socket(std::move(socket)) {}

  bool isOpen() const override { return _socket->isOpen(); }
  // The socket is handed over already connected, so there is nothing to open.
  void open() override {}
  void close() override { _socket->close(); }
  void flush() override {}

  // Must come before the first read or write of each attempt, since the guard keeps only a pointer
  // to the record.
  void Begin(Exchange& exchange) { _exchange = &exchange; }

  // 0 when the peer closed or reset the connection.
  uint32_t read(uint8_t* buf, uint32_t len) {
    auto& x = *_exchange;
    // The text is left empty because Post words the message for this error itself.
    if (x.budget == 0) Fail(HttpError::TooLarge, "");
    // A read asking for 16384 bytes with 100 left in the budget becomes one for 100.
    len = static_cast<uint32_t>(std::min<size_t>(len, x.budget));
    for (;;) {
      Await(_socket->getSocketFD(), POLLIN, x, x.deadline);
      try {
        const uint32_t n = _socket->read(buf, len);
        x.received += n;
        x.budget -= n;
        return n;
      } catch (const tt::TTransportException& e) {
        // This is how the library reports an empty non-blocking socket. Its other exceptions go up
        // to Post, which decides about a retry.
        if (e.getType() != tt::TTransportException::TIMED_OUT) throw;  // nothing there after all: wait again
      }
    }
  }

  void write(const uint8_t* buf, uint32_t len) {
    while (len > 0) {
      Await(_socket->getSocketFD(), POLLOUT, *_exchange, _exchange->deadline);
      // May take less than was offered when the socket's buffer is full; the rest goes out after
      // another wait.
      const uint32_t n = _socket->write_partial(buf, len);
      buf += n;
      len -= n;
    }
  }

 private:
  std::shared_ptr<tt::TSocket> _socket;
  Exchange* _exchange = nullptr;
};

std::string RequestHead(const PlainUrl& url, const HttpRequest& request, size_t bodySize) {
  std::string text = "POST " + url.target + " HTTP/1.1\r\nHost: " + url.host;
  // The port is left out when it is the usual one for http, so a host on 8080 is sent as
  // "host:8080" and one on 80 as "host".
  if (url.port != 80) text += ":" + std::to_string(url.port);
  text += "\r\n";
  if (!request.userAgent.empty()) text += "User-Agent: " + request.userAgent + "\r\n";
  // The general Accept line is added only when the caller has not brought one, in any letter case.
  const bool ownAccept = std::any_of(request.headers.begin(), request.headers.end(),
                                     [](const std::string& h) { return AsciiLower(h).rfind("accept:", 0) == 0; });
  if (!ownAccept) text += "Accept: */*\r\n";
  if (!request.acceptEncoding.empty()) text += "Accept-Encoding: " + request.acceptEncoding + "\r\n";
  if (!request.contentType.empty()) text += "Content-Type: " + request.contentType + "\r\n";
  for (const auto& h : request.headers) {
    auto colon = h.find(':');
    if (colon == std::string::npos || Trim(std::string_view(h).substr(colon + 1)).empty())
      continue;  // "Name:" sends none
    // A line break inside a field would end it early and begin another one in the head.
    if (h.find_first_of("\r\n") != std::string::npos) continue;
    text += h + "\r\n";
  }
  // Sent for an empty body as well, as 0. The second line break makes the blank line that ends the
  // head.
  text += "Content-Length: " + std::to_string(bodySize) + "\r\n\r\n";
  return text;
}

// Undoes "gzip" or "deflate" (with or without its zlib wrapper); at most `cap` bytes come out.
std::string Inflate(const std::string& data, const std::string& encoding, size_t cap) {
  // Decodes the whole input with one window setting and returns true only if the end of the stream
  // was reached. Starting it again from the beginning is possible because `data` is left
  // untouched.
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
      // Tested before appending, so `out` stays within the cap however strongly the data was
      // compressed.
      if (out.size() + n > cap) {
        // The stream has no destructor, so its memory is released by hand before the exception
        // leaves.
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
    // zlib takes 15 as the largest window; adding 16 asks for a gzip wrapper, and a negative
    // value, as used further down, for raw data without any.
    if (!run(15 + 16, out)) Fail(HttpError::Transfer, "the answer's gzip data is damaged");
  } else if (!run(15, out)) {
    // The first attempt may have produced some bytes before it failed.
    out.clear();
    if (!run(-15, out)) Fail(HttpError::Transfer, "the answer's deflate data is damaged");
  }
  return out;
}

// Thrift's HTTP client transport with the request head of the caller and the checks of the answer's
// head that the library leaves out.
class Channel final : public tt::THttpClient {
 public:
  // The base class gets the guard as its transport, so all its reads and writes are subject to the
  // limits of the exchange.
  Channel(std::shared_ptr<ExchangeGuard> guard, const PlainUrl& url)
      : THttpClient(guard, url.host, url.target), _url(url) {}

  // Puts the body into the library's write buffer and then flushes, which is where the head is
  // added. The status is cleared first, so a failed exchange on a kept connection does not report
  // that of the one before.
  void Send(const HttpRequest& request) {
    _request = &request;
    _status = 0;
    _interim = 0;
    THttpTransport::write(reinterpret_cast<const uint8_t*>(request.body.data()),
                          static_cast<uint32_t>(request.body.size()));
    flush();
  }

  // Takes the place of the library's flush, which would write a head of its own.
  void flush() override {
    uint8_t* body = nullptr;
    uint32_t size = 0;
    writeBuffer_.getBuffer(&body, &size);
    // One write: head and body leave in one segment, as the peer most likely reads them.
    std::string text = RequestHead(_url, *_request, size);
    text.append(reinterpret_cast<const char*>(body), size);
    transport_->write(reinterpret_cast<const uint8_t*>(text.data()), static_cast<uint32_t>(text.size()));
    transport_->flush();
    writeBuffer_.resetBuffer();
    // Makes the next read begin with a status line.
    readHeaders_ = true;
    // Thrift counts bytes against a limit per message, so the count starts again with each
    // exchange.
    resetConsumedMessageSize();
  }

  // The answer's content, decompressed; at most `cap` bytes.
  std::string ReadContent(size_t cap) {
    // Set before the first read, because reading also parses the head, and parseHeader compares
    // the announced length with it.
    _cap = cap;
    std::string content;
    uint8_t buffer[16384];
    for (;;) {
      const uint32_t n = THttpTransport::read(buffer, sizeof buffer);
      if (n == 0) break;
      if (content.size() + n > cap) Fail(HttpError::TooLarge, "");
      content.append(reinterpret_cast<const char*>(buffer), n);
      // Chunked content ends with a read of 0. Content with a length ends when the read buffer
      // runs empty; asking once more would wait for another answer.
      if (!chunked_ && readBuffer_.available_read() == 0) break;
    }
    // A cut answer without a length cannot be told from a whole one.
    if (!_lengthSeen && !chunked_ && _status != 204 && _status != 304)
      Fail(HttpError::Transfer, "the answer carries neither a length nor chunks");
    // Needed after chunked content, so that the next exchange on this connection begins with a
    // head again.
    readHeaders_ = true;
    // The library appends the next answer where this one ended: start at the front again.
    if (httpPos_ == httpBufLen_) {
      // Done only when every buffered byte has been used. Leftover bytes stay, and Reusable() then
      // refuses the connection.
      httpPos_ = 0;
      httpBufLen_ = 0;
      httpBuf_[0] = '\0';
    }
    if (!_encoding.empty() && _encoding != "identity") {
      // The value was put in lower case when the header was parsed, so "GZIP" is accepted too.
      if (_encoding != "gzip" && _encoding != "x-gzip" && _encoding != "deflate")
        Fail(HttpError::Transfer, "an unsupported content encoding in the answer: " + _encoding);
      // The cap applies twice: to the bytes as they came and again to what they unpack to.
      content = Inflate(content, _encoding, cap);
    }
    return content;
  }

  // Available as soon as the status line is read, even if the answer fails later.
  long Status() const { return _status; }
  // Nothing is left of the answer and the peer keeps the connection.
  bool Reusable() const { return !_close && readBuffer_.available_read() == 0 && httpPos_ == httpBufLen_; }

 protected:
  // Called by the library for the first line of each head. Returning false tells it that this head
  // is interim and another follows; true makes it the final one.
  bool parseStatusLine(char* status) override {
    int major = 0, minor = 0, code = 0;
    if (std::sscanf(status, "HTTP/%d.%d %3d", &major, &minor, &code) != 3 || major != 1 || code < 100 || code > 999)
      Fail(HttpError::Transfer, "the answer is not HTTP");
    // Each answer, interim ones included, starts afresh.
    contentLength_ = 0;
    chunked_ = false;
    _lengthSeen = false;
    _encoding.clear();
    _headerLines = 0;
    // HTTP/1.0 closes after an answer unless told otherwise, and 1.1 keeps the connection; a
    // Connection header may still change this.
    _close = minor == 0;
    _status = code;
    if (code < 200) {
      // Code 101 would switch to another protocol, so it ends the exchange at once. Of the others
      // eight are skipped and the ninth fails.
      if (code == 101 || ++_interim > kMaxInterimAnswers) Fail(HttpError::Transfer, "too many interim answers");
      return false;
    }
    // Thrown before the headers and content are read. What remains on the connection is not
    // drained, because Post drops the connection after a failure.
    if (auto problem = StatusProblem(code); !problem.empty()) Fail(HttpError::Status, std::move(problem));
    return true;
  }

  void parseHeader(char* header) override {
    // The hundredth line still passes, the next one does not.
    if (++_headerLines > kMaxHeaderLines) Fail(HttpError::Transfer, "the answer has too many header lines");
    const std::string_view line(header);
    const auto colon = line.find(':');
    if (colon == std::string_view::npos) Fail(HttpError::Transfer, "a malformed header line in the answer");
    // Name and value are both put in lower case, so the comparisons below do not depend on how the
    // server writes them.
    const std::string name = AsciiLower(Trim(line.substr(0, colon)));
    const std::string value = AsciiLower(Trim(line.substr(colon + 1)));
    if (name == "content-length") {
      // Eighteen digits fit into 64 bits, so the conversion below cannot overflow. Signs, spaces
      // inside and lists of numbers are refused as well.
      if (value.empty() || value.size() > 18 || !std::all_of(value.begin(), value.end(), IsDigit))
        Fail(HttpError::Transfer, "a malformed content length in the answer");
      const size_t n = std::stoull(value);
      // The same length given twice is harmless; two different ones leave it unclear where the
      // answer ends.
      if (_lengthSeen && n != contentLength_) Fail(HttpError::Transfer, "two content lengths in the answer");
      if (chunked_) Fail(HttpError::Transfer, "both a content length and chunks in the answer");
      // An answer that announces too much is refused before any of its content is read.
      if (n > _cap) Fail(HttpError::TooLarge, "");
      contentLength_ = static_cast<uint32_t>(n);
      _lengthSeen = true;
    } else if (name == "transfer-encoding") {
      // Only this exact value passes; a list such as "gzip, chunked" is refused.
      if (value != "chunked") Fail(HttpError::Transfer, "an unsupported transfer encoding in the answer");
      // Together with the check under content-length this catches the conflict in whichever order
      // the two headers come.
      if (_lengthSeen) Fail(HttpError::Transfer, "both a content length and chunks in the answer");
      chunked_ = true;
    } else if (name == "content-encoding") {
      _encoding = value;
    } else if (name == "connection") {
      if (value.find("close") != std::string::npos) _close = true;
      if (value.find("keep-alive") != std::string::npos) _close = false;
    }
  }

 private:
  PlainUrl _url;
  // Points to the request given to Send, which must live until the answer has been read.
  const HttpRequest* _request = nullptr;
  size_t _cap = 0;
  long _status = 0;
  bool _lengthSeen = false;
  bool _close = false;
  std::string _encoding;
  int _headerLines = 0;
  int _interim = 0;
};

// The addresses `host` (a loopback name or literal) stands for; no name is ever looked up.
std::vector<sockaddr_storage> Addresses(const std::string& host, int port) {
  std::vector<sockaddr_storage> out;
  auto v4 = [&](const char* text) {
    sockaddr_storage s{};
    auto* a = reinterpret_cast<sockaddr_in*>(&s);
    a->sin_family = AF_INET;
    a->sin_port = htons(static_cast<uint16_t>(port));
    // Text that is not an address adds nothing, so for another name the list stays empty and
    // Connect fails with "no address".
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
    // IPv4 is tried first; the IPv6 address is used when connecting to the first one fails.
    v4("127.0.0.1");
    v6("::1");
  } else if (host.size() > 2 && host.front() == '[') {
    v6(host.substr(1, host.size() - 2).c_str());
  } else {
    v4(host.c_str());
  }
  return out;
}

// A connected socket that never blocks.
int Connect(const PlainUrl& url, const Exchange& x, Clock::time_point deadline) {
  // Tries the addresses in turn and returns the first socket that connects, which then belongs to
  // the caller. If all fail, the reason given is that of the last one. The deadline is shared by
  // all of them, and reaching it ends the attempts.
  std::string last = "no address";
  for (const auto& address : Addresses(url.host, url.port)) {
    int fd = ::socket(address.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) Fail(HttpError::Connect, std::string("no socket: ") + std::strerror(errno));
    const socklen_t size = address.ss_family == AF_INET ? sizeof(sockaddr_in) : sizeof(sockaddr_in6);
    const int rc = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), size);
    // Saved at once, before another call can overwrite errno.
    int error = rc == 0 ? 0 : errno;
    if (error == EINPROGRESS) {
      try {
        // Nothing owns the descriptor yet, so it is closed here when a cancel or the deadline cuts
        // the wait short.
        Await(fd, POLLOUT, x, deadline);
      } catch (...) {
        ::close(fd);
        throw;
      }
      // A writable socket says only that the attempt is over; SO_ERROR tells whether it succeeded,
      // with 0 for a connection.
      socklen_t len = sizeof error;
      ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len);
    }
    if (error == 0) {
      // Turns off the gathering of small packets, which could hold back a short request.
      int one = 1;
      ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
      return fd;
    }
    ::close(fd);
    last = std::strerror(error);
  }
  Fail(HttpError::Connect, "could not connect to " + url.host + " port " + std::to_string(url.port) + ": " + last);
}

// The library's own diagnostics (a peer that went away) go to the engine log, not to the console.
void RouteThriftOutput() {
  // The output hook is global to the process, so it is set once, however many connections are
  // made.
  static std::once_flag once;
  std::call_once(once, [] {
    apache::thrift::GlobalOutput.setOutputFunction(
        [](const char* text) { engine::Log::Info(std::string("[Thrift] ") + text); });
  });
}

}  // namespace

std::string AsciiLower(std::string_view text) {
  std::string out(text);
  // Taking the character as unsigned matters, because std::tolower is undefined for negative
  // values.
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

std::optional<PlainUrl> ParsePlainUrl(std::string_view url, std::string* why) {
  // Leaves `why` untouched for other schemes. CheckUrl relies on that to tell "not plain http"
  // from "plain http, but malformed".
  if (url.size() < 7 || AsciiLower(url.substr(0, 7)) != "http://") return std::nullopt;
  auto refuse = [why](const char* reason) -> std::optional<PlainUrl> {
    if (why) *why = reason;
    return std::nullopt;
  };
  // Spaces and control characters are refused because the target is copied as it stands into the
  // request line, where they would break it up.
  if (std::any_of(url.begin(), url.end(), [](char c) { return static_cast<unsigned char>(c) <= 0x20 || c == 0x7f; }))
    return refuse("not a valid URL");
  std::string_view rest = url.substr(7);
  const auto authorityEnd = rest.find_first_of("/?#");
  std::string_view authority = rest.substr(0, authorityEnd);
  std::string_view tail = authorityEnd == std::string_view::npos ? std::string_view() : rest.substr(authorityEnd);
  // A fragment is not sent to a server: "/a?b#c" becomes "/a?b".
  tail = tail.substr(0, tail.find('#'));
  if (authority.find('@') != std::string_view::npos) return refuse("a URL with credentials is not sent");

  PlainUrl out;
  std::string_view host;
  std::string_view after;
  // Handled separately because the colons inside an IPv6 address do not introduce a port.
  if (!authority.empty() && authority.front() == '[') {
    const auto close = authority.find(']');
    if (close == std::string_view::npos) return refuse("not a valid URL");
    // The brackets stay part of the host: the Host header needs them, and Addresses recognises an
    // IPv6 literal by them.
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
    // A colon with nothing behind it is accepted and leaves the default port in place.
    if (!digits.empty()) {
      // Five digits at most keep std::stoi within range; 99999 gets through here and is refused by
      // the range check below.
      if (digits.size() > 5 || !std::all_of(digits.begin(), digits.end(), IsDigit)) return refuse("not a valid URL");
      out.port = std::stoi(std::string(digits));
      if (out.port < 1 || out.port > 65535) return refuse("not a valid URL");
    }
  }
  out.host = AsciiLower(host);
  // The request line needs a path, so an empty tail becomes "/" and "?q=1" becomes "/?q=1".
  out.target = tail.empty() || tail.front() != '/' ? "/" + std::string(tail) : std::string(tail);
  return out;
}

// An empty result means success. Both the libcurl way and this one use it, so their messages for a
// status are the same.
std::string StatusProblem(long status) {
  if (status >= 200 && status <= 299) return "";
  const bool redirect = status >= 300 && status <= 399;
  return "HTTP status " + std::to_string(status) + (redirect ? " (redirects are not followed)" : "");
}

// One open connection with its layers, built in member order since each layer takes the one before
// it.
struct PlainHttpConnection::Link {
  std::string peer;  // "host:port"
  std::shared_ptr<tt::TSocket> socket;
  std::shared_ptr<ExchangeGuard> guard;
  std::shared_ptr<Channel> channel;

  // Takes over the descriptor: the destructor closes it through the socket.
  Link(std::string to, int fd, const PlainUrl& url)
      : peer(std::move(to)),
        socket(std::make_shared<tt::TSocket>(fd)),
        guard(std::make_shared<ExchangeGuard>(socket)),
        channel(std::make_shared<Channel>(guard, url)) {}
  ~Link() { socket->close(); }

  // An idle kept-alive connection the peer has closed (or written to out of turn) is not used again.
  bool StillUsable() const {
    // A zero timeout only looks. On an idle connection readiness of any kind means a close or
    // bytes nobody asked for, so just a result of 0, nothing at all, lets it be used again.
    pollfd p{socket->getSocketFD(), POLLIN, 0};
    return ::poll(&p, 1, 0) == 0;
  }
};

PlainHttpConnection::PlainHttpConnection() {
  RouteThriftOutput();
}

PlainHttpConnection::~PlainHttpConnection() = default;

HttpResponse PlainHttpConnection::Post(const PlainUrl& url, const HttpRequest& request) {
  HttpResponse response;
  const auto start = Clock::now();
  Exchange x;
  x.request = &request;
  // Fixed once before the loop, so a second attempt gets only the time that is left.
  x.deadline = start + request.timeout;
  // Connecting may not outlast the whole exchange: with a timeout of 5 s and a connect timeout of
  // 30 s the limit is 5 s.
  const auto connectDeadline = start + std::min(request.timeout, request.connectTimeout);
  const std::string peer = url.host + ":" + std::to_string(url.port);
  try {
    for (int attempt = 0;; ++attempt) {
      const bool reused = _link && _link->peer == peer && _link->StillUsable();
      if (!reused) {
        // The old link is closed before connecting. If Connect throws, no link is left whose old
        // status could end up in the response.
        _link.reset();
        _link = std::make_unique<Link>(peer, Connect(url, x, connectDeadline), url);
      }
      x.received = 0;
      // Set again for each attempt. The allowance covers the head, while the content has its own
      // check against the cap in ReadContent.
      x.budget = request.maxResponseBytes + kHeadAllowance;
      _link->guard->Begin(x);
      try {
        _link->channel->Send(request);
        response.body = _link->channel->ReadContent(request.maxResponseBytes);
        response.status = _link->channel->Status();
        if (!_link->channel->Reusable()) _link.reset();
        break;
      } catch (const tt::TTransportException& e) {
        // The peer closed or reset the connection, or refused what was sent.
        const bool nothingBack = x.received == 0;
        _link.reset();
        // A kept-alive connection the peer dropped in the meantime: once more on a new one.
        if (reused && attempt == 0 && nothingBack) continue;
        Fail(HttpError::Transfer, nothingBack ? "the connection closed before the answer"
                                              : "the connection closed in the middle of the answer");
      }
    }
  } catch (const Failure& f) {
    // Read before the link is dropped, so that a refused answer, such as a 404, still carries its
    // status next to the error.
    if (_link) response.status = _link->channel->Status();
    _link.reset();
    response.error = f.error;
    response.message = f.error == HttpError::TooLarge
                           ? "the answer is larger than " + std::to_string(request.maxResponseBytes) + " bytes"
                           : f.message;
    response.body.clear();
  } catch (const std::exception& e) {  // the library's own troubles
    // After a failure the position in the answer is unknown, so the connection cannot serve
    // another request.
    _link.reset();
    response.error = HttpError::Transfer;
    response.message = e.what();
    response.body.clear();
  }
  return response;
}

}  // namespace engine::net
