#pragma once

#include <string>
#include <vector>

#include "levels/tests/StoryFixture.h"
#include "platform/physics/ColliderPicker.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/services/haptics/Haptics.h"

namespace storytest {

// Story fixture for levels whose objects are tapped on their colliders through the main camera, as the
// game does: physics types, the camera's collider picker and a fresh haptics recorder.
class ColliderSceneTest : public StoryTest {
 protected:
  ColliderSceneTest() {
    engine::RegisterPhysicsTypes();
    engine::InstallMainCameraPicker();
    engine::Haptics::Reset();
    // Every clip of the table under its own name, long enough to be counted afterwards.
    auto& clips = kivo::SoundManager::instance->clipDetail;
    clips.clear();
    for (size_t id = 1; id < kivo::kClipNames.size(); ++id)
      clips.push_back({static_cast<kivo::eClipName>(id),
                       std::make_shared<engine::AudioClip>(kivo::kClipNames[id], 10000.0f), 1.0f});
  }

  // The level at `level` of the order, later in the run (no overlay, no resume).
  void PlayAt(const std::vector<std::string>& order, int level) {
    UseOrder(order);
    Saved(level, order[static_cast<size_t>(level)]);
    StaticData::isStarted = true;
    Boot(order[static_cast<size_t>(level)]);
  }

  void Press(const std::string& path) {
    ASSERT_TRUE(Shown(path)) << path << " is not shown";
    script->PressOn(path);
    engine.RunFrames(2);
  }
  void Release() {
    script->Release();
    engine.RunFrames(2);
  }
  // A press anywhere on the screen, one frame down.
  void TapScreen() {
    script->Tap({540, 300}).Wait(1);
    engine.RunFrames(3);
  }

  static size_t Haptic(engine::HapticType type) { return engine::Haptics::Local().Count(type); }

  // Warnings and errors of the run, but for the optional overlay tap that gives up where none shows.
  std::vector<std::string> Complaints(bool overlayExpected) {
    std::vector<std::string> out;
    for (const auto& e : log.Entries()) {
      if (e.level == engine::LogLevel::Info) continue;
      if (e.text.find("[INPUT]") != std::string::npos && !overlayExpected) continue;
      out.push_back(e.text);
    }
    return out;
  }
};

}  // namespace storytest
