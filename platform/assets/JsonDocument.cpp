#include "platform/assets/JsonDocument.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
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
  bool string(Json::string_t&& value) { return Add(Json(std::move(value))); }
  bool binary(Json::binary_t& value) { return Add(Json::binary(std::move(value))); }

  bool start_object(std::size_t /*size*/) { return Start(); }
  bool key(Json::string_t& key) {
    _keys.push_back(key);
    return true;
  }
  bool key(Json::string_t&& key) {
    _keys.push_back(std::move(key));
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

// Reads the texts the assets are made of (no \u escapes, numbers that fit their kind) a run of bytes at a
// time, into the same builder the library's parser drives; the library reads one byte at a time. Anything
// else, a malformed text or one too deep included, makes Read false, and the library reads the whole text
// again: its value, its exception and where it stops stay the library's.
class FastReader {
 public:
  FastReader(std::string_view text, DocumentBuilder& builder)
      : _p(text.data()), _end(text.data() + text.size()), _builder(builder) {}

  bool Read() {
    SkipSpace();
    for (;;) {
      if (_p == _end) return false;
      switch (*_p) {
        case '{':
          ++_p;
          if (!_builder.start_object(static_cast<std::size_t>(-1))) return false;
          SkipSpace();
          if (_p != _end && *_p == '}') {
            ++_p;
            _builder.end_object();
            break;
          }
          _closers.push_back('}');
          if (!Key()) return false;
          continue;
        case '[':
          ++_p;
          if (!_builder.start_array(static_cast<std::size_t>(-1))) return false;
          SkipSpace();
          if (_p != _end && *_p == ']') {
            ++_p;
            _builder.end_array();
            break;
          }
          _closers.push_back(']');
          continue;
        case '"': {
          std::string value;
          if (!String(value)) return false;
          _builder.string(std::move(value));
          break;
        }
        case 't':
          if (!Literal("true")) return false;
          _builder.boolean(true);
          break;
        case 'f':
          if (!Literal("false")) return false;
          _builder.boolean(false);
          break;
        case 'n':
          if (!Literal("null")) return false;
          _builder.null();
          break;
        default:
          if (!Number()) return false;
          break;
      }
      // After a value: the next member or item, or the ends of the containers it closes.
      for (;;) {
        SkipSpace();
        if (_closers.empty()) return _p == _end;
        if (_p == _end) return false;
        if (*_p == ',') {
          ++_p;
          SkipSpace();
          if (_closers.back() == '}' && !Key()) return false;
          break;
        }
        if (*_p != _closers.back()) return false;
        ++_p;
        if (_closers.back() == '}') {
          _builder.end_object();
        } else {
          _builder.end_array();
        }
        _closers.pop_back();
      }
    }
  }

 private:
  static bool Digit(char c) { return c >= '0' && c <= '9'; }

  // Half of a pretty-printed text is the indentation after its line ends: that goes eight bytes at a time.
  void SkipSpace() {
    static constexpr std::uint64_t kEightSpaces = 0x2020202020202020ull;
    while (_p != _end) {
      const char c = *_p;
      if (c == ' ' || c == '\t' || c == '\r') {
        ++_p;
      } else if (c == '\n') {
        ++_p;
        for (std::uint64_t eight = 0; _end - _p >= 8; _p += 8) {
          std::memcpy(&eight, _p, 8);
          if (eight != kEightSpaces) break;
        }
      } else {
        return;
      }
    }
  }

  bool Literal(std::string_view word) {
    if (static_cast<size_t>(_end - _p) < word.size() || std::string_view(_p, word.size()) != word) return false;
    _p += word.size();
    return true;
  }

  // A key, its colon and the space before its value.
  bool Key() {
    std::string key;
    if (_p == _end || *_p != '"' || !String(key)) return false;
    _builder.key(std::move(key));
    SkipSpace();
    if (_p == _end || *_p != ':') return false;
    ++_p;
    SkipSpace();
    return true;
  }

  static bool In(const char* p, unsigned char low, unsigned char high) {
    const auto c = static_cast<unsigned char>(*p);
    return c >= low && c <= high;
  }

  // The bytes after a UTF-8 lead byte, in the ranges the library accepts (no overlong forms, no
  // surrogates, nothing past U+10FFFF); their count, or 0.
  size_t Continuation(const char* p) const {
    const auto lead = static_cast<unsigned char>(*p);
    const auto left = static_cast<size_t>(_end - p - 1);
    const auto tail = [&](size_t n, unsigned char low, unsigned char high) -> size_t {
      if (left < n || !In(p + 1, low, high)) return 0;
      for (size_t i = 2; i <= n; ++i)
        if (!In(p + i, 0x80, 0xBF)) return 0;
      return n;
    };
    if (lead >= 0xC2 && lead <= 0xDF) return tail(1, 0x80, 0xBF);
    if (lead == 0xE0) return tail(2, 0xA0, 0xBF);
    if (lead == 0xED) return tail(2, 0x80, 0x9F);
    if (lead >= 0xE1 && lead <= 0xEF) return tail(2, 0x80, 0xBF);
    if (lead == 0xF0) return tail(3, 0x90, 0xBF);
    if (lead >= 0xF1 && lead <= 0xF3) return tail(3, 0x80, 0xBF);
    if (lead == 0xF4) return tail(3, 0x80, 0x8F);
    return 0;
  }

  // From its opening quote; a run without escapes is copied in one go.
  bool String(std::string& out) {
    const char* run = ++_p;
    while (_p != _end) {
      const auto c = static_cast<unsigned char>(*_p);
      if (c == '"') {
        out.append(run, _p);
        ++_p;
        return true;
      }
      if (c < 0x20) return false;
      if (c < 0x80 && c != '\\') {
        ++_p;
        continue;
      }
      if (c >= 0x80) {
        const size_t more = Continuation(_p);
        if (more == 0) return false;
        _p += 1 + more;
        continue;
      }
      out.append(run, _p);
      if (++_p == _end) return false;
      // \u and anything else are the library's.
      const size_t escape = std::string_view("\"\\/bfnrt").find(*_p);
      if (escape == std::string_view::npos) return false;
      out += "\"\\/\b\f\n\r\t"[escape];
      run = ++_p;
    }
    return false;
  }

  // -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?, of the kind the library gives it. A number out of its
  // kind's range is the library's: it turns a too large integer into a float and fails on an infinite one.
  bool Number() {
    const char* start = _p;
    const bool negative = *_p == '-';
    if (negative) ++_p;
    if (_p == _end || !Digit(*_p)) return false;
    if (*_p++ != '0')
      while (_p != _end && Digit(*_p)) ++_p;
    bool isFloat = false;
    if (_p != _end && *_p == '.') {
      ++_p;
      if (_p == _end || !Digit(*_p)) return false;
      while (_p != _end && Digit(*_p)) ++_p;
      isFloat = true;
    }
    if (_p != _end && (*_p == 'e' || *_p == 'E')) {
      ++_p;
      if (_p != _end && (*_p == '+' || *_p == '-')) ++_p;
      if (_p == _end || !Digit(*_p)) return false;
      while (_p != _end && Digit(*_p)) ++_p;
      isFloat = true;
    }
    if (isFloat) {
      double value = 0;
      const auto [end, error] = std::from_chars(start, _p, value);
      if (error != std::errc() || end != _p) return false;
      _builder.number_float(value, _noText);
    } else if (negative) {
      std::int64_t value = 0;
      const auto [end, error] = std::from_chars(start, _p, value);
      if (error != std::errc() || end != _p) return false;
      _builder.number_integer(value);
    } else {
      std::uint64_t value = 0;
      const auto [end, error] = std::from_chars(start, _p, value);
      if (error != std::errc() || end != _p) return false;
      _builder.number_unsigned(value);
    }
    return true;
  }

  const char* _p;
  const char* const _end;
  DocumentBuilder& _builder;
  std::string _closers;  // of the objects and lists open, the innermost last
  const Json::string_t _noText;
};

}  // namespace

std::optional<Json> ParseJsonDocument(std::string_view text, size_t maxNesting) {
  {
    Json root;
    DocumentBuilder builder(root, maxNesting);
    if (FastReader(text, builder).Read()) return root;
  }
  Json root;
  DocumentBuilder builder(root, maxNesting);
  Json::sax_parse(text, &builder);
  if (builder.tooDeep()) return std::nullopt;
  return root;
}

}  // namespace engine
