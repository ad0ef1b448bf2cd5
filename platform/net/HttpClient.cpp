#include "platform/net/HttpClient.h"

#include <arpa/inet.h>
#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace engine {
namespace {

struct CurlGlobal {
  CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
  ~CurlGlobal() { curl_global_cleanup(); }
};

void EnsureCurl() {
  static CurlGlobal global;
}

std::string Lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

struct Sink {
  std::string* body;
  size_t cap;
  bool overflow = false;
};

size_t WriteBody(char* data, size_t size, size_t count, void* user) {
  auto* sink = static_cast<Sink*>(user);
  size_t n = size * count;
  if (sink->body->size() + n > sink->cap) {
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

bool ParseUrl(std::string_view url, UrlParts& parts) {
  CURLU* u = curl_url();
  if (!u) return false;
  std::string text(url);
  bool ok = curl_url_set(u, CURLUPART_URL, text.c_str(), 0) == CURLUE_OK;
  char* scheme = nullptr;
  char* host = nullptr;
  ok = ok && curl_url_get(u, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
       curl_url_get(u, CURLUPART_HOST, &host, 0) == CURLUE_OK;
  if (ok) {
    parts.scheme = Lower(scheme);
    parts.host = Lower(host);
  }
  curl_free(scheme);
  curl_free(host);
  curl_url_cleanup(u);
  return ok;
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
  return "?";
}

struct HttpClient::Impl {
  CURLM* multi = nullptr;
  CURL* easy = nullptr;
  Impl() {
    EnsureCurl();
    multi = curl_multi_init();
    easy = curl_easy_init();
    if (!multi || !easy) throw std::runtime_error("libcurl could not start");
  }
  ~Impl() {
    curl_easy_cleanup(easy);
    curl_multi_cleanup(multi);
  }
};

HttpClient::HttpClient() : _impl(std::make_unique<Impl>()) {}
HttpClient::~HttpClient() = default;

bool HttpClient::IsLoopbackHost(std::string_view host) {
  std::string h = Lower(host);
  if (h.size() >= 2 && h.front() == '[' && h.back() == ']') h = h.substr(1, h.size() - 2);
  if (h == "localhost") return true;
  in_addr v4{};
  if (inet_pton(AF_INET, h.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
  in6_addr v6{};
  if (inet_pton(AF_INET6, h.c_str(), &v6) == 1) return IN6_IS_ADDR_LOOPBACK(&v6);
  return false;
}

HttpError HttpClient::CheckUrl(std::string_view url, std::string* why) {
  UrlParts parts;
  auto refuse = [why](HttpError e, const char* reason) {
    if (why) *why = reason;
    return e;
  };
  if (!ParseUrl(url, parts)) return refuse(HttpError::InvalidUrl, "not a valid URL");
  if (parts.scheme == "https") return HttpError::None;
  if (parts.scheme != "http") return refuse(HttpError::InvalidUrl, "only http and https are spoken");
  if (!IsLoopbackHost(parts.host)) return refuse(HttpError::InsecureUrl, "plain http is only allowed to loopback");
  return HttpError::None;
}

HttpResponse HttpClient::Post(const HttpRequest& request) {
  HttpResponse response;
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
  CURL* easy = _impl->easy;
  curl_easy_reset(easy);
  char errorText[CURL_ERROR_SIZE] = {0};
  Sink sink{&response.body, request.maxResponseBytes};

  curl_slist* headers = nullptr;
  if (!request.contentType.empty())
    headers = curl_slist_append(headers, ("Content-Type: " + request.contentType).c_str());
  for (const auto& h : request.headers) headers = curl_slist_append(headers, h.c_str());
  headers = curl_slist_append(headers, "Expect:");  // no 100-continue round trip

  curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(easy, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_POST, 1L);
  curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body.data());
  curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
  if (!request.userAgent.empty()) curl_easy_setopt(easy, CURLOPT_USERAGENT, request.userAgent.c_str());
  if (!request.acceptEncoding.empty()) curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, request.acceptEncoding.c_str());
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeout.count()));
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.connectTimeout.count()));
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WriteBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &sink);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorText);

  CURLM* multi = _impl->multi;
  curl_multi_add_handle(multi, easy);
  bool cancelled = false;
  for (;;) {
    int running = 0;
    if (curl_multi_perform(multi, &running) != CURLM_OK || running == 0) break;
    if (request.cancelled && request.cancelled()) {
      cancelled = true;
      break;
    }
    curl_multi_poll(multi, nullptr, 0, 20, nullptr);  // short, so a cancel ends a stalled request quickly
  }
  CURLcode code = CURLE_OK;
  int left = 0;
  while (CURLMsg* msg = curl_multi_info_read(multi, &left))
    if (msg->msg == CURLMSG_DONE && msg->easy_handle == easy) code = msg->data.result;
  curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &response.status);
  curl_multi_remove_handle(multi, easy);
  curl_slist_free_all(headers);

  auto fail = [&](HttpError e, std::string message) {
    response.error = e;
    response.message = std::move(message);
    response.body.clear();
  };
  if (cancelled) {
    fail(HttpError::Cancelled, "cancelled");
  } else if (sink.overflow) {
    fail(HttpError::TooLarge, "the answer is larger than " + std::to_string(request.maxResponseBytes) + " bytes");
  } else if (code == CURLE_OPERATION_TIMEDOUT) {
    fail(HttpError::TimedOut, "timed out");
  } else if (code == CURLE_COULDNT_CONNECT || code == CURLE_COULDNT_RESOLVE_HOST) {
    fail(HttpError::Connect, errorText[0] ? errorText : curl_easy_strerror(code));
  } else if (code != CURLE_OK) {
    fail(HttpError::Transfer, errorText[0] ? errorText : curl_easy_strerror(code));
  } else if (response.status < 200 || response.status > 299) {
    bool redirect = response.status >= 300 && response.status <= 399;
    fail(HttpError::Status,
         "HTTP status " + std::to_string(response.status) + (redirect ? " (redirects are not followed)" : ""));
  }
  return response;
}

}  // namespace engine
