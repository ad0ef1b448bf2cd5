#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Asset.h"
#include "platform/engine/Fields.h"
#include "platform/engine/Multicast.h"

namespace kivo {

// A node of the start-up graph (a settings asset; its asset name is its name in the logs). Run starts
// the unfinished dependencies depth first, in list order, then the step's own work; completion is
// always reported on the main thread, through the root's queue, in a later frame. No time-out, no
// failure state: a step that never finalizes holds back every step above it.
class SDKInitializationStep : public engine::Asset, public std::enable_shared_from_this<SDKInitializationStep> {
 public:
  void Bind(engine::Fields& f) override;

  void Run();
  // Raised once, on the main thread, when the step completes.
  engine::Multicast<>& Initialized() { return _initialized; }
  bool IsInitialized() const { return _isInitialized; }
  bool IsInitRequested() const { return _initRequested; }

  // Reports completion; may be called on any thread.
  void FinalizeStep();

  const std::vector<std::shared_ptr<SDKInitializationStep>>& Dependencies() const { return _dependencies; }
  void SetDependencies(std::vector<std::shared_ptr<SDKInitializationStep>> dependencies) {
    _dependencies = std::move(dependencies);
  }
  // The asset name (its file name when loaded from resources).
  std::string AssetName() const;
  const std::string& StepName() const { return _name; }

 protected:
  // The step's own work; must end, at once or later, in exactly one FinalizeStep().
  virtual void InternalStep();

  // Reaches this step from a later callback only while it exists: a step owned by a shared pointer
  // (every asset) is held weakly, one that is not (made on the stack) directly.
  class StepRef {
   public:
    explicit StepRef(SDKInitializationStep& step)
        : _weak(step.weak_from_this()), _unowned(step.weak_from_this().expired() ? &step : nullptr) {}
    template <typename T = SDKInitializationStep>
    std::shared_ptr<T> Lock() const {
      if (_unowned) return std::shared_ptr<T>(std::shared_ptr<void>(), static_cast<T*>(_unowned));
      return std::static_pointer_cast<T>(_weak.lock());
    }

   private:
    std::weak_ptr<SDKInitializationStep> _weak;
    SDKInitializationStep* _unowned;
  };

 private:
  void OnDependencyInitialized(SDKInitializationStep* dependency);
  bool AllDependenciesComplete() const;

  engine::Multicast<> _initialized;
  std::vector<std::shared_ptr<SDKInitializationStep>> _dependencies;
  bool _initRequested = false;
  bool _isInitialized = false;
  std::map<const SDKInitializationStep*, bool> _dependencyInitStatus;
  std::string _name;
};

}  // namespace kivo
