#include "core/SDKInitializationStep.h"

#include <algorithm>

#include "core/KivoGameManager.h"
#include "core/ThreadNumber.h"
#include "platform/engine/Log.h"

namespace kivo {
namespace {

// Identity of a waiting step's completion handler in its dependencies' lists.
constexpr std::uintptr_t kDependencyHandlerTag = 1;

}  // namespace

void SDKInitializationStep::Bind(engine::Fields& f) {
  f("_dependencies", _dependencies);
}

std::string SDKInitializationStep::AssetName() const {
  if (!name().empty()) return name();
  const std::string& p = path();
  auto slash = p.find_last_of('/');
  return slash == std::string::npos ? p : p.substr(slash + 1);
}

bool SDKInitializationStep::AllDependenciesComplete() const {
  return std::all_of(_dependencies.begin(), _dependencies.end(),
                     [](const auto& d) { return !d || d->IsInitialized(); });
}

void SDKInitializationStep::Run() {
  // Each step that depends on this one runs it; once requested, its SDK may be reading the name on a
  // worker thread.
  if (_initRequested) return;
  _name = AssetName();
  for (const auto& d : _dependencies)
    if (d) _dependencyInitStatus[d.get()] = false;
  _initRequested = true;
  engine::Log::Info("[INITIALIZER] " + _name + " started initialization at " + std::to_string(ThreadNumber()) + ".");

  if (AllDependenciesComplete()) {
    engine::Log::Info("[INITIALIZER] " + _name + " already initialized");
    InternalStep();
    return;
  }
  StepRef self(*this);
  for (const auto& d : _dependencies) {
    if (!d) continue;
    _dependencyInitStatus[d.get()] = d->IsInitialized();
    if (d->IsInitialized()) continue;
    SDKInitializationStep* dependency = d.get();
    // A dependency may outlive the step that waits on it.
    d->Initialized().Add({this, kDependencyHandlerTag}, [self, dependency] {
      if (auto step = self.Lock()) step->OnDependencyInitialized(dependency);
    });
    d->Run();
  }
}

void SDKInitializationStep::OnDependencyInitialized(SDKInitializationStep* dependency) {
  engine::Log::Info("[INITIALIZER] " + std::to_string(ThreadNumber()) + " " + _name + " afterInit");
  dependency->Initialized().Remove({this, kDependencyHandlerTag});
  _dependencyInitStatus[dependency] = dependency->IsInitialized();
  bool all = std::all_of(_dependencyInitStatus.begin(), _dependencyInitStatus.end(),
                         [](const auto& entry) { return entry.second; });
  if (all) InternalStep();
}

void SDKInitializationStep::InternalStep() {
  engine::Log::Info("[INITIALIZER] " + std::to_string(ThreadNumber()) + " " + AssetName() + " internal step");
  FinalizeStep();
}

void SDKInitializationStep::FinalizeStep() {
  engine::Log::Info("[INITIALIZER] " + std::to_string(ThreadNumber()) + " " + _name + " finalizing step");
  // The queued completion keeps the step alive until it has run.
  KivoGameManager::RunFromMainThread([step = StepRef(*this).Lock()] {
    if (!step) return;
    engine::Log::Info("[INITIALIZER] " + step->_name + " finalized initialization.");
    step->_isInitialized = true;
    step->_initialized.Raise();
  });
}

}  // namespace kivo
