#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/engine/Multicast.h"

namespace kivo {

// Handed to the backend wrapper at its set-up.
struct AppProperties {
  std::string KivoSDKVersion = "0.0.0";  // the backend start-up step gives the framework's version
  int32_t BuildNumber = 0;
  int64_t InstallTime = 0;  // Unix milliseconds
};

struct KivoSessionProperties {
  int64_t GameSessionID = 0;
  bool IsOffline = false;
};

// Read anew on every call.
using SessionPropertyDelegate = std::function<KivoSessionProperties()>;

// The backend wrapper (KivoPlatform) and its client (KivoPlatformClient) as the framework root and the
// backend start-up step use them. The backend client library implements it and sets it as current at
// boot; while none is set the root and the step skip what needs it.
class IKivoPlatform {
 public:
  virtual ~IKivoPlatform() = default;

  // KivoPlatform::Initialize with the settings resource; a second call does nothing.
  virtual void Initialize(const AppProperties& appProperties, SessionPropertyDelegate sessionPropertyFetcher) = 0;
  // KivoPlatform::KivoPlatformInitialized: raised after every successful login.
  virtual engine::Multicast<>& KivoPlatformInitialized() = 0;
  // KivoPlatform::IDFAResponseReceived(advertisementId, trackingEnabled, errorMsg), on the main thread;
  // an absent id means the platform gave none.
  virtual engine::Multicast<const std::optional<std::string>&, bool, const std::string&>& IDFAResponseReceived() = 0;
  // KivoPlatform::RunFromMainThread: delay 0, real time, on the wrapper's own queue; any thread.
  virtual void RunFromMainThread(std::function<void()> action) = 0;

  // KivoPlatformClient::LoginSuccessfulEvent, raised on the client's worker thread.
  virtual engine::Multicast<>& LoginSuccessfulEvent() = 0;
  // `debugPanel` of KivoPlatformClient::LoginResponse; false while no login answer exists.
  virtual bool LoginResponseDebugPanel() const = 0;
  virtual void RequestDataDownload(const std::string& email, const std::string& phoneNumber) = 0;
  virtual void RequestDataRemoval(const std::string& email, const std::string& phoneNumber) = 0;

  static std::shared_ptr<IKivoPlatform> Current();
  static void SetCurrent(std::shared_ptr<IKivoPlatform> platform);
};

}  // namespace kivo
