#pragma once

#include <memory>

#include "core/IKivoPlatform.h"
#include "core/IServerTime.h"

namespace kivo {

// The backend wrapper and client behind the framework's IKivoPlatform, and the client's server clock
// behind the framework's ServerTime.
class KivoPlatformService final : public IKivoPlatform {
 public:
  // Sets this as the current IKivoPlatform and the client's clock as the framework's server time
  // (boot, and tests that run the framework with the backend). Uninstall puts both back.
  static void Install();
  static void Uninstall();

  void Initialize(const AppProperties& appProperties, SessionPropertyDelegate sessionPropertyFetcher) override;
  engine::Multicast<>& KivoPlatformInitialized() override;
  engine::Multicast<const std::optional<std::string>&, bool, const std::string&>& IDFAResponseReceived() override;
  void RunFromMainThread(std::function<void()> action) override;
  engine::Multicast<>& LoginSuccessfulEvent() override;
  bool LoginResponseDebugPanel() const override;
  void RequestDataDownload(const std::string& email, const std::string& phoneNumber) override;
  void RequestDataRemoval(const std::string& email, const std::string& phoneNumber) override;
};

// KivoPlatformClient::ServerTime in Unix milliseconds.
class KivoPlatformServerTime final : public IServerTime {
 public:
  int64_t NowUnixMilliseconds() const override;
};

}  // namespace kivo
