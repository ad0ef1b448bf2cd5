#pragma once

// ModuleBase: the plumbing every framework module shares, so that a module's own file shows only what
// is its own. A module derives from it with its interface, its settings interface and its key:
//
//   class FooManager : public ModuleBase<IFooManager, IFooSettings, ModuleKeys::Foo> {
//    public:
//     void Initialize(std::shared_ptr<IFooSettings> s) override {
//       settings = std::move(s);
//       initRequested = true;
//       ...                      // the module's own set-up, now or when its start-up step completes
//       CompleteInit();          // IsInitCompleted() turns true and InitCompleted is raised
//     }
//   };
//
// What the base gives:
// - `ModuleKey` and the static context tests `IsValidContext` and `IsCurrentContext` (ModuleFactory);
// - the `InitCompleted` event with `IsInitRequested` and `IsInitCompleted`, answered from the protected
//   flags `initRequested` and `initCompleted`, and `CompleteInit()` to set the second and raise the event;
// - `GetSettings` (the protected `settings`) and `GetInitializationStep`, the start-up step named in the
//   settings record (null when the record names none or is no `ModuleSettings`);
// - empty `Dispose`, `Update`, `OnAppPause` and `OnAppQuit` hooks: override those the module needs.
// `Initialize` and the module's own interface stay the module's to write.

#include <memory>
#include <string_view>

#include "core/IModule.h"
#include "core/ModuleFactory.h"

namespace kivo {

template <typename Interface, typename Settings, const std::string_view& Key>
class ModuleBase : public Interface {
 public:
  static constexpr std::string_view ModuleKey = Key;
  static bool IsValidContext(std::string_view contextKey) {
    return ModuleFactory::IsValidContext(ModuleKey, contextKey);
  }
  static bool IsCurrentContext(std::string_view contextKey) {
    return ModuleFactory::IsCurrentContext(ModuleKey, contextKey);
  }

  // IConfigurable
  std::shared_ptr<Settings> GetSettings() const override { return settings; }

  // IModule
  engine::Multicast<>& InitCompleted() override { return _initCompleted; }
  bool IsInitRequested() const override { return initRequested; }
  bool IsInitCompleted() const override { return initCompleted; }
  void Dispose() override {}
  void Update(float) override {}
  void OnAppPause(bool) override {}
  void OnAppQuit() override {}
  std::shared_ptr<SDKInitializationStep> GetInitializationStep() const override {
    auto record = std::dynamic_pointer_cast<ModuleSettings>(settings);
    return record ? record->ModuleInitializationStep() : nullptr;
  }

 protected:
  // The set-up is complete: from now on IsInitCompleted() is true; InitCompleted is raised.
  void CompleteInit() {
    initCompleted = true;
    _initCompleted.Raise();
  }

  std::shared_ptr<Settings> settings;
  bool initRequested = false;
  bool initCompleted = false;

 private:
  engine::Multicast<> _initCompleted;
};

}  // namespace kivo
