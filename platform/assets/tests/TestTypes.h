/*
 * Small components and settings assets for the asset tests, along with a log of Awake calls and a
 * temporary assets root. RegisterTestTypes ties the classes to the type names used in the JSON
 * files, so it must run before anything is loaded. Bind then gives the loader each field under its
 * JSON name, and Awake records the component in the list returned by Awakened.
 */
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Asset.h"
#include "platform/engine/Engine.h"
#include "platform/engine/tests/TempFolder.h"
#include "platform/engine/Fields.h"
#include "platform/engine/TypeRegistry.h"

namespace assetstest {

using namespace engine;

// Awake of every test component appends "<object>.<type>" here.
inline std::vector<std::string>& Awakened() {
  // One list for the whole process, so a test that checks it must clear it first.
  static std::vector<std::string> calls;
  return calls;
}

// Refers to its own type through two fields, which lets files share an asset or form a loop.
class TestSettings : public Asset {
 public:
  void Bind(Fields& f) override {
    f("lives", lives);
    f("title", title);
    f("fallback", fallback);
    f("extra", extra);
    f("prefab", prefab);
  }
  // Not a bound field: it counts loads, and shared settings must stay at 1.
  void OnLoaded() override { ++loadedCalls; }
  int lives = 0;
  std::string title;
  std::shared_ptr<TestSettings> fallback;
  std::shared_ptr<TestSettings> extra;
  Ref<GameObject> prefab;
  int loadedCalls = 0;
};

// Exists to be the wrong type when a file holds TestSettings.
class OtherSettings : public Asset {};

class Mover : public Component {
 public:
  void Bind(Fields& f) override { f("speed", speed); }
  void Awake() override { Awakened().push_back(name() + ".Mover"); }
  float speed = 0.0f;
};

enum class Mood { Calm, Happy, Angry };
// Must keep the order of the enumerators, since position is the only link between them: "Angry" at
// index 2 is Mood::Angry.
inline constexpr std::string_view kMoodNames[] = {"Calm", "Happy", "Angry"};

// Neither a component nor an asset. Its Bind is a plain method, and errors name its members
// through the list, as in steps[1].target.
struct Step {
  std::string label;
  float delay = 0.0f;
  Ref<GameObject> target;
  void Bind(Fields& f) {
    f("label", label);
    f("delay", delay);
    f("target", target);
  }
};

// One field of every kind a file can set.
class Kitchen : public Component {
 public:
  void Bind(Fields& f) override {
    f("flag", flag);
    f("count", count);
    f("big", big);
    f("ratio", ratio);
    f("precise", precise);
    f("title", title);
    f.Field("mood", mood, kMoodNames);
    f("size", size);
    f("offset", offset);
    f("rect", rect);
    f("turn", turn);
    f("tint", tint);
    f("numbers", numbers);
    f("words", words);
    f("switches", switches);
    f("steps", steps);
    f("other", other);
    f("mover", mover);
    f("pivot", pivot);
    f("movers", movers);
    f("settings", settings);
    f("prefab", prefab);
  }
  void Awake() override {
    Awakened().push_back(name() + ".Kitchen");
    // Records whether the reference was already set at this moment; looking after the load could
    // not tell.
    moverBoundAtAwake = static_cast<bool>(mover);
  }
  bool flag = false;
  int count = 0;
  int64_t big = 0;
  float ratio = 0.0f;
  double precise = 0.0;
  std::string title;
  Mood mood = Mood::Calm;
  Vec2 size{0.0f};
  Vec3 offset{0.0f};
  Vec4 rect{0.0f};
  // The identity rotation, with w first.
  Quat turn{1.0f, 0.0f, 0.0f, 0.0f};
  Color tint;
  std::vector<int> numbers;
  std::vector<std::string> words;
  std::vector<bool> switches;
  std::vector<Step> steps;
  Ref<GameObject> other;
  Ref<Mover> mover;
  Ref<Transform> pivot;
  std::vector<Ref<Mover>> movers;
  std::shared_ptr<TestSettings> settings;
  Ref<GameObject> prefab;
  // Left out of Bind, as Awake sets it and not the file.
  bool moverBoundAtAwake = false;
};

// References inside a prefab.
class Holder : public Component {
 public:
  void Bind(Fields& f) override {
    f("shine", shine);
    f("self", self);
    f("mover", mover);
    f("settings", settings);
  }
  void Awake() override { Awakened().push_back(name() + ".Holder"); }
  Ref<GameObject> shine;
  Ref<GameObject> self;
  Ref<Mover> mover;
  std::shared_ptr<TestSettings> settings;
};

class PaddedTransform : public Transform {
 public:
  void Bind(Fields& f) override {
    // Without this call the base class's own fields would no longer be bound.
    Transform::Bind(f);
    f("padding", padding);
  }
  float padding = 0.0f;
};

// Fixtures call this before every test, so registering a name again must do no harm.
inline void RegisterTestTypes() {
  RegisterEngineTypes();
  TypeRegistry::RegisterAsset<TestSettings>("TestSettings");
  TypeRegistry::RegisterAsset<OtherSettings>("OtherSettings");
  TypeRegistry::RegisterComponent<Mover>("Mover");
  TypeRegistry::RegisterComponent<Kitchen>("Kitchen");
  TypeRegistry::RegisterComponent<Holder>("Holder");
  TypeRegistry::RegisterComponent<PaddedTransform>("PaddedTransform");
}

// A fresh assets root per test, removed afterwards.
class TempAssets : public engine::TempFolder {
 public:
  TempAssets() : TempFolder("kivo-assets") {}
  void Write(const std::string& relative, std::string_view text) const {
    // Must be relative: joining an absolute path would discard the root.
    auto file = Path() / relative;
    // Opening a file for writing does not create its folders.
    std::filesystem::create_directories(file.parent_path());
    // Replaces an earlier file of that name. The temporary stream closes at the end of the
    // statement, so the text can be read as soon as Write returns.
    std::ofstream(file, std::ios::binary) << text;
  }
};

}  // namespace assetstest
