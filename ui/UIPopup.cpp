/*
 * Fills the popup's elements from a content item's details, passing over what either side lacks,
 * and then activates its object.
 */
#include "ui/UIPopup.h"

#include "platform/engine/GameObject.h"

namespace kivo {

void UIPopup::Bind(engine::Fields& f) {
  f("popupImage", popupImage);
  f("titleText", titleText);
  f("messageText", messageText);
  f("confirmationButtonText", confirmationButtonText);
}

void UIPopup::Show(const KivoContentItem& item) {
  if (auto icon = item.GetDetail<IconDetail>(""); icon && popupImage) popupImage->SetSprite(icon->ItemIcon());
  // Without this detail the texts keep what they held before, and the popup still opens.
  if (auto detail = item.GetDetail<UIPopupDetail>("")) {
    if (titleText) titleText->SetText(detail->Title());
    if (messageText) messageText->SetText(detail->Message());
    if (confirmationButtonText) confirmationButtonText->SetText(detail->ConfirmationButtonText());
  }
  gameObject().SetActive(true);
}

}  // namespace kivo
