#pragma once

#include <thrift/transport/TVirtualTransport.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/net/HttpClient.h"

namespace kivo {

// The Thrift transport of the backend client: writes collect the outgoing message; a flush posts it as
// one HTTP POST ("application/x-thrift", deflate and gzip accepted) and makes the answer the stream the
// next reads consume. It counts as open at all times. While the platform is offline a flush sends
// nothing and fails. Not for concurrent use: the service client serialises its calls.
class KivoHttpTransport final : public apache::thrift::transport::TVirtualTransport<KivoHttpTransport> {
 public:
  static constexpr int kTimeoutMs = 30000;
  // The backend's answers are a few hundred bytes; one is held a few times over while it is read.
  static constexpr size_t kMaxAnswerBytes = 1u << 20;

  KivoHttpTransport(std::string url, bool debug);

  bool isOpen() const override { return true; }
  bool peek() override { return _sent && _pos < _in.size(); }
  void open() override {}
  void close() override {}

  uint32_t read(uint8_t* buf, uint32_t len);
  uint32_t readAll(uint8_t* buf, uint32_t len);
  void write(const uint8_t* buf, uint32_t len);
  const uint8_t* borrow(uint8_t* buf, uint32_t* len);
  void consume(uint32_t len);
  void flush() override;

  // Polled while a request is out; true ends it (the call then fails with a transport error).
  void SetCancellation(std::function<bool()> cancelled) { _cancelled = std::move(cancelled); }
  // The next flush's exchange ends by then at the latest (and by kTimeoutMs in any case).
  void SetDeadline(std::optional<std::chrono::steady_clock::time_point> deadline) { _deadline = deadline; }
  const std::string& Url() const { return _url; }
  size_t AnswerSize() const { return _in.size(); }

 private:
  engine::HttpClient _http;
  std::string _url;
  bool _debug;
  std::string _out;
  std::string _in;
  size_t _pos = 0;
  bool _sent = false;
  std::function<bool()> _cancelled;
  std::optional<std::chrono::steady_clock::time_point> _deadline;
};

}  // namespace kivo
