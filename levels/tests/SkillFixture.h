#pragma once

#include <string>
#include <vector>

#include "levels/tests/StoryFixture.h"

namespace storytest {

// The story fixture with what skill levels add: play-throughs given as steps.
class SkillTest : public StoryTest {
 protected:
  // A later scene of the run at its place in the order (the first of the run with `firstOfRun`).
  void Play(const std::string& scene, int level, bool firstOfRun = false) {
    Saved(level, scene);
    StaticData::isStarted = !firstOfRun;
    Boot(scene);
  }
  // Steps in the play-through format, played through the input layer.
  void Steps(const engine::Json& steps) {
    std::string error;
    ASSERT_TRUE(app::Autoplayer::AddSteps(*script, steps, error)) << error;
  }
  // A play-through of the scene file: its "autoplay", or another member.
  void PlayThrough(const std::string& scene, const std::string& member = "autoplay") {
    const engine::Json* doc = engine::AssetDatabase::Current().SceneDocument(scene);
    ASSERT_TRUE(doc && doc->contains(member)) << scene << " has no " << member;
    Steps((*doc)[member]);
  }
  // The finger lifts: what is left of the script is dropped.
  void LiftFinger() {
    script = std::make_shared<engine::ScriptedInput>();
    engine::InputSystem::Current().SetSource(script);
    engine.Frame();
  }
  bool RunUntilScriptDone(double seconds = 10.0) {
    return RunUntil([&] { return script->done(); }, seconds);
  }
  bool RunUntilLeft(const std::string& scene, double seconds) {
    return RunUntil([&] { return engine.loadPending() || Active() != scene; }, seconds);
  }
};

}  // namespace storytest
