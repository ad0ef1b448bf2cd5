#include <gtest/gtest.h>

#include "ads/AdManagerInitializationStep.h"
#include "ads/AdSettings.h"
#include "ads/AdsTypes.h"
#include "ads/MAXSDKInitializationStep.h"
#include "core/CoreTypes.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/assets/Resources.h"
#include "platform/engine/Engine.h"

namespace {

// The ad settings the game ships: the installer names the settings, the settings name the ad step,
// and the ad step names the mediation SDK's step as its provider and as what it waits for.
TEST(AdAssetsTest, TheShippedAdSettingsLoadAsOneChain) {
  engine::Engine engine;
  kivo::RegisterCoreTypes();
  kivo::RegisterAdsTypes();
  engine::AssetDatabase::Current().SetRoot(KIVO_ASSETS_DIR);

  auto installer = engine::Resources::Load<kivo::AdSettingsInstaller>("settings/Kivo/Installers/AdSettingsInstaller");
  ASSERT_TRUE(installer);
  EXPECT_EQ(installer->contextKeys, std::vector<std::string>{"Android"});
  auto settings = installer->adSettings;
  ASSERT_TRUE(settings);
  EXPECT_FALSE(settings->GetInterstitialAdID().empty());
  EXPECT_FALSE(settings->GetRewardedAdID().empty());
  EXPECT_FALSE(settings->GetBannerAdID().empty());
  EXPECT_FALSE(settings->GetAppLovinSDKKey().empty());

  auto adStep = std::dynamic_pointer_cast<kivo::AdManagerInitializationStep>(settings->ModuleInitializationStep());
  ASSERT_TRUE(adStep);
  auto provider = std::dynamic_pointer_cast<kivo::MAXSDKInitializationStep>(adStep->ProviderInitStep());
  ASSERT_TRUE(provider);
  ASSERT_EQ(adStep->Dependencies().size(), 1u);
  EXPECT_EQ(adStep->Dependencies()[0], adStep->ProviderInitStep());
}

}  // namespace
