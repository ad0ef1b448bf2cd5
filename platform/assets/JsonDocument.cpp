#include "platform/assets/JsonDocument.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace engine {
namespace {

// Finished values wait on one stack until their object or list closes.
class DocumentBuilder {
 public:
  DocumentBuilder(Json& root, size_t maxNesting) : _root(root), _maxNesting(maxNesting) {}

  bool tooDeep() const { return _tooDeep; }

  bool null() { return Add(Json(nullptr)); }
  bool boolean(bool value) { return Add(Json(value)); }
  bool number_integer(Json::number_integer_t value) { return Add(Json(value)); }
  bool number_unsigned(Json::number_unsigned_t value) { return Add(Json(value)); }
  bool number_float(Json::number_float_t value, const Json::string_t& /*text*/) { return Add(Json(value)); }
  bool string(Json::string_t& value) { return Add(Json(value)); }
  bool binary(Json::binary_t& value) { return Add(Json::binary(std::move(value))); }

  bool start_object(std::size_t /*size*/) { return Start(); }
  bool key(Json::string_t& key) {
    _keys.push_back(key);
    return true;
  }
  bool end_object() {
    const Open open = Close();
    Json object(Json::value_t::object);
    auto& members = *object.get_ptr<Json::object_t*>();
    members.reserve(_values.size() - open.value);
    for (size_t i = 0; open.value + i < _values.size(); ++i) {
      std::string& key = _keys[open.key + i];
      Json& value = _values[open.value + i];
      const auto same = std::find_if(members.begin(), members.end(), [&](const auto& m) { return m.first == key; });
      if (same != members.end()) {
        same->second = std::move(value);
      } else {
        members.emplace_back(std::move(key), std::move(value));
      }
    }
    _keys.resize(open.key);
    _values.resize(open.value);
    return Add(std::move(object));
  }

  bool start_array(std::size_t /*size*/) { return Start(); }
  bool end_array() {
    const Open open = Close();
    Json list(Json::value_t::array);
    const auto first = _values.begin() + static_cast<std::ptrdiff_t>(open.value);
    list.get_ptr<Json::array_t*>()->assign(std::make_move_iterator(first), std::make_move_iterator(_values.end()));
    _values.resize(open.value);
    return Add(std::move(list));
  }

  template <class Exception>
  bool parse_error(std::size_t /*position*/, const std::string& /*token*/, const Exception& error) {
    throw error;
  }

 private:
  struct Open {
    size_t value;
    size_t key;
  };

  bool Start() {
    if (_open.size() >= _maxNesting) {
      _tooDeep = true;
      return false;
    }
    _open.push_back(Open{_values.size(), _keys.size()});
    return true;
  }
  bool Add(Json&& value) {
    if (_open.empty()) {
      _root = std::move(value);
    } else {
      _values.push_back(std::move(value));
    }
    return true;
  }
  Open Close() {
    const Open open = _open.back();
    _open.pop_back();
    return open;
  }

  Json& _root;
  const size_t _maxNesting;
  bool _tooDeep = false;
  std::vector<Json> _values;
  std::vector<std::string> _keys;
  std::vector<Open> _open;
};

}  // namespace

std::optional<Json> ParseJsonDocument(std::string_view text, size_t maxNesting) {
  Json root;
  DocumentBuilder builder(root, maxNesting);
  Json::sax_parse(text, &builder);
  if (builder.tooDeep()) return std::nullopt;
  return root;
}

}  // namespace engine
