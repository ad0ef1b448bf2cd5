#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine::test {

// A one-answer-fits-all HTTP responder on loopback: records each request and writes `answer` back
// (or nothing, while `stall` is set). For tests of the client side only.
class RawHttpServer {
 public:
  RawHttpServer() {
    _listen = ::socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    ::setsockopt(_listen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(_listen, 8);
    socklen_t len = sizeof addr;
    ::getsockname(_listen, reinterpret_cast<sockaddr*>(&addr), &len);
    _port = ntohs(addr.sin_port);
    _thread = std::thread([this] { Run(); });
  }
  ~RawHttpServer() {
    _stop = true;
    _thread.join();
    ::close(_listen);
  }

  int Port() const { return _port; }
  std::string Url(const std::string& path = "/rpc") const { return "http://127.0.0.1:" + std::to_string(_port) + path; }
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
  bool Wait(int fd) {
    while (!_stop) {
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 20) > 0) return true;
    }
    return false;
  }
  void Run() {
    while (Wait(_listen)) {
      int fd = ::accept(_listen, nullptr, nullptr);
      if (fd < 0) continue;
      std::string request;
      char buf[4096];
      while (Wait(fd)) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n <= 0) break;
        request.append(buf, static_cast<size_t>(n));
        auto end = request.find("\r\n\r\n");
        if (end == std::string::npos) continue;
        auto cl = request.find("Content-Length: ");
        size_t length = cl == std::string::npos ? 0 : std::stoul(request.substr(cl + 16));
        if (request.size() >= end + 4 + length) break;
      }
      std::string answer;
      {
        std::lock_guard lock(_mutex);
        _requests.push_back(request);
        answer = _answer;
      }
      while (_stall && !_stop) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      if (!_stop) (void)!::write(fd, answer.data(), answer.size());
      ::close(fd);
    }
  }

  int _listen = -1;
  int _port = 0;
  std::atomic<bool> _stop{false};
  std::atomic<bool> _stall{false};
  mutable std::mutex _mutex;
  std::string _answer = Ok("");
  std::vector<std::string> _requests;
  std::thread _thread;
};

}  // namespace engine::test
