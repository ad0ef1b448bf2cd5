/*
 * Carries one Thrift message per HTTP exchange through two buffers. Writes gather in the outgoing
 * one; flush posts it, waits for the answer and makes its body the incoming buffer. All reading
 * calls then share one position in that body, so the working order is write, flush, read. Failures
 * reach the caller as TTransportException.
 */
#include "core/platform/KivoHttpTransport.h"

#include <thrift/config.h>
#include <thrift/transport/TTransportException.h>

#include <algorithm>
#include <cstring>

#include "core/platform/KivoConsole.h"
#include "core/platform/KivoPlatform.h"

namespace kivo {
namespace {

using apache::thrift::transport::TTransportException;

std::shared_ptr<apache::thrift::TConfiguration> Configuration() {
  // Message size capped at the answer cap: container lengths beyond what arrived fail before any allocation.
  return std::make_shared<apache::thrift::TConfiguration>(static_cast<int>(KivoHttpTransport::kMaxAnswerBytes));
}

}  // namespace

KivoHttpTransport::KivoHttpTransport(std::string url, bool debug)
    : TVirtualTransport(Configuration()), _url(std::move(url)), _debug(debug) {}

// May return less than asked: with 10 bytes left and len 64 it copies 10. Asking for 0 bytes
// succeeds even at the end.
uint32_t KivoHttpTransport::read(uint8_t* buf, uint32_t len) {
  if (!_sent) throw TTransportException(TTransportException::NOT_OPEN, "No request has been sent");
  if (len == 0) return 0;
  size_t left = _in.size() - _pos;
  if (left == 0) throw TTransportException(TTransportException::END_OF_FILE, "No more data available");
  size_t n = std::min<size_t>(left, len);
  std::memcpy(buf, _in.data() + _pos, n);
  _pos += n;
  countConsumedMessageBytes(static_cast<long>(n));
  return static_cast<uint32_t>(n);
}

uint32_t KivoHttpTransport::readAll(uint8_t* buf, uint32_t len) {
  if (!_sent) throw TTransportException(TTransportException::NOT_OPEN, "No request has been sent");
  // All or nothing: a short answer throws before the position moves. The position never passes the
  // end, so the subtraction cannot wrap.
  if (_in.size() - _pos < len) throw TTransportException(TTransportException::END_OF_FILE, "No more data available");
  std::memcpy(buf, _in.data() + _pos, len);
  _pos += len;
  countConsumedMessageBytes(len);
  return len;
}

void KivoHttpTransport::write(const uint8_t* buf, uint32_t len) {
  _out.append(reinterpret_cast<const char*>(buf), len);
}

const uint8_t* KivoHttpTransport::borrow(uint8_t*, uint32_t* len) {
  // Null makes Thrift fall back to copying reads. Otherwise len grows to everything left, and the
  // pointer is good only until the next flush. The position moves in consume, not here.
  if (!_sent || _in.size() - _pos < *len) return nullptr;
  *len = static_cast<uint32_t>(_in.size() - _pos);
  return reinterpret_cast<const uint8_t*>(_in.data() + _pos);
}

void KivoHttpTransport::consume(uint32_t len) {
  if (_in.size() - _pos < len) throw TTransportException(TTransportException::END_OF_FILE, "No more data available");
  _pos += len;
  countConsumedMessageBytes(len);
}

void KivoHttpTransport::flush() {
  // Dropped first, so a failed exchange leaves no old answer to read.
  _in.clear();
  _pos = 0;
  if (KivoPlatform::IsOffline()) {
    _out.clear();
    _sent = false;
    throw TTransportException(TTransportException::NOT_OPEN, "offline: no request is made");
  }
  auto timeout = std::chrono::milliseconds(kTimeoutMs);
  if (_deadline) {
    // Rounded up: the exchange gives up no earlier than its caller does.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(*_deadline - std::chrono::steady_clock::now());
    // 1.2 ms left gives 2 ms, a deadline already past gives 1 ms, and 45 s left gives 30000 ms.
    timeout = std::clamp(left, std::chrono::milliseconds(1), timeout);
  }
  engine::HttpRequest request;
  request.url = _url;
  request.body = std::move(_out);
  // A moved-from string has no guaranteed content; leftovers would precede the next message.
  _out.clear();
  request.contentType = "application/x-thrift";
  request.headers = {"Accept: application/x-thrift"};
  request.acceptEncoding = "deflate, gzip";
  request.userAgent = "Thrift/" PACKAGE_VERSION " (C++/THttpClient)";
  request.timeout = timeout;
  request.connectTimeout = timeout;
  request.maxResponseBytes = kMaxAnswerBytes;
  request.cancelled = _cancelled;

  _sent = true;
  auto response = _http.Post(request);
  if (!response.ok()) {
    bool http = response.error == engine::HttpError::Status;
    bool io = response.error == engine::HttpError::Connect || response.error == engine::HttpError::TimedOut ||
              response.error == engine::HttpError::Transfer || response.error == engine::HttpError::TooLarge;
    KivoConsole::WriteLine((http ? "[WX] " : io ? "[IOX] " : "[EX] ") + response.message);
    throw TTransportException(TTransportException::UNKNOWN, "Couldn't connect to server: " + response.message);
  }
  _in = std::move(response.body);
  // Without the reset, bytes counted for the previous answer would be charged against this one.
  resetConsumedMessageSize();
  updateKnownMessageSize(static_cast<long>(_in.size()));
}

}  // namespace kivo
