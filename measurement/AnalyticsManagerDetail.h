#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

#include "core/KivoGameManager.h"
#include "measurement/AnalyticsManager.h"
#include "measurement/EventText.h"
#include "platform/engine/Log.h"

// Shared by the analytics module's own sources (AnalyticsManager*.cpp), which split the module by concern;
// not for its users.
namespace kivo::analytics_detail {

using engine::Log;
using engine::LogLevel;
using event_text::At;
using event_text::TrueFalse;
using Data = AnalyticsManager::EventData;

// Identities of the module's handlers in lists it does not own.
enum : std::uintptr_t {
  kModuleStepHandler = 1,
  kConsentHandler,
  kRemoteConfigHandler,
  kGameEventBase = 100,
  kUiEventBase = 200,
  kAdEventBase = 300,
  kAdaptorStepBase = 1000,
  kPlatformInitializedBase = 2000,
};

inline KivoGameManager* Root() {
  return KivoGameManager::Instance();
}

inline std::string Int(const Data& d, size_t i) {
  return std::to_string(event_text::ParseInt(At(d, i)));
}

inline std::string Bool(const Data& d, size_t i) {
  return TrueFalse(event_text::ParseBool(At(d, i)));
}

// "[TRACK] <head>" + [0] + <label 1> + [1] + ..., reading as many elements as there are labels.
inline std::string Line(std::string_view head, const Data& d, std::initializer_list<std::string_view> labels) {
  std::string out = "[TRACK] " + std::string(head);
  size_t i = 0;
  for (auto label : labels) {
    out += label;
    out += At(d, i++);
  }
  return out;
}

// The name/value pairs after the probability; a later equal name wins, an unpaired last element is dropped.
inline AnalyticsAdaptor::FeatureValues Features(const Data& d) {
  AnalyticsAdaptor::FeatureValues out;
  for (size_t i = 1; i + 1 < d.size(); i += 2) out[d[i]] = d[i + 1];
  return out;
}

// A log line without payload elements.
inline std::function<std::string()> Fixed(const char* text) {
  return [text] { return std::string(text); };
}

inline std::string ErrorText(std::exception_ptr error) {
  try {
    std::rethrow_exception(std::move(error));
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown exception";
  }
}

}  // namespace kivo::analytics_detail
