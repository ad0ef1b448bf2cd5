/*
 * Starts the consent request on the root and finalizes the step from a one-shot ConsentApplied
 * handler.
 */
#include "measurement/ConsentInitializationStep.h"

#include "core/KivoGameManager.h"
#include "core/contracts/IConsentManager.h"
#include "platform/engine/Log.h"

namespace kivo {

void ConsentInitializationStep::InternalStep() {
  auto* root = KivoGameManager::Instance();
  auto consent = root ? root->ConsentManager() : nullptr;
  if (!consent) {
    engine::Log::Error("[INITIALIZER] " + StepName() + ": no consent module; the step cannot complete.");
    return;
  }
  // The handler is stored in the consent module's own event, so a strong pointer in it would keep
  // the module alive.
  std::weak_ptr<IConsentManager> weakConsent = consent;
  const engine::ListenerKey key{this, 1};
  // Subscribed before the request starts, so an immediate answer is not missed.
  consent->ConsentApplied().Add(
      key, [self = StepRef(*this), weakConsent, key](ConsentChangeReason, ConsentApplicability, bool, bool) {
        if (auto c = weakConsent.lock()) c->ConsentApplied().Remove(key);
        if (auto step = self.Lock()) step->FinalizeStep();
      });
  root->StartCoroutine(consent->RequestConsent());
}

}  // namespace kivo
