#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "platform/engine/JsonFields.h"
#include "platform/engine/JsonTextFields.h"

namespace kivo {

using Json = nlohmann::ordered_json;

// Framework records are stored as compact JSON objects whose members follow the order in which each
// record's Bind() lists its stored fields. Reading keeps the construction value of a missing member and
// ignores members the record does not know.
namespace record_json {

template <typename T>
std::string Write(T& record) {
  // Records are written on every change; most are plain enough to be written without the tree.
  engine::JsonTextFieldWriter text;
  record.Bind(text);
  if (text.complete()) return text.Take();
  Json out = Json::object();
  engine::JsonFieldWriter writer(out, nullptr);
  record.Bind(writer);
  return out.dump();
}

// A new record read from `text`; null with `error` set when the text is not such a record.
template <typename T>
std::shared_ptr<T> Parse(std::string_view text, std::string& error) {
  Json node = Json::parse(text.begin(), text.end(), nullptr, false);
  if (node.is_discarded()) {
    error = "not a JSON text";
    return nullptr;
  }
  if (!node.is_object()) {
    error = "not a JSON object";
    return nullptr;
  }
  auto parsed = std::make_shared<T>();
  engine::JsonFieldReader reader(node, nullptr);
  parsed->Bind(reader);
  if (!reader.ok()) {
    error = reader.errors().front();
    return nullptr;
  }
  return parsed;
}

}  // namespace record_json
}  // namespace kivo
