/*
 * Sends one POST at a time and turns every outcome into a response with an error kind, a status
 * and a message. A request first passes the address rules, then takes the lock and goes one of two
 * ways: a plain http URL to the Thrift-based connection, the rest to libcurl, which is loaded at
 * run time through a table of function pointers. Both connections are made on first use and kept
 * for later requests. The libcurl way runs in short steps so that the caller's cancel is noticed,
 * and the answer goes into a size-limited sink. The failure cases are sorted out at the end, in an
 * order that matters.
 */
#include "platform/net/HttpClient.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <cctype>

#include "platform/net/PlainHttp.h"

namespace engine {
namespace {

// libcurl and the libraries under it are loaded on the first https request or check rather than at
// process start: a run that has not spoken to a backend that far away does not pay for linking them.
#define KIVO_CURL_FUNCTIONS(X)                                                                                     \
  X(global_init)                                                                                                   \
  X(global_cleanup)                                                                                                \
  X(url)                                                                                                           \
  X(url_set)                                                                                                       \
  X(url_get)                                                                                                       \
  X(free) X(url_cleanup) X(multi_init) X(easy_init) X(easy_cleanup) X(multi_cleanup) X(easy_reset) X(slist_append) \
      X(easy_setopt) X(multi_add_handle) X(multi_perform) X(multi_poll) X(multi_info_read) X(easy_getinfo)         \
          X(multi_remove_handle) X(slist_free_all) X(easy_strerror)

// One pointer for each name in the list above, with its type taken from libcurl's own header, so a
// call with wrong arguments does not compile. A name added to the list gets both its field here
// and its lookup in the constructor below.
struct CurlApi {
#define KIVO_CURL_POINTER(name) decltype(&curl_##name) name = nullptr;
  KIVO_CURL_FUNCTIONS(KIVO_CURL_POINTER)
#undef KIVO_CURL_POINTER
};

// Loads in three steps: the library, its functions, its global start. The first step that fails
// stores a reason and leaves the object not ready.
class CurlLibrary {
 public:
  CurlLibrary() {
    // RTLD_NOW makes unresolved symbols fail here, where the reason can be reported, instead of at
    // a later call. RTLD_LOCAL keeps libcurl's symbols out of the lookup of other libraries.
    _handle = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    if (!_handle) {
      _error = Reason();
      return;
    }
// For url_set this looks up "curl_url_set" and stores it in _api.url_set. The return leaves the
// constructor itself, so the first function not found ends the loading.
#define KIVO_CURL_RESOLVE(name)                                                        \
  _api.name = reinterpret_cast<decltype(&curl_##name)>(dlsym(_handle, "curl_" #name)); \
  if (!_api.name) {                                                                    \
    _error = Reason();                                                                 \
    return;                                                                            \
  }
    KIVO_CURL_FUNCTIONS(KIVO_CURL_RESOLVE)
#undef KIVO_CURL_RESOLVE
    if (_api.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
      _error = "libcurl could not start";
      return;
    }
    // Set last, so that api() hands out the table only when every pointer is filled and the global
    // start has succeeded.
    _ready = true;
  }
  // The library stays mapped: handles of other statics may outlive this one.
  ~CurlLibrary() {
    // Pairs with a successful global_init; after a failed load the pointer may be null.
    if (_ready) _api.global_cleanup();
  }
  CurlLibrary(const CurlLibrary&) = delete;
  CurlLibrary& operator=(const CurlLibrary&) = delete;

  const CurlApi* api() const {
    return _ready ? &_api : nullptr;
  }
  const std::string& error() const {
    return _error;
  }

 private:
  static std::string Reason() {
    // dlerror() forgets its text once read, so it is called once, straight after the call that
    // failed.
    const char* text = dlerror();
    return std::string("libcurl could not be loaded: ") + (text ? text : "unknown reason");
  }

  void* _handle = nullptr;
  CurlApi _api;
  bool _ready = false;
  std::string _error;
};

// The loaded library, or null with `error` set.
const CurlApi* Curl(std::string* error = nullptr) {
  // The language makes this initialisation happen once even when several threads arrive together.
  // A failed load is remembered too: later calls return the same error without trying again.
  static const CurlLibrary library;
  if (!library.api() && error) *error = library.error();
  return library.api();
}

// Where the body of one transfer goes. The string belongs to the response, so the sink must not
// outlive it.
struct Sink {
  std::string* body;
  size_t cap;
  bool overflow = false;
};

size_t WriteBody(char* data, size_t size, size_t count, void* user) {
  auto* sink = static_cast<Sink*>(user);
  size_t n = size * count;
  // Checked before appending, so the body never passes the cap: with a cap of 10 and 8 bytes held,
  // a piece of 3 is refused and the body stays at 8.
  if (sink->body->size() + n > sink->cap) {
    // libcurl itself will report just a failed write; this flag lets Post name the real cause.
    sink->overflow = true;
    return 0;  // ends the transfer
  }
  sink->body->append(data, n);
  return n;
}

struct UrlParts {
  std::string scheme;
  std::string host;
};

// Lets libcurl split the URL, so that the rules are applied to the same scheme and host its
// transfer will use. `parts` is written only on success.
bool ParseUrl(const CurlApi& curl, std::string_view url, UrlParts& parts) {
  CURLU* u = curl.url();
  if (!u) return false;
  // libcurl wants a terminated string, which a view does not promise.
  std::string text(url);
  bool ok = curl.url_set(u, CURLUPART_URL, text.c_str(), 0) == CURLUE_OK;
  char* scheme = nullptr;
  char* host = nullptr;
  ok = ok && curl.url_get(u, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
       curl.url_get(u, CURLUPART_HOST, &host, 0) == CURLUE_OK;
  if (ok) {
    parts.scheme = net::AsciiLower(scheme);
    parts.host = net::AsciiLower(host);
  }
  // Reached after failures as well; pointers that were not filled are still null, which is fine to
  // free.
  curl.free(scheme);
  curl.free(host);
  curl.url_cleanup(u);
  return ok;
}

// Atomic because requests on any thread read it while another thread may switch it.
std::atomic<bool> g_plainThroughLibcurl{false};

// The credentials part of a URL ("user:password" before the host), empty when it has none.
std::string_view UserInfo(std::string_view url) {
  const auto scheme = url.find("://");
  if (scheme == std::string_view::npos) return {};
  const auto rest = url.substr(scheme + 3);
  // Cut before looking for '@', so that one in a path or query does not count as credentials.
  const auto authority = rest.substr(0, rest.find_first_of("/?#"));
  // The last '@' is the one before the host; an earlier one belongs to the credentials.
  const auto at = authority.rfind('@');
  return at == std::string_view::npos ? std::string_view() : authority.substr(0, at + 1);
}

}  // namespace

const char* HttpErrorName(HttpError error) {
  switch (error) {
    case HttpError::None:
      return "None";
    case HttpError::InvalidUrl:
      return "InvalidUrl";
    case HttpError::InsecureUrl:
      return "InsecureUrl";
    case HttpError::Cancelled:
      return "Cancelled";
    case HttpError::TimedOut:
      return "TimedOut";
    case HttpError::Connect:
      return "Connect";
    case HttpError::Status:
      return "Status";
    case HttpError::TooLarge:
      return "TooLarge";
    case HttpError::Transfer:
      return "Transfer";
  }
  // Reached only for a value outside the enum. Without a default case the compiler can warn when a
  // new error has no name here.
  return "?";
}

// Made on the first request, on the thread that sends it.
struct HttpClient::Impl {
  // Declared before the two handles because their initialisers already call through it. The table
  // belongs to a static and outlives the requests.
  const CurlApi& curl;
  CURLM* multi = nullptr;
  CURL* easy = nullptr;
  explicit Impl(const CurlApi& api) : curl(api), multi(curl.multi_init()), easy(curl.easy_init()) {}
  ~Impl() {
    // The easy handle goes before the multi handle it was used with.
    if (easy) curl.easy_cleanup(easy);
    if (multi) curl.multi_cleanup(multi);
  }
  bool ok() const { return multi && easy; }
};

// Both are defined here because the owned types are only forward declared in the header, and
// destroying them needs their full definitions.
HttpClient::HttpClient() = default;
HttpClient::~HttpClient() = default;

// Decides from the text alone, with no name lookup: a name other than "localhost" is not loopback
// even if it resolves to this machine.
bool HttpClient::IsLoopbackHost(std::string_view host) {
  std::string h = net::AsciiLower(host);
  // URLs write IPv6 addresses in brackets, which inet_pton does not take.
  if (h.size() >= 2 && h.front() == '[' && h.back() == ']') h = h.substr(1, h.size() - 2);
  if (h == "localhost") return true;
  in_addr v4{};
  if (inet_pton(AF_INET, h.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
  in6_addr v6{};
  if (inet_pton(AF_INET6, h.c_str(), &v6) == 1) return IN6_IS_ADDR_LOOPBACK(&v6);
  return false;
}

void HttpClient::PreloadFor(std::string_view url) {
  if (!UserInfo(url).empty()) return;  // refused anyway
  const bool https = net::AsciiLower(url.substr(0, std::min<size_t>(url.size(), 8))) == "https://";
  // The result is dropped because a failed load is remembered, and CheckUrl reports it when a
  // request is made.
  if (https || (g_plainThroughLibcurl && net::ParsePlainUrl(url, nullptr))) Curl();
}

std::string HttpClient::MaskedUrl(std::string_view url) {
  const auto info = UserInfo(url);
  if (info.empty()) return std::string(url);
  const auto at = static_cast<size_t>(info.data() - url.data());
  return std::string(url.substr(0, at)) + "***@" + std::string(url.substr(at + info.size()));
}

void HttpClient::SpeakPlainHttpThroughLibcurl(bool on) {
  g_plainThroughLibcurl = on;
}

HttpError HttpClient::CheckUrl(std::string_view url, std::string* why) {
  UrlParts parts;
  auto refuse = [why](HttpError e, std::string reason) {
    if (why) *why = std::move(reason);
    return e;
  };
  // Before anything else reads it: the credentials would travel with every request, and in the clear on
  // plain http.
  if (!UserInfo(url).empty()) return refuse(HttpError::InvalidUrl, "a URL with credentials is not sent");
  std::string problem;
  if (auto plain = net::ParsePlainUrl(url, &problem)) {
    if (!IsLoopbackHost(plain->host)) return refuse(HttpError::InsecureUrl, "plain http is only allowed to loopback");
    return HttpError::None;
  }
  if (!problem.empty()) return refuse(HttpError::InvalidUrl, problem);
  std::string missing;
  const CurlApi* curl = Curl(&missing);
  if (!curl) return refuse(HttpError::InvalidUrl, missing);
  if (!ParseUrl(*curl, url, parts)) return refuse(HttpError::InvalidUrl, "not a valid URL");
  if (parts.scheme == "https") return HttpError::None;
  if (parts.scheme != "http") return refuse(HttpError::InvalidUrl, "only http and https are spoken");
  if (!IsLoopbackHost(parts.host)) return refuse(HttpError::InsecureUrl, "plain http is only allowed to loopback");
  return HttpError::None;
}

HttpResponse HttpClient::Post(const HttpRequest& request) {
  HttpResponse response;
  // Done before taking the lock, so a refused address returns at once even while another request
  // is running.
  if (auto e = CheckUrl(request.url, &response.message); e != HttpError::None) {
    response.error = e;
    return response;
  }
  if (request.cancelled && request.cancelled()) {
    response.error = HttpError::Cancelled;
    response.message = "cancelled before sending";
    return response;
  }

  std::lock_guard lock(_mutex);
  if (auto plain = net::ParsePlainUrl(request.url, nullptr); plain && !g_plainThroughLibcurl) {
    // Kept for later requests, so that the connection inside it can be used again.
    if (!_plain) _plain = std::make_unique<net::PlainHttpConnection>();
    return _plain->Post(*plain, request);
  }
  if (!Curl(&response.message)) {
    response.error = HttpError::Connect;
    return response;
  }
  if (!_impl) _impl = std::make_unique<Impl>(*Curl());
  if (!_impl->ok()) {
    // Dropped so that the next request tries again with new handles instead of finding the
    // half-made ones.
    _impl.reset();
    response.error = HttpError::Connect;
    response.message = "libcurl could not start";
    return response;
  }
  const CurlApi& curl = _impl->curl;
  CURL* easy = _impl->easy;
  // The previous request left pointers to its own local variables in the handle; the reset removes
  // them along with the other options. Open connections survive it.
  curl.easy_reset(easy);
  char errorText[CURL_ERROR_SIZE] = {0};
  Sink sink{&response.body, request.maxResponseBytes};

  curl_slist* headers = nullptr;
  if (!request.contentType.empty())
    headers = curl.slist_append(headers, ("Content-Type: " + request.contentType).c_str());
  for (const auto& h : request.headers) headers = curl.slist_append(headers, h.c_str());
  // Nothing after the colon tells libcurl to leave its own header of that name out.
  headers = curl.slist_append(headers, "Expect:");  // no 100-continue round trip

  curl.easy_setopt(easy, CURLOPT_URL, request.url.c_str());
  curl.easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl.easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
  curl.easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl.easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  // Loopback is reached directly even when the environment names a proxy.
  curl.easy_setopt(easy, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
  // Keeps libcurl from using signals for its timeouts, which would not suit a program with several
  // threads.
  curl.easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl.easy_setopt(easy, CURLOPT_POST, 1L);
  // libcurl does not copy the body, so the request has to stay unchanged until the transfer ends.
  // The explicit size below allows zero bytes in it.
  curl.easy_setopt(easy, CURLOPT_POSTFIELDS, request.body.data());
  curl.easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
  curl.easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
  if (!request.userAgent.empty()) curl.easy_setopt(easy, CURLOPT_USERAGENT, request.userAgent.c_str());
  if (!request.acceptEncoding.empty()) curl.easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, request.acceptEncoding.c_str());
  curl.easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeout.count()));
  curl.easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.connectTimeout.count()));
  curl.easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WriteBody);
  curl.easy_setopt(easy, CURLOPT_WRITEDATA, &sink);
  curl.easy_setopt(easy, CURLOPT_ERRORBUFFER, errorText);

