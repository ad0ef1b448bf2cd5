#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace engine::test {

// A loopback HTTP peer that answers each request by a script: it reads the request, then the script
// writes what it likes (endlessly, slowly, or cut off with a reset). Every script ends by itself: when
// the client goes away, after `kMaxBytes`, or after `kMaxTime`. For tests of the client side only.
class ScriptedHttpServer {
 public:
  static constexpr size_t kMaxBytes = 256u << 20;
  static constexpr auto kMaxTime = std::chrono::seconds(10);

  // The accepted connection, as a script sees it.
  class Peer {
   public:
    Peer(int fd, std::string request)
        : _fd(fd), _request(std::move(request)), _end(std::chrono::steady_clock::now() + kMaxTime) {}
    // The request as it came, head and body.
    const std::string& Request() const { return _request; }
    // False once the client has gone (or a bound is reached): the script stops then.
    bool Send(std::string_view data) {
      while (!data.empty()) {
        if (_sent >= kMaxBytes || std::chrono::steady_clock::now() > _end) return false;
        pollfd p{_fd, POLLOUT, 0};
        if (::poll(&p, 1, 50) <= 0) continue;
        if (p.revents & (POLLERR | POLLHUP)) return false;
        const ssize_t n = ::send(_fd, data.data(), data.size(), MSG_NOSIGNAL);
        if (n <= 0) return false;
        _sent += static_cast<size_t>(n);
        data.remove_prefix(static_cast<size_t>(n));
      }
      return true;
    }
    // Sends `data` again and again, as fast as the client takes it, until the client goes.
    void SendForever(std::string_view data) {
      std::string block;
      while (block.size() < 16 * 1024) block += data;
      while (Send(block)) {
      }
    }
    void Pause(std::chrono::milliseconds d) { std::this_thread::sleep_for(d); }
    // Ends the connection with a reset instead of an orderly close.
    void Reset() {
      linger l{1, 0};
      ::setsockopt(_fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
    }

   private:
    int _fd;
    std::string _request;
    size_t _sent = 0;
    std::chrono::steady_clock::time_point _end;
  };
  using Script = std::function<void(Peer&)>;

  explicit ScriptedHttpServer(const char* address = "127.0.0.1") {
    _listen = ::socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    ::setsockopt(_listen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    ::inet_pton(AF_INET, address, &addr.sin_addr);
    ::bind(_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(_listen, 8);
    socklen_t len = sizeof addr;
    ::getsockname(_listen, reinterpret_cast<sockaddr*>(&addr), &len);
    _port = ntohs(addr.sin_port);
    _address = address;
    _thread = std::thread([this] { Run(); });
  }
  ~ScriptedHttpServer() {
    _stop = true;
    _thread.join();
    ::close(_listen);
  }

  int Port() const { return _port; }
  std::string Url(const std::string& path = "/rpc") const {
    return "http://" + _address + ":" + std::to_string(_port) + path;
  }
  void SetScript(Script script) {
    std::lock_guard lock(_mutex);
    _script = std::move(script);
  }
  int Requests() const { return _requests; }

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
      // The whole request, body included: a close with unread bytes would be a reset.
      while (Wait(fd)) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n <= 0) break;
        request.append(buf, static_cast<size_t>(n));
        const auto end = request.find("\r\n\r\n");
        if (end == std::string::npos) continue;
        const auto cl = request.find("Content-Length: ");
        const size_t length = cl == std::string::npos ? 0 : std::stoul(request.substr(cl + 16));
        if (request.size() >= end + 4 + length) break;
      }
      ++_requests;
      Script script;
      {
        std::lock_guard lock(_mutex);
        script = _script;
      }
      Peer peer(fd, std::move(request));
      if (script && !_stop) script(peer);
      ::close(fd);
    }
  }

  int _listen = -1;
  int _port = 0;
  std::string _address;
  std::atomic<bool> _stop{false};
  std::atomic<int> _requests{0};
  std::mutex _mutex;
  Script _script;
  std::thread _thread;
};

}  // namespace engine::test
