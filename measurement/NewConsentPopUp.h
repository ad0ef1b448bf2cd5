#pragma once

#include <string>

#include "core/contracts/ConsentScreens.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/ui/Graphic.h"

namespace kivo {

// The publisher consent popup: a yes and a no button, wired in the popup's template. Neither button
// hides the popup; the template's own wiring does.
class NewConsentPopUp : public engine::Component, public INewConsentPopUp {
 public:
  NewConsentPopUp();
  void Bind(engine::Fields& f) override;

  // Stores the permission and reports ["True"]; the waiting consent request then applies consent on.
  void OnYesButtonClick();
  // Applies consent off at once and reports ["False"]; the permission stays unset, so a later yes in
  // this run still applies consent on, and the next launch asks again.
  void OnNoButtonClick();
  void SetButtonTexts(const std::string& yesButtonText, const std::string& noButtonText,
                      const std::string& descriptionText) override;

  engine::Ref<engine::Text> _description;
  engine::Ref<engine::Text> _yesButtonText;
  engine::Ref<engine::Text> _noButtonText;
};

// Lets a template's button switch an object on or off: the toolkit's buttons call methods by name,
// and an object itself answers none.
class SetActiveRelay : public engine::Component {
 public:
  SetActiveRelay();
  void SetActive(bool active);
};

}  // namespace kivo
