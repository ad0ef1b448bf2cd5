#pragma once

#include <string>

#include "core/contracts/ConsentTypes.h"

namespace kivo {

// The consent module's popups as the UI module, which opens them, reaches them.

// The consent-management popup's open reason, stored by the UI module when it opens the popup. Class-wide;
// ConsentManagementUI reads it as its own PopupOpenReason.
struct ConsentManagementPopupState {
  static inline ConsentChangeReason PopupOpenReason = ConsentChangeReason::Forced;
};

// The publisher consent popup's texts, set when the UI module opens it for the native prompt.
class INewConsentPopUp {
 public:
  virtual ~INewConsentPopUp() = default;
  virtual void SetButtonTexts(const std::string& yesButtonText, const std::string& noButtonText,
                              const std::string& descriptionText) = 0;
};

}  // namespace kivo
