#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/engine/Routine.h"
#include "platform/services/NativeBridge.h"

namespace kivo {

// The framework's bridge to the publisher's native plugins: reading the advertising identifier
// through the advertising-id plugin, and ad-network switches that do nothing on this platform.
class FrameworkBridge {
 public:
  struct AdvertisingInfo {
    std::string IDFA;
    bool IsLimitAdTrackingEnabled = false;
  };
  // The asynchronous result of GetAdvertisingInfo: completed with the answer or with an error.
  struct AdvertisingInfoTask {
    bool IsCompleted = false;
    std::optional<AdvertisingInfo> Result;
    std::string Error;
  };

  // The native class that UtilsClass instantiates.
  static inline std::string NATIVE_CLASS_NAME;

  // A new plugin object of NATIVE_CLASS_NAME, made with the platform's current activity; every access
  // makes a new one (the plugin keeps its state shared by all its objects).
  static std::shared_ptr<services::NativeObject> UtilsClass();

  // Fetches the advertising identifier, polling the plugin every 100 ms of real time until it has the
  // answer (no time limit). Start it as a routine on a component; `task` is filled when it ends.
  static engine::Routine GetAdvertisingInfo(std::shared_ptr<AdvertisingInfoTask> task);

  static void ToggleChartboostMute(bool /*toggle*/) {}
  static void ToggleFacebookTracking(bool /*toggle*/) {}
  static void ToggleVungleBackgroundDownloading(bool /*toggle*/) {}
  static bool VungleBackgroundDownloadingStatus() { return false; }

  // Settings: the advertising-id plugin's fully qualified class name and the platform's player class.
  static inline std::string advertisingIdPluginClass = "com.kivo.framework.plugins.AdvertisingIdPlugin";
  static inline std::string playerClass = services::NativeBridge::kPlayerClass;

 private:
  static inline std::shared_ptr<services::NativeObject> _utilsClass;
};

}  // namespace kivo
