/*
 * Lists the fields of the ad settings and of their installer under the names they are bound by,
 * and creates the provider adapter.
 */
#include "ads/AdSettings.h"

#include "ads/MAXAdProviderAdapter.h"

namespace kivo {

// The base class binds its own fields first; leaving that call out would drop them from the
// binding.
void AdSettings::Bind(engine::Fields& f) {
  ModuleSettings::Bind(f);
  f("providerFactoryKey", providerFactoryKey);
  f("appID", appID);
  f("interstitialAdID", interstitialAdID);
  f("rewardedAdID", rewardedAdID);
  f("bannerAdID", bannerAdID);
  f("ironSourceApplicationKey", ironSourceApplicationKey);
  f("mintegralAppId", mintegralAppId);
  f("mintegralAppKey", mintegralAppKey);
  f("gAdAppId", gAdAppId);
  f("appLovinSDKKey", appLovinSDKKey);
  f("snapAppStoreAppId", snapAppStoreAppId);
  f("skAdNetworkIds", skAdNetworkIds);
  f("_adjustIAPToken", _adjustIAPToken);
  f("_adjustSubscriptionToken", _adjustSubscriptionToken);
  f("_adjustPrePermissionPromptToken", _adjustPrePermissionPromptToken);
  f("_adjustApplePopupToken", _adjustApplePopupToken);
  f("adNetworkGameId", adNetworkGameId);
}

// The adapter is built without these settings; they reach it later, through the argument of its
// Initialize.
std::shared_ptr<IAdProviderAdapter> AdSettings::GetAdapter() const {
  return std::make_shared<MAXAdProviderAdapter>();
}

void AdSettingsInstaller::Bind(engine::Fields& f) {
  f("adSettings", adSettings);
  f("contextKeys", contextKeys);
}

}  // namespace kivo