  CURLM* multi = _impl->multi;
  curl.multi_add_handle(multi, easy);
  bool cancelled = false;
  // Each round does the work that is possible without waiting. No running transfer means it has
  // ended, well or badly; which of the two is read from the message queue afterwards.
  for (;;) {
    int running = 0;
    if (curl.multi_perform(multi, &running) != CURLM_OK || running == 0) break;
    if (request.cancelled && request.cancelled()) {
      cancelled = true;
      break;
    }
    curl.multi_poll(multi, nullptr, 0, 20, nullptr);  // short, so a cancel ends a stalled request quickly
  }
  // Stays CURLE_OK when no message comes. If no status was received either, that is 0, which
  // StatusProblem refuses, so this does not pass for a success.
  CURLcode code = CURLE_OK;
  int left = 0;
  while (CURLMsg* msg = curl.multi_info_read(multi, &left))
    if (msg->msg == CURLMSG_DONE && msg->easy_handle == easy) code = msg->data.result;
  curl.easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &response.status);
  // The handle is detached before the header list it refers to is freed.
  curl.multi_remove_handle(multi, easy);
  curl.slist_free_all(headers);

  // A failure never hands out part of a body; the status is kept, since it may help to explain the
  // error.
  auto fail = [&](HttpError e, std::string message) {
    response.error = e;
    response.message = std::move(message);
    response.body.clear();
  };
  // The order decides the name of the error. A cancel comes first because the transfer was left
  // unfinished, and the overflow comes before the codes because libcurl reports it as a write
  // error, which would end up as Transfer. The status is judged last, once the transfer itself
  // went well.
  if (cancelled) {
    fail(HttpError::Cancelled, "cancelled");
  } else if (sink.overflow) {
    fail(HttpError::TooLarge, "the answer is larger than " + std::to_string(request.maxResponseBytes) + " bytes");
  } else if (code == CURLE_OPERATION_TIMEDOUT) {
    fail(HttpError::TimedOut, "timed out");
  } else if (code == CURLE_COULDNT_CONNECT || code == CURLE_COULDNT_RESOLVE_HOST) {
    fail(HttpError::Connect, errorText[0] ? errorText : curl.easy_strerror(code));
  } else if (code != CURLE_OK) {
    fail(HttpError::Transfer, errorText[0] ? errorText : curl.easy_strerror(code));
  } else if (auto problem = net::StatusProblem(response.status); !problem.empty()) {
    fail(HttpError::Status, std::move(problem));
  }
  return response;
}

}  // namespace engine
