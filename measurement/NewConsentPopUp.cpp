/*
 * Carries out the two answers of the consent popup and reports each as a game event. Both handlers
 * make their change first and dispatch last, so a listener runs after the permission is saved or
 * the refusal has been passed on.
 */
#include "measurement/NewConsentPopUp.h"

#include "core/IGameEventManager.h"
#include "core/KivoGameManager.h"
#include "core/contracts/IConsentManager.h"
#include "core/platform/KivoPlatform.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

namespace kivo {
namespace {

// Looks the event module up on each call, as either the root or the module may be absent; the
// answer then stays in effect but goes unreported.
void DispatchResult(const char* result) {
  auto* root = KivoGameManager::Instance();
  auto events = root ? root->GameEventManager() : nullptr;
  if (!events) {
    engine::Log::Error("[CONSENT] No game event module: the consent popup's answer is not reported.");
    return;
  }
  events->DispatchGameEvent(GameEventType::OnKivoConsentPopupResult, std::vector<std::string>{result});
}

}  // namespace

NewConsentPopUp::NewConsentPopUp() {
  // Buttons find the method by this string, so it must keep matching the template even if the
  // method is renamed.
  Expose("OnYesButtonClick", &NewConsentPopUp::OnYesButtonClick);
  Expose("OnNoButtonClick", &NewConsentPopUp::OnNoButtonClick);
}

void NewConsentPopUp::Bind(engine::Fields& f) {
  f("_description", _description);
  f("_yesButtonText", _yesButtonText);
  f("_noButtonText", _noButtonText);
}

void NewConsentPopUp::OnYesButtonClick() {
  KivoPlatform::UserConsentData().ATTPermittedForKivo = true;
  KivoPlatform::SaveUserConsentData();
  DispatchResult("True");
}

void NewConsentPopUp::OnNoButtonClick() {
  auto* root = KivoGameManager::Instance();
  if (auto consent = root ? root->ConsentManager() : nullptr) {
    consent->ApplyConsent(ConsentChangeReason::Forced, false, false, false);
  } else {
    engine::Log::Error("[CONSENT] No consent module: the refusal is not applied.");
  }
  engine::Log::Info("[Consent]Forced Kivo consent with false");
  DispatchResult("False");
}

void NewConsentPopUp::SetButtonTexts(const std::string& yesButtonText, const std::string& noButtonText,
                                     const std::string& descriptionText) {
  // Each label is optional: an unbound one is skipped and the others are still set.
  if (_yesButtonText) _yesButtonText->SetText(yesButtonText);
  if (_noButtonText) _noButtonText->SetText(noButtonText);
  if (_description) _description->SetText(descriptionText);
}

SetActiveRelay::SetActiveRelay() {
  Expose("SetActive", &SetActiveRelay::SetActive);
}

void SetActiveRelay::SetActive(bool active) {
  gameObject().SetActive(active);
}

}  // namespace kivo
