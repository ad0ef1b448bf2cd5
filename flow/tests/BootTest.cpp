#include "ads/AdsTypes.h"
#include "core/CoreDataTypes.h"
#include "core/CoreTypes.h"
#include "core/KivoGameManager.h"
#include "flow/RemoteConfigManager.h"
#include "flow/SoundManager.h"
#include "flow/tests/FlowFixture.h"
#include "measurement/MeasurementTypes.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/tests/PumpUntil.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderTypes.h"
#include "platform/ui/UiTypes.h"
#include "ui/UiModuleTypes.h"

namespace {

// The shipped logo and splash scenes, with the framework root they carry.
class Boot : public flowtest::FlowTest {
 protected:
  Boot() {
    kivo::KivoGameManager::ResetStatics();
    engine::RegisterEngineTypes();
    engine::RegisterUiTypes();
    engine::RegisterRenderTypes();
    engine::RegisterCameraTypes();
    engine::RegisterAudioTypes();
    kivo::RegisterCoreTypes();
    kivo::RegisterCoreDataTypes();
    kivo::RegisterAdsTypes();
    kivo::RegisterMeasurementTypes();
    kivo::RegisterUiModuleTypes();
    auto& assets = engine::AssetDatabase::Current();
    assets.SetRoot(KIVO_ASSETS_DIR);
    EXPECT_TRUE(assets.RegisterScene("PelkoLogoScene"));
    EXPECT_TRUE(assets.RegisterScene("SplashScreen"));
    RegisterEmptyScenes({"MirrorScene", "RazuDuvo", "MessyHome", "RepaintRoom", "PickWallColor", "BabyBored"});
  }
  ~Boot() override { kivo::KivoGameManager::ResetStatics(); }
  std::string Loaded() { return engine.activeScene().name(); }
};

TEST_F(Boot, FromTheLogoSceneThroughTheSplashSceneToLevelOne) {
  // In the editor the router does not wait for the consent popup (answered by a player on phones).
  engine::Application::SetPlatform(engine::RuntimePlatform::LinuxEditor);
  ASSERT_TRUE(engine.LoadSceneNow("PelkoLogoScene")) << log.Joined();
  EXPECT_EQ(engine::Application::targetFrameRate(), 60);
  ASSERT_NE(kivo::KivoGameManager::Instance(), nullptr);
  engine.RunSeconds(1.9);
  EXPECT_EQ(Loaded(), "PelkoLogoScene");
  ASSERT_TRUE(engine.RunUntil([&] { return Loaded() == "SplashScreen"; }, 30));
  ASSERT_NE(kivo::RemoteConfigManager::instance.get(), nullptr);
  // A fresh install resumes its default saved scene, the first of the order, once the start-up steps
  // (answered on the SDK stand-ins' threads) let the router go on.
  ASSERT_TRUE(engine::PumpUntil(engine, [&] { return Loaded() == "MirrorScene"; })) << log.Joined();
  EXPECT_FALSE(log.Contains("Scene Not Available to load"));
  EXPECT_EQ(kivo::StaticData::GetLevel(), 1);
  EXPECT_EQ(kivo::StaticData::GetLastScene(), "MirrorScene");
  // the router, the sound manager and the root live on
  EXPECT_NE(kivo::RemoteConfigManager::instance.get(), nullptr);
  ASSERT_NE(kivo::SoundManager::instance.get(), nullptr);
  EXPECT_EQ(kivo::SoundManager::instance->audioSFX.size(), 4u);
  EXPECT_NE(kivo::KivoGameManager::Instance(), nullptr);
}

}  // namespace
