/*
 * Connects the framework's platform interface and server clock to the static wrapper and client,
 * so framework code can use the backend through the interfaces alone. Install fills three slots:
 * the current platform, the time source and the advertising-id source. After that, calls on the
 * interface are forwarded. The service keeps no state, and its events are references to the
 * wrapper's and client's own multicasts, so subscribing through it subscribes there.
 */
#include "core/platform/KivoPlatformService.h"

#include "core/platform/KivoPlatform.h"
#include "core/platform/KivoPlatformClient.h"
#include "core/platform/NativeAdvertisingId.h"

namespace kivo {

void KivoPlatformService::Install() {
  IKivoPlatform::SetCurrent(std::make_shared<KivoPlatformService>());
  ServerTime::SetSource(std::make_shared<KivoPlatformServerTime>());
  KivoPlatform::SetAdvertisingIdSource(&NativeAdvertisingId::Request);
}

// Clears the same three slots that Install fills; a slot added to one must be added to the other,
// or it outlives the service.
void KivoPlatformService::Uninstall() {
  IKivoPlatform::SetCurrent(nullptr);
  ServerTime::SetSource(nullptr);
  KivoPlatform::SetAdvertisingIdSource(nullptr);
}

void KivoPlatformService::Initialize(const AppProperties& appProperties,
                                     SessionPropertyDelegate sessionPropertyFetcher) {
  KivoPlatform::Initialize(appProperties, std::move(sessionPropertyFetcher));
}

engine::Multicast<>& KivoPlatformService::KivoPlatformInitialized() {
  return KivoPlatform::KivoPlatformInitialized;
}

engine::Multicast<const std::optional<std::string>&, bool, const std::string&>&
KivoPlatformService::IDFAResponseReceived() {
  return KivoPlatform::IDFAResponseReceived;
}

void KivoPlatformService::RunFromMainThread(std::function<void()> action) {
  KivoPlatform::RunFromMainThread(std::move(action));
}

engine::Multicast<>& KivoPlatformService::LoginSuccessfulEvent() {
  return KivoPlatformClient::LoginSuccessfulEvent;
}

// False as long as there is no login response.
bool KivoPlatformService::LoginResponseDebugPanel() const {
  auto response = KivoPlatformClient::LoginResponse();
  return response && response->debugPanel;
}

void KivoPlatformService::RequestDataDownload(const std::string& email, const std::string& phoneNumber) {
  KivoPlatformClient::RequestDataDownload(email, phoneNumber);
}

void KivoPlatformService::RequestDataRemoval(const std::string& email, const std::string& phoneNumber) {
  KivoPlatformClient::RequestDataRemoval(email, phoneNumber);
}

int64_t KivoPlatformServerTime::NowUnixMilliseconds() const {
  return KivoPlatformUtils::ToUnixTimeMilliseconds(KivoPlatformClient::ServerTime());
}

}  // namespace kivo
