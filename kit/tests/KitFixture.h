#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "flow/FlowTypes.h"
#include "kit/KitTypes.h"
#include "platform/anim/Animator.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ColliderPicker.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderTypes.h"
#include "platform/ui/UiTypes.h"

namespace kittest {

using namespace engine;

// A fresh engine on a 1/60 s clock with one empty scene, and a main camera that looks down +Z from
// z = -10 so that one world unit is 100 screen pixels and the screen's centre is the world origin.
class KitScene : public ::testing::Test {
 protected:
  KitScene() {
    engine.SetClock(std::make_unique<FixedStepClock>(1.0 / 60.0));
    PlayerPrefs::SetStore(nullptr);
    RegisterUiTypes();
    RegisterPhysicsTypes();
    RegisterRenderTypes();
    RegisterCameraTypes();
    RegisterAnimTypes();
    kivo::RegisterFlowTypes();
    kivo::RegisterKitTypes();
    engine.RegisterScene("Nursery", [](Scene&) { return true; });
    engine.LoadSceneNow("Nursery");
    GameObject& eye = GameObject::Create("Main Camera");
    eye.SetTag("MainCamera");
    eye.transform().SetPosition({0, 0, -10});
    auto& camera = eye.AddComponent<Camera>();
    camera.SetOrthographic(true);
    camera.SetOrthographicSize(9.6f);
    InstallMainCameraPicker();
    InputSystem::Current().SetSource(script);
  }
  ~KitScene() override { PlayerPrefs::SetStore(nullptr); }

  // The screen point over world (x, y).
  static Vec2 Screen(float x, float y) { return {540.0f + 100.0f * x, 960.0f + 100.0f * y}; }

  GameObject& Object(const std::string& name, const Vec3& position, GameObject* parent = nullptr) {
    GameObject& o = GameObject::Create(name, parent);
    o.transform().SetPosition(position);
    return o;
  }
  BoxCollider& Box(const std::string& name, const Vec3& position, const Vec3& size, GameObject* parent = nullptr) {
    auto& box = Object(name, position, parent).AddComponent<BoxCollider>();
    box.SetSize(size);
    return box;
  }
  // Plays the script to its end, then `extra` frames more.
  void Play(int extra = 0) {
    engine.RunUntil([this] { return script->done(); }, 10000);
    engine.RunFrames(extra);
  }

  Engine engine;
  std::shared_ptr<ScriptedInput> script = std::make_shared<ScriptedInput>();
};

}  // namespace kittest
