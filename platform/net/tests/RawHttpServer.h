#pragma once

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/tests/ScriptedHttpServer.h"

namespace engine::test {

// A one-answer-fits-all HTTP responder on loopback: records each request and writes `answer` back
// (or nothing, while `stall` is set). For tests of the client side only.
class RawHttpServer {
 public:
  RawHttpServer() {
    _server.SetScript([this](ScriptedHttpServer::Peer& peer) {
      std::string answer;
      {
        std::lock_guard lock(_mutex);
        _requests.push_back(peer.Request());
        answer = _answer;
      }
      while (_stall && !_stop) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      if (!_stop) peer.Send(answer);
    });
  }
  ~RawHttpServer() { _stop = true; }

  int Port() const { return _server.Port(); }
  std::string Url(const std::string& path = "/rpc") const { return _server.Url(path); }
  void SetAnswer(std::string answer) {
    std::lock_guard lock(_mutex);
    _answer = std::move(answer);
  }
  void SetStall(bool stall) { _stall = stall; }
  std::vector<std::string> Requests() const {
    std::lock_guard lock(_mutex);
    return _requests;
  }

  static std::string Ok(const std::string& body, const std::string& extraHeaders = "") {
    return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n" + extraHeaders +
           "Connection: close\r\n\r\n" + body;
  }

 private:
  std::atomic<bool> _stop{false};
  std::atomic<bool> _stall{false};
  mutable std::mutex _mutex;
  std::string _answer = Ok("");
  std::vector<std::string> _requests;
  // Last: its thread is joined before the state its script reads goes.
  ScriptedHttpServer _server;
};

}  // namespace engine::test
