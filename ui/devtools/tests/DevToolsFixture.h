#pragma once

// The framework root of the measurement fixture with A/B defaults a test declares, the developer-tool
// types registered, and the game events of chosen types heard as "type:payload" lines.
#include <string>
#include <vector>

#include "measurement/tests/MeasurementFixture.h"
#include "ui/devtools/DevToolsTypes.h"

namespace devtest {

class DevToolsFixture : public measuretest::MeasurementFixture {
 protected:
  DevToolsFixture() { kivo::RegisterDevToolsTypes(); }

  template <typename Variant, typename T>
  static void Declare(std::vector<Variant>& list, const std::string& key, T value) {
    Variant v;
    v._variantKey = key;
    v._defaultValue = value;
    list.push_back(v);
  }
  void DeclareInt(const std::string& key, int32_t value) { Declare(abSettings->_defaultIntVariants, key, value); }
  void DeclareBool(const std::string& key, bool value) { Declare(abSettings->_defaultBoolVariants, key, value); }
  void DeclareString(const std::string& key, std::string value) {
    Declare(abSettings->_defaultStringVariants, key, std::move(value));
  }

  void Listen(kivo::GameEventType type) {
    events->SubscribeGameEvent(type, kivo::OnGameEventSent([this](const kivo::GameEventData& d) {
                                 heard.push_back(d ? measuretest::Joined(*d) : "");
                               }));
  }

  std::vector<std::string> heard;
};

}  // namespace devtest
