#pragma once

#include <memory>

#include "core/SDKInitializationStep.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Fields.h"
#include "platform/engine/Multicast.h"

namespace kivo {

// The contract of every framework module. The root hands a module its settings (IConfigurable),
// and once the framework has started forwards frames, pauses and quits to it; it never disposes one.
// Every module builds on ModuleBase (core/ModuleBase.h), which answers the shared part of it.
class IModule {
 public:
  virtual ~IModule() = default;
  // Raised once, when the module's set-up is complete.
  virtual engine::Multicast<>& InitCompleted() = 0;
  virtual bool IsInitRequested() const = 0;
  virtual bool IsInitCompleted() const = 0;
  virtual void Dispose() = 0;
  virtual void Update(float deltaTime) = 0;
  // True when the app goes to the background, false when it comes back.
  virtual void OnAppPause(bool pause) = 0;
  virtual void OnAppQuit() = 0;
  virtual std::shared_ptr<SDKInitializationStep> GetInitializationStep() const = 0;
};

// A module over its settings interface T.
template <typename T>
class IConfigurable {
 public:
  virtual ~IConfigurable() = default;
  // Stores the settings and starts the set-up.
  virtual void Initialize(std::shared_ptr<T> settings) = 0;
  virtual std::shared_ptr<T> GetSettings() const = 0;
};

// Base of every module settings record: names the start-up step after whose completion the module
// finishes its set-up.
class ModuleSettings : public engine::Asset {
 public:
  void Bind(engine::Fields& f) override { f("_moduleInitializationStep", _moduleInitializationStep); }
  const std::shared_ptr<SDKInitializationStep>& ModuleInitializationStep() const { return _moduleInitializationStep; }
  void SetModuleInitializationStep(std::shared_ptr<SDKInitializationStep> step) {
    _moduleInitializationStep = std::move(step);
  }

 private:
  std::shared_ptr<SDKInitializationStep> _moduleInitializationStep;
};

}  // namespace kivo
