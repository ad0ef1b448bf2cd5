/*
 * Chains three asynchronous remote-configuration calls, each started in the callback of the one
 * before, so the defaults are set before the fetch and activation follows the fetch. The step is
 * finalized in the last callback.
 */
#include "core/FirebaseABTestingInitializationStep.h"

#include <map>
#include <string>
#include <variant>

#include "core/IABTestingManager.h"
#include "core/KivoExtensions.h"
#include "core/KivoGameManager.h"
#include "platform/engine/Log.h"
#include "platform/services/RemoteConfigService.h"

namespace kivo {
namespace {

// Each alternative of the boxed value has its own overload, so true becomes "true" rather than
// "1", and the integer 42 becomes "42".
std::string DefaultText(const ABBoxedValue& value) {
  struct {
    std::string operator()(bool b) const { return b ? "true" : "false"; }
    std::string operator()(float f) const { return KivoExtensions::ToInvariantFixedPointString(f); }
    std::string operator()(int32_t i) const { return std::to_string(i); }
    std::string operator()(const std::string& s) const { return s; }
    std::string operator()(int64_t i) const { return std::to_string(i); }
  } visitor;
  return std::visit(visitor, value);
}

// With no root, A/B module or settings the map is empty, and the chain of calls still runs with
// it.
std::map<std::string, std::string> ABDefaults() {
  std::map<std::string, std::string> out;
  auto* root = KivoGameManager::Instance();
  auto ab = root ? root->ABTestingManager() : nullptr;
  auto settings = ab ? ab->GetSettings() : nullptr;
  if (!settings) return out;
  for (const auto& [key, value] : settings->GetAllDefaultValues()) out[key] = DefaultText(value);
  return out;
}

}  // namespace

void FirebaseABTestingInitializationStep::InternalStep() {
  auto service = services::RemoteConfigService::Current();
  // The answers arrive on the service's worker, which lives as long as the service.
  services::RemoteConfigService* remote = service.get();
  // The callbacks carry this reference instead of a plain pointer, because the step may be gone
  // when the last answer arrives; Lock then gives null and nothing is finalized.
  StepRef self(*this);
  service->SetDefaultsAsync(ABDefaults(), [self, remote](bool) {
    engine::Log::Info("Firebase defaults setted async.");
    engine::Log::Info("Firebase fetching started.");
    remote->FetchAsync(0.0, [self, remote](bool) {
      engine::Log::Info("Firebase fetching finished.");
      engine::Log::Info("Firebase activating started.");
      remote->ActivateAsync([self](bool) {
        engine::Log::Info("Firebase fetched values activation finished.");
        if (auto step = self.Lock()) step->FinalizeStep();
      });
    });
  });
}

}  // namespace kivo
