#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/Autoplayer.h"
#include "flow/FlowTypes.h"
#include "flow/GameSettings.h"
#include "flow/LevelsOrder.h"
#include "flow/SoundManager.h"
#include "flow/StaticData.h"
#include "kit/KitTypes.h"
#include "levels/LevelTypes.h"
#include "platform/anim/Animator.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/assets/Resources.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/physics/ColliderPicker.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderTypes.h"
#include "platform/services/ServiceTypes.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UiTypes.h"

namespace storytest {

using engine::PlayerPrefs;
using kivo::StaticData;

inline std::shared_ptr<kivo::LevelsOrderScriptable> MakeOrder(const std::vector<std::string>& names) {
  auto order = std::make_shared<kivo::LevelsOrderScriptable>();
  order->levelsOrder.scenesName = names;
  return order;
}

// An order with `scene` at level 3 between stand-ins, so any advance shows where it went.
inline std::vector<std::string> Around(const std::string& scene, const std::string& next = "After") {
  return {"MirrorScene", "MirrorScene", "Before", scene, next, "Later"};
}

// A fresh engine on a 1/60 s clock with the game's assets, an empty in-memory preference store, a fresh
// process state, scripted input, and the game's sound player (kept across loads, as the splash scene's).
class StoryTest : public ::testing::Test {
 protected:
  StoryTest() {
    engine.SetClock(std::make_unique<engine::FixedStepClock>(1.0 / 60.0));
    PlayerPrefs::SetStore(nullptr);
    engine::Application::SetPlatform(engine::RuntimePlatform::Android);
    StaticData::ResetRunTimeValues();
    engine::RegisterEngineTypes();
    engine::RegisterRenderTypes();
    engine::RegisterCameraTypes();
    engine::RegisterUiTypes();
    engine::RegisterAnimTypes();
    engine::RegisterAudioTypes();
    engine::RegisterPhysicsTypes();
    services::RegisterServiceTypes();  // the scenes that start the social SDK read its settings
    engine::InstallMainCameraPicker();
    kivo::RegisterFlowTypes();
    kivo::RegisterKitTypes();
    kivo::RegisterLevelTypes();
    engine::InputSystem::Current().SetSource(script);
    engine::AssetDatabase::Current().SetRoot(KIVO_ASSETS_DIR);
    settings = engine::Resources::Load<kivo::GameSettings>("settings/GameSettings");
    MakeSoundPlayer();
  }
  ~StoryTest() override {
    PlayerPrefs::SetStore(nullptr);
    StaticData::ResetRunTimeValues();
  }

  static bool HasSceneFile(const std::string& name) {
    return std::filesystem::exists(std::filesystem::path(KIVO_ASSETS_DIR) / "scenes" / (name + ".json"));
  }

  // The playing order of the run; its story scenes come from their files, other names are empty scenes.
  void UseOrder(const std::vector<std::string>& names) {
    ASSERT_TRUE(settings);
    settings->levelOrders = MakeOrder(names);
    for (const auto& n : names) {
      if (engine.HasScene(n)) continue;
      if (HasSceneFile(n)) {
        ASSERT_TRUE(engine::AssetDatabase::Current().RegisterScene(n));
      } else {
        engine.RegisterScene(n, [](engine::Scene&) { return true; });
      }
    }
  }

  // Saved progress as a previous run left it.
  static void Saved(int level, const std::string& scene) {
    StaticData::SetLevel(level);
    StaticData::SetLastScene(scene);
  }

  // The first scene of a run, as the start-up router loads it.
  void Boot(const std::string& name) { ASSERT_TRUE(engine.LoadSceneNow(name)) << name; }

  std::string Active() { return engine.activeScene().name(); }

  static engine::GameObject* Shown(const std::string& path) { return engine::ScriptedInput::FindActive(path); }

  // Runs frames until `done` holds; false after `seconds` of game time.
  bool RunUntil(const std::function<bool()>& done, double seconds = 30.0) {
    return engine.RunUntil(done, static_cast<int>(seconds * 60.0));
  }
  bool RunUntilScene(const std::string& name, double seconds = 30.0) {
    return RunUntil([&] { return Active() == name && !engine.loadPending(); }, seconds);
  }
  bool RunUntilShown(const std::string& path, double seconds = 30.0) {
    return RunUntil([&] { return Shown(path) != nullptr; }, seconds);
  }
  // Seconds of game time until `path` shows (negative when it does not within `limit`).
  double SecondsUntilShown(const std::string& path, double limit = 30.0) {
    double start = engine::Time::timeAsDouble();
    if (!RunUntilShown(path, limit)) return -1.0;
    return engine::Time::timeAsDouble() - start;
  }

  // Taps like a player: through the input layer, on what the screen shows.
  void Tap(const std::string& path) {
    ASSERT_TRUE(Shown(path)) << path << " is not shown";
    script->TapOn(path).Wait(1);
    engine.RunFrames(3);
  }

  // Plays the scene's own "autoplay" play-through.
  void Autoplay(const std::string& scene) {
    const engine::Json* doc = engine::AssetDatabase::Current().SceneDocument(scene);
    ASSERT_TRUE(doc && doc->contains("autoplay")) << scene << " has no play-through";
    std::string error;
    ASSERT_TRUE(app::Autoplayer::AddSteps(*script, (*doc)["autoplay"], error)) << error;
  }

  engine::Animator* AnimatorAt(const std::string& path) {
    engine::GameObject* o = engine::ScriptedInput::FindActive(path);
    return o ? o->GetComponent<engine::Animator>() : nullptr;
  }
  std::string StateOf(const std::string& path) {
    engine::Animator* a = AnimatorAt(path);
    return a ? a->GetCurrentStateName() : "(no animator)";
  }

  // A sound player that lives across loads, whose clips play long enough to be counted afterwards.
  void MakeSoundPlayer() {
    auto& o = engine.CreateObject("SoundManager");
    o.SetActive(false);
    auto& sound = o.AddComponent<kivo::SoundManager>();
    sound.gameSettigns = settings;
    for (int i = 0; i < 16; ++i) {
      auto& source = engine.CreateObject("SFX", &o).AddComponent<engine::AudioSource>();
      source.SetPlayOnAwake(false);
      sound.audioSFX.emplace_back(&source);
    }
    for (size_t id = 1; id < kivo::kClipNames.size(); ++id) {
      auto clip = std::make_shared<engine::AudioClip>(kivo::kClipNames[id], 10000.0f);
      sound.clipDetail.push_back({static_cast<kivo::eClipName>(id), clip, 1.0f});
    }
    o.SetActive(true);
  }
  // How often the sound player has played `clip`.
  static int Played(kivo::eClipName clip) {
    kivo::SoundManager* sound = kivo::SoundManager::instance.get();
    if (!sound) return 0;
    std::shared_ptr<engine::AudioClip> played;
    for (const auto& entry : sound->clipDetail)
      if (entry.clipName == clip) played = entry.clip;
    int n = 0;
    for (const auto& source : sound->audioSFX)
      if (played && source && source->isPlaying() && source->clip() == played) ++n;
    return n;
  }

  engine::Engine engine;
  engine::LogCapture log;
  std::shared_ptr<engine::ScriptedInput> script = std::make_shared<engine::ScriptedInput>();
  std::shared_ptr<kivo::GameSettings> settings;

 private:
};

}  // namespace storytest
