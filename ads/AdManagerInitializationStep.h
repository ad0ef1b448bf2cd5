#pragma once

#include <memory>

#include "core/SDKInitializationStep.h"

namespace kivo {

// The ad module's start-up step. It has no work of its own (its dependencies decide when it
// completes); it names the mediation SDK's step, which the adapter waits for.
class AdManagerInitializationStep : public SDKInitializationStep {
 public:
  void Bind(engine::Fields& f) override {
    SDKInitializationStep::Bind(f);
    f("_providerInitStep", _providerInitStep);
  }
  const std::shared_ptr<SDKInitializationStep>& ProviderInitStep() const { return _providerInitStep; }
  void SetProviderInitStep(std::shared_ptr<SDKInitializationStep> step) { _providerInitStep = std::move(step); }

 private:
  std::shared_ptr<SDKInitializationStep> _providerInitStep;
};

}  // namespace kivo
