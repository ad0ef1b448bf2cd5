#include "core/platform/AnalyticsEventJson.h"

#include <functional>
#include <nlohmann/json.hpp>

namespace kivo {
namespace {

// Ordered: the stored parameters keep the order they were added in.
using Json = nlohmann::ordered_json;

void Mix(size_t& seed, size_t value) {
  seed ^= value + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2);
}

}  // namespace

std::string AnalyticsEventJson::ToJson(const orvel::AnalyticsEvent& e) {
  // Member by member: a braced list of pairs builds and copies every value twice over.
  Json data = Json::object();
  for (const auto& [k, v] : e.data) data[k] = v;
  Json flags = Json::object();
  flags["name"] = e.__isset.name;
  flags["timestamp"] = e.__isset.timestamp;
  flags["data"] = e.__isset.data;
  flags["replay_id"] = e.__isset.replay_id;
  flags["gameSessionID"] = e.__isset.gameSessionID;
  flags["isOffline"] = e.__isset.isOffline;
  Json j = Json::object();
  j["Name"] = e.name;
  j["Timestamp"] = e.timestamp;
  j["Data"] = std::move(data);
  j["Replay_id"] = e.replay_id;
  j["GameSessionID"] = e.gameSessionID;
  j["IsOffline"] = e.isOffline;
  j["__isset"] = std::move(flags);
  return j.dump();
}

std::optional<orvel::AnalyticsEvent> AnalyticsEventJson::FromJson(std::string_view text) {
  Json j = Json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return std::nullopt;
  orvel::AnalyticsEvent e;
  auto flags = j.find("__isset");
  if (flags != j.end() && !flags->is_object()) return std::nullopt;
  auto isSet = [&](const char* key) {
    if (flags == j.end()) return false;
    auto it = flags->find(key);
    return it != flags->end() && it->is_boolean() && it->get<bool>();
  };
  auto member = [&](const char* key) -> const Json* {
    auto it = j.find(key);
    return it == j.end() || it->is_null() ? nullptr : &*it;
  };
  if (auto* v = member("Name")) {
    if (!v->is_string()) return std::nullopt;
    e.name = v->get<std::string>();
  }
  if (auto* v = member("Timestamp")) {
    if (!v->is_number_integer()) return std::nullopt;
    e.timestamp = v->get<int64_t>();
  }
  if (auto* v = member("Data")) {
    if (!v->is_object()) return std::nullopt;
    for (const auto& [k, value] : v->items()) {
      if (!value.is_string()) return std::nullopt;
      e.data[k] = value.get<std::string>();
    }
  }
  if (auto* v = member("Replay_id")) {
    if (!v->is_string()) return std::nullopt;
    e.replay_id = v->get<std::string>();
  }
  if (auto* v = member("GameSessionID")) {
    if (!v->is_number_integer()) return std::nullopt;
    e.gameSessionID = v->get<int64_t>();
  }
  if (auto* v = member("IsOffline")) {
    if (!v->is_boolean()) return std::nullopt;
    e.isOffline = v->get<bool>();
  }
  e.__isset.name = isSet("name");
  e.__isset.timestamp = isSet("timestamp");
  e.__isset.data = isSet("data");
  e.__isset.replay_id = isSet("replay_id");
  e.__isset.gameSessionID = isSet("gameSessionID");
  e.__isset.isOffline = isSet("isOffline");
  return e;
}

size_t AnalyticsEventHash::operator()(const orvel::AnalyticsEvent& e) const {
  size_t seed = 0;
  std::hash<std::string> text;
  if (e.__isset.name) Mix(seed, text(e.name));
  if (e.__isset.timestamp) Mix(seed, std::hash<int64_t>{}(e.timestamp));
  if (e.__isset.data)
    for (const auto& [k, v] : e.data) {
      Mix(seed, text(k));
      Mix(seed, text(v));
    }
  if (e.__isset.replay_id) Mix(seed, text(e.replay_id));
  if (e.__isset.gameSessionID) Mix(seed, std::hash<int64_t>{}(e.gameSessionID));
  if (e.__isset.isOffline) Mix(seed, e.isOffline ? 1u : 2u);
  return seed;
}

}  // namespace kivo
