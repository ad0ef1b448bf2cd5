#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/engine/Asset.h"
#include "platform/engine/Multicast.h"

namespace kivo {

class SDKInitializationStep;

// The remote-configuration adapter behind the A/B module (a settings asset). The base answers every
// getter with the given default.
class ABTestingAdapter : public engine::Asset {
 public:
  virtual bool IsAdapterReady() const { return isAdapterReady; }
  virtual void Initialize() {}
  virtual void OnAppPause(bool /*pauseStatus*/) {}
  virtual void OnAppQuit() {}
  virtual int32_t GetInt(const std::string& /*key*/, int32_t defaultValue) { return defaultValue; }
  virtual float GetFloat(const std::string& /*key*/, float defaultValue) { return defaultValue; }
  virtual bool GetBool(const std::string& /*key*/, bool defaultValue) { return defaultValue; }
  virtual std::string GetString(const std::string& /*key*/, const std::string& defaultValue) { return defaultValue; }
  virtual int64_t GetLong(const std::string& /*key*/, int64_t defaultValue) { return defaultValue; }
  virtual std::string GetKeysJSON() { return ""; }

  engine::Multicast<>& AdapterReady() { return _adapterReady; }
  void FireAdapterReady() { _adapterReady.Raise(); }

 protected:
  bool isAdapterReady = false;

 private:
  engine::Multicast<> _adapterReady;
};

// Over the remote-configuration service of the app-analytics SDK (its in-app defaults are the A/B
// module's declared defaults; its values are fetched and activated by the A/B start-up step). A value the
// service lacks or that does not convert is a warning and the given default.
class FirebaseABTestingAdapter final : public ABTestingAdapter {
 public:
  ~FirebaseABTestingAdapter() override;
  // Ready once the A/B module's start-up step completes.
  void Initialize() override;
  int32_t GetInt(const std::string& key, int32_t defaultValue) override;
  float GetFloat(const std::string& key, float defaultValue) override;
  bool GetBool(const std::string& key, bool defaultValue) override;
  std::string GetString(const std::string& key, const std::string& defaultValue) override;
  int64_t GetLong(const std::string& key, int64_t defaultValue) override;
  // {"fetched": {...}, "default": {...}}: every key the service knows, by where its value came from.
  std::string GetKeysJSON() override;

 private:
  std::shared_ptr<SDKInitializationStep> _waitingOn;
};

// Over the engine's own remote-settings store: each getter answers the store's value of the key, or the
// given default when the store has none. It never reports ready.
class RemoteSettingsABTestingAdapter final : public ABTestingAdapter {
 public:
  int32_t GetInt(const std::string& key, int32_t defaultValue) override;
  float GetFloat(const std::string& key, float defaultValue) override;
  bool GetBool(const std::string& key, bool defaultValue) override;
  std::string GetString(const std::string& key, const std::string& defaultValue) override;
  int64_t GetLong(const std::string& key, int64_t defaultValue) override;
};

}  // namespace kivo
