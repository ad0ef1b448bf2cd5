#pragma once

#include <initializer_list>
#include <iterator>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace kivo {

// Text parameters of an analytics event, kept in the order they were added; each key appears once.
// The backend's wire map and the stored events use it, so the order the adaptor added survives.
class OrderedTextMap {
 public:
  using value_type = std::pair<std::string, std::string>;
  using const_iterator = std::vector<value_type>::const_iterator;
  using iterator = std::vector<value_type>::iterator;

  OrderedTextMap() = default;
  OrderedTextMap(std::initializer_list<value_type> pairs) {
    for (const auto& p : pairs) (*this)[p.first] = p.second;
  }

  // The value of `key`, appended (empty) when it is new.
  std::string& operator[](const std::string& key) {
    if (auto it = find(key); it != end()) return it->second;
    return _pairs.emplace_back(key, std::string()).second;
  }
  // Appends the pair when the key is new; the bool is false (and nothing changes) when it is not.
  std::pair<iterator, bool> emplace(std::string key, std::string value) {
    if (auto it = find(key); it != end()) return {it, false};
    _pairs.emplace_back(std::move(key), std::move(value));
    return {std::prev(_pairs.end()), true};
  }

  iterator find(const std::string& key) {
    for (auto it = _pairs.begin(); it != _pairs.end(); ++it)
      if (it->first == key) return it;
    return _pairs.end();
  }
  const_iterator find(const std::string& key) const {
    for (auto it = _pairs.begin(); it != _pairs.end(); ++it)
      if (it->first == key) return it;
    return _pairs.end();
  }
  size_t count(const std::string& key) const { return find(key) == end() ? 0 : 1; }
  // Throws std::out_of_range for a missing key, as a map's at() does.
  const std::string& at(const std::string& key) const {
    if (auto it = find(key); it != end()) return it->second;
    throw std::out_of_range("no parameter " + key);
  }

  size_t size() const { return _pairs.size(); }
  bool empty() const { return _pairs.empty(); }
  void clear() { _pairs.clear(); }
  iterator begin() { return _pairs.begin(); }
  iterator end() { return _pairs.end(); }
  const_iterator begin() const { return _pairs.begin(); }
  const_iterator end() const { return _pairs.end(); }

  bool operator==(const OrderedTextMap& other) const { return _pairs == other._pairs; }
  bool operator!=(const OrderedTextMap& other) const { return !(*this == other); }

 private:
  std::vector<value_type> _pairs;
};

inline std::ostream& operator<<(std::ostream& out, const OrderedTextMap& map) {
  out << '{';
  const char* separator = "";
  for (const auto& [key, value] : map) {
    out << separator << '"' << key << "\": \"" << value << '"';
    separator = ", ";
  }
  return out << '}';
}

}  // namespace kivo
