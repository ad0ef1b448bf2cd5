/*
 * Turns an analytics event into its stored JSON text and back, and hashes events. Writing appends
 * to one string, while reading parses a tree and checks each member's type before copying it. The
 * set flags travel apart from the values, and the hash relies on them, so an event read back
 * without flags hashes like an empty one.
 */
#include "core/platform/AnalyticsEventJson.h"

#include <functional>
#include <nlohmann/json.hpp>

#include "core/platform/JsonText.h"

namespace kivo {
namespace {

// Ordered: the stored parameters keep the order they were added in.
using Json = nlohmann::ordered_json;

// The shifts carry the earlier seed into each step, so the same values in another order generally
// give another hash.
void Mix(size_t& seed, size_t value) {
  seed ^= value + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2);
}

}  // namespace

std::string AnalyticsEventJson::ToJson(const orvel::AnalyticsEvent& e) {
  // Written out directly: every event tracked is stored, and a tree per event cost several times the text.
  std::string out;
  // An estimate that leaves out Data, so a large one still makes the string grow.
  out.reserve(256 + e.name.size() + e.replay_id.size());
  out += "{\"Name\":";
  JsonText::AppendString(out, e.name);
  out += ",\"Timestamp\":";
  out += std::to_string(e.timestamp);
  out += ",\"Data\":";
  JsonText::AppendObject(out, e.data);
  out += ",\"Replay_id\":";
  JsonText::AppendString(out, e.replay_id);
  out += ",\"GameSessionID\":";
  out += std::to_string(e.gameSessionID);
  out += ",\"IsOffline\":";
  out += e.isOffline ? "true" : "false";
  // Each key text brings its own comma, quotes and colon; the first also opens the nested object,
  // which the final "}}" closes together with the outer one.
  auto flag = [&out](const char* key, bool set) {
    out += key;
    out += set ? "true" : "false";
  };
  flag(",\"__isset\":{\"name\":", e.__isset.name);
  flag(",\"timestamp\":", e.__isset.timestamp);
  flag(",\"data\":", e.__isset.data);
  flag(",\"replay_id\":", e.__isset.replay_id);
  flag(",\"gameSessionID\":", e.__isset.gameSessionID);
  flag(",\"isOffline\":", e.__isset.isOffline);
  out += "}}";
  return out;
}

std::optional<orvel::AnalyticsEvent> AnalyticsEventJson::FromJson(std::string_view text) {
  Json j = Json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return std::nullopt;
  orvel::AnalyticsEvent e;
  auto flags = j.find("__isset");
  // A missing __isset is accepted and leaves every flag false, but a null one is refused, unlike a
  // null value member.
  if (flags != j.end() && !flags->is_object()) return std::nullopt;
  auto isSet = [&](const char* key) {
    if (flags == j.end()) return false;
    auto it = flags->find(key);
    return it != flags->end() && it->is_boolean() && it->get<bool>();
  };
  // Absent and null look alike to the checks below: the event keeps its default for that member.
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
  // Flags come from __isset alone: a text with a Name but no name flag yields a filled name that
  // counts as unset.
  e.__isset.name = isSet("name");
  e.__isset.timestamp = isSet("timestamp");
  e.__isset.data = isSet("data");
  e.__isset.replay_id = isSet("replay_id");
  e.__isset.gameSessionID = isSet("gameSessionID");
  e.__isset.isOffline = isSet("isOffline");
  return e;
}

// Values in unset fields are skipped, so events differing only there hash alike; with nothing set
// the result is 0.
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
