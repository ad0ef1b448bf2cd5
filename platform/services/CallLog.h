#pragma once

#include <charconv>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace services {

// Every call a stand-in received, as text, in order; readable from any thread.
class CallLog {
 public:
  void Add(std::string call) {
    std::lock_guard lock(_mutex);
    _calls.push_back(std::move(call));
  }
  std::vector<std::string> Calls() const {
    std::lock_guard lock(_mutex);
    return _calls;
  }
  size_t Count(std::string_view prefix) const {
    std::lock_guard lock(_mutex);
    size_t n = 0;
    for (const auto& c : _calls)
      if (c.rfind(prefix, 0) == 0) ++n;
    return n;
  }

 private:
  mutable std::mutex _mutex;
  std::vector<std::string> _calls;
};

// A number as call records write it: the shortest text that reads back as the same value.
inline std::string NumberText(double value) {
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  return ec == std::errc() ? std::string(buffer, end) : std::string("?");
}
inline std::string NumberText(float value) {
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  return ec == std::errc() ? std::string(buffer, end) : std::string("?");
}

}  // namespace services
