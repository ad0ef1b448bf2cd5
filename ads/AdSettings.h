/*
 * Holds the ad module's ids, keys and tokens as strings, and the installer that offers them to the
 * module set-up. Bind names each string for the engine, the getters hand out references to them
 * through the settings interface, and the setters replace them unchecked. The installer only tells
 * its base class which module it serves and which settings object to use.
 */
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/IModule.h"
#include "core/ModuleFactory.h"
#include "core/SettingsInstaller.h"
#include "core/contracts/IAdManager.h"

namespace kivo {

// The ad module's settings asset. Its start-up step is an AdManagerInitializationStep, which names
// the mediation SDK's step.
class AdSettings : public ModuleSettings, public IAdSettings {
 public:
  void Bind(engine::Fields& f) override;

  const std::string& GetProviderFactoryKey() const { return providerFactoryKey; }
  // The getters return a reference into this object, so it must not outlive the settings, and a
  // later call of the matching setter changes the text seen through it. A value that was neither
  // bound nor set reads as an empty string.
  const std::string& GetAppID() const override { return appID; }
  const std::string& GetInterstitialAdID() const override { return interstitialAdID; }
  const std::string& GetRewardedAdID() const override { return rewardedAdID; }
  const std::string& GetBannerAdID() const override { return bannerAdID; }
  const std::string& GetIronSourceApplicationKey() const override { return ironSourceApplicationKey; }
  const std::string& GetMintegralAppID() const override { return mintegralAppId; }
  const std::string& GetMintegralAppKey() const override { return mintegralAppKey; }
  const std::string& GetGADAppId() const override { return gAdAppId; }
  const std::string& GetAppLovinSDKKey() const override { return appLovinSDKKey; }
  const std::string& GetSnapAppStoreAppId() const override { return snapAppStoreAppId; }
  const std::string& GetSKAdNetworkIDs() const override { return skAdNetworkIds; }
  const std::string& GetAdjustIAPToken() const override { return _adjustIAPToken; }
  const std::string& GetAdjustSubscriptionToken() const override { return _adjustSubscriptionToken; }
  const std::string& GetAdjustPrePermissionPromptToken() const override { return _adjustPrePermissionPromptToken; }
  const std::string& GetAdjustApplePopupToken() const override { return _adjustApplePopupToken; }
  const std::string& GetAdNetworkGameID() const override { return adNetworkGameId; }
  // A new MAXAdProviderAdapter on every call.
  std::shared_ptr<IAdProviderAdapter> GetAdapter() const override;

  // The setters take their string by value and move it in, so a temporary is handed over without a
  // copy. Nobody is told of the change: code that copied the old value earlier keeps it.
  void SetProviderFactoryKey(std::string v) { providerFactoryKey = std::move(v); }
  void SetAppID(std::string v) { appID = std::move(v); }
  void SetInterstitialAdID(std::string v) { interstitialAdID = std::move(v); }
  void SetRewardedAdID(std::string v) { rewardedAdID = std::move(v); }
  void SetBannerAdID(std::string v) { bannerAdID = std::move(v); }
  void SetIronSourceApplicationKey(std::string v) { ironSourceApplicationKey = std::move(v); }
  void SetMintegralAppID(std::string v) { mintegralAppId = std::move(v); }
  void SetMintegralAppKey(std::string v) { mintegralAppKey = std::move(v); }
  void SetGADAppId(std::string v) { gAdAppId = std::move(v); }
  void SetAppLovinSDKKey(std::string v) { appLovinSDKKey = std::move(v); }
  void SetSnapAppStoreAppId(std::string v) { snapAppStoreAppId = std::move(v); }
  void SetSKAdNetworkIDs(std::string v) { skAdNetworkIds = std::move(v); }
  void SetAdjustIAPToken(std::string v) { _adjustIAPToken = std::move(v); }
  void SetAdjustSubscriptionToken(std::string v) { _adjustSubscriptionToken = std::move(v); }
  void SetAdjustPrePermissionPromptToken(std::string v) { _adjustPrePermissionPromptToken = std::move(v); }
  void SetAdjustApplePopupToken(std::string v) { _adjustApplePopupToken = std::move(v); }
  void SetAdNetworkGameID(std::string v) { adNetworkGameId = std::move(v); }

 private:
  // A string added here also needs its line in Bind, or the binding passes it over and it stays
  // empty until a setter is called.
  std::string providerFactoryKey;
  std::string appID;
  std::string interstitialAdID;
  std::string rewardedAdID;
  std::string bannerAdID;
  std::string ironSourceApplicationKey;
  std::string mintegralAppId;
  std::string mintegralAppKey;
  std::string gAdAppId;
  std::string appLovinSDKKey;
  std::string snapAppStoreAppId;
  std::string skAdNetworkIds;
  std::string _adjustIAPToken;
  std::string _adjustSubscriptionToken;
  std::string _adjustPrePermissionPromptToken;
  std::string _adjustApplePopupToken;
  std::string adNetworkGameId;
};

// Binds the ad settings when the context chosen for "advertisement-module" is one of its keys.
class AdSettingsInstaller : public SettingsInstaller<AdSettings, IAdSettings> {
 public:
  // The list is inherited, so it is assigned in the body; an initializer list cannot name a base
  // class's member. Bind names the same field, so this is a starting value.
  AdSettingsInstaller() { contextKeys = {"Android"}; }
  void Bind(engine::Fields& f) override;

  // Null until it is bound or assigned, and Settings() then returns null too.
  std::shared_ptr<AdSettings> adSettings;

 protected:
  // A view does not own its text, so return a constant that lives on, not a string built here.
  std::string_view ModuleKey() const override { return ModuleKeys::Advertisement; }
  std::shared_ptr<AdSettings> Settings() const override { return adSettings; }
};

}  // namespace kivo
