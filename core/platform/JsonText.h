#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "core/platform/OrderedTextMap.h"
#include "platform/engine/JsonTextFields.h"

// Stored texts written without building a tree, byte for byte what the JSON library's compact dump of
// an ordered object makes; text that is not UTF-8 throws as the library does.
namespace kivo::JsonText {

inline void AppendString(std::string& out, std::string_view text) {
  if (!engine::IsPlainJsonText(text)) {
    out += nlohmann::ordered_json(std::string(text)).dump();
    return;
  }
  out += '"';
  out += text;
  out += '"';
}

inline void AppendObject(std::string& out, const OrderedTextMap& map) {
  // A key given twice keeps its first place and its last value, as in the library's ordered object.
  for (auto a = map.begin(); a != map.end(); ++a)
    for (auto b = map.begin(); b != a; ++b)
      if (a->first == b->first) {
        auto data = nlohmann::ordered_json::object();
        for (const auto& [k, v] : map) data[k] = v;
        out += data.dump();
        return;
      }
  out += '{';
  const char* separator = "";
  for (const auto& [k, v] : map) {
    out += separator;
    AppendString(out, k);
    out += ':';
    AppendString(out, v);
    separator = ",";
  }
  out += '}';
}

}  // namespace kivo::JsonText
