/*
 * Runs a multi-page consent popup that shows one page at a time and keeps the player's two choices
 * in static state. Each enable reloads the stored consent, sets the toggles and opens the page
 * named by the static page value, so that value has to be set beforehand. The exposed setters
 * update the choices; confirming them hides the popup and raises ConsentApplied with the opening
 * reason and both flags.
 */
#include "measurement/ConsentManagementUI.h"

#include "core/KivoGameManager.h"
#include "core/platform/KivoPlatform.h"
#include "platform/engine/GameObject.h"

namespace kivo {

engine::Multicast<ConsentChangeReason, bool, bool>& ConsentManagementUI::ConsentApplied() {
  // A function-local static is built on first use, so subscribing works before any popup exists,
  // and all popups share one event.
  static engine::Multicast<ConsentChangeReason, bool, bool> event;
  return event;
}

// Static state outlives each popup, so it is put back by hand. This also drops the listeners,
// which must subscribe again.
void ConsentManagementUI::ResetStatics() {
  isAnalyticsConsentOn = false;
  isAdvertisementConsentOn = false;
  page = PageType::Welcome;
  PopupOpenReason = ConsentChangeReason::Forced;
  ConsentApplied().Clear();
}

// The exposed names are plain strings, so renaming a method does not rename what callers use.
ConsentManagementUI::ConsentManagementUI() {
  Expose("OpenWelcomePage", &ConsentManagementUI::OpenWelcomePage);
  Expose("OpenDetailsPage", &ConsentManagementUI::OpenDetailsPage);
  Expose("OpenReconsiderPage", &ConsentManagementUI::OpenReconsiderPage);
  Expose("OpenRequestDataPage", &ConsentManagementUI::OpenRequestDataPage);
  Expose("OpenDeleteDataPage", &ConsentManagementUI::OpenDeleteDataPage);
  Expose("OpenSettingsPage", &ConsentManagementUI::OpenSettingsPage);
  Expose("SetAnalyticsConsent", &ConsentManagementUI::SetAnalyticsConsent);
  Expose("SetAdvertisementConsent", &ConsentManagementUI::SetAdvertisementConsent);
  Expose("OnDetailsPageAcceptButtonClicked", &ConsentManagementUI::OnDetailsPageAcceptButtonClicked);
  Expose("OnIamSureButtonClicked", &ConsentManagementUI::OnIamSureButtonClicked);
  Expose("AutoGiveAllConsent", &ConsentManagementUI::AutoGiveAllConsent);
  Expose("CloseConsentPopup", &ConsentManagementUI::CloseConsentPopup);
  Expose("RequestModifyData", &ConsentManagementUI::RequestModifyData);
  Expose("DeleteData", &ConsentManagementUI::DeleteData);
}

void ConsentManagementUI::Bind(engine::Fields& f) {
  f("acceptButtonText", acceptButtonText);
  f("welcomePage", welcomePage);
  f("welcomeDetailsPage", welcomeDetailsPage);
  f("reconsiderPage", reconsiderPage);
  f("deleteDataPage", deleteDataPage);
  f("requestDataPage", requestDataPage);
  f("settingsPage", settingsPage);
  f("analyticsToggles", analyticsToggles);
  f("advertisementToggles", advertisementToggles);
  f("requestDataEmail", requestDataEmail);
  f("requestDataPhoneNumber", requestDataPhoneNumber);
  f("requestDataIdentifier", requestDataIdentifier);
  f("deleteDataEmail", deleteDataEmail);
  f("deleteDataIdentifier", deleteDataIdentifier);
}

void ConsentManagementUI::Awake() {
  SetUpToggles();
}

void ConsentManagementUI::OnEnable() {
  // Reloading here discards switch positions that were changed but not stored before the popup was
  // last hidden.
  SetUpToggles();
  switch (page) {
    case PageType::Welcome:
      OpenWelcomePage();
      break;
    case PageType::Details:
      OpenDetailsPage();
      break;
    case PageType::Reconsider:
      OpenReconsiderPage();
      break;
    case PageType::RequestDataPage:
      OpenRequestDataPage();
      break;
    case PageType::DeleteDataPage:
      OpenDeleteDataPage();
      break;
    case PageType::Settings:
      OpenSettingsPage();
      break;
  }
}

void ConsentManagementUI::SetUpToggles() {
  KivoPlatform::LoadConsent();
  const auto& record = KivoPlatform::UserConsentData();
  isAnalyticsConsentOn = record.AnalyticsConsent;
  isAdvertisementConsentOn = record.AdConsent;
  // Local copies keep the loaded values even if a toggle's change handler writes the static flags
  // during the loops.
  const bool analytics = isAnalyticsConsentOn, ad = isAdvertisementConsentOn;
  for (const auto& toggle : analyticsToggles)
    if (toggle) toggle->SetIsOn(analytics);
  // Called explicitly so that the flag and button text are right even with no toggles bound.
  SetAnalyticsConsent(analytics);
  for (const auto& toggle : advertisementToggles)
    if (toggle) toggle->SetIsOn(ad);
  SetAdvertisementConsent(ad);
}

// Unset pages are skipped. Passing an unset page therefore leaves every page that is set inactive.
void ConsentManagementUI::ShowOnly(const engine::Ref<engine::GameObject>& shown) {
  for (const auto* p :
       {&welcomePage, &welcomeDetailsPage, &reconsiderPage, &requestDataPage, &deleteDataPage, &settingsPage})
    if (*p) (*p)->SetActive(*p == shown);
}

void ConsentManagementUI::OpenWelcomePage() {
  ShowOnly(welcomePage);
}
void ConsentManagementUI::OpenDetailsPage() {
  ShowOnly(welcomeDetailsPage);
}
void ConsentManagementUI::OpenReconsiderPage() {
  ShowOnly(reconsiderPage);
}
void ConsentManagementUI::OpenRequestDataPage() {
  ShowOnly(requestDataPage);
}
void ConsentManagementUI::OpenDeleteDataPage() {
  ShowOnly(deleteDataPage);
}
void ConsentManagementUI::OpenSettingsPage() {
  ShowOnly(settingsPage);
}

void ConsentManagementUI::SetAnalyticsConsent(bool isOn) {
  isAnalyticsConsentOn = isOn;
  UpdateAcceptText();
}

void ConsentManagementUI::SetAdvertisementConsent(bool isOn) {
  isAdvertisementConsentOn = isOn;
  UpdateAcceptText();
}

void ConsentManagementUI::UpdateAcceptText() {
  // Both on gives "Start Playing"; analytics on with advertisement off gives "Continue".
  if (acceptButtonText)
    acceptButtonText->SetText(isAnalyticsConsentOn && isAdvertisementConsentOn ? "Start Playing" : "Continue");
}

void ConsentManagementUI::Hide() {
  gameObject().SetActive(false);
}

void ConsentManagementUI::RaiseApplied() {
  ConsentApplied().Raise(PopupOpenReason, isAnalyticsConsentOn, isAdvertisementConsentOn);
}

void ConsentManagementUI::OnDetailsPageAcceptButtonClicked() {
  // One refusal is enough: analytics on and advertisement off leads to the reconsider page, and
  // nothing is raised yet.
  if (!isAnalyticsConsentOn || !isAdvertisementConsentOn) {
    OpenReconsiderPage();
    return;
  }
  // Hidden before the listeners run, so a listener that opens the popup again is not undone.
  Hide();
  RaiseApplied();
}

// Raises the flags as they stand, refusals included, without the check made on the details page.
void ConsentManagementUI::OnIamSureButtonClicked() {
  Hide();
  RaiseApplied();
}

void ConsentManagementUI::AutoGiveAllConsent() {
  // The flags must be set before RaiseApplied, which reads them. The toggle widgets are not moved
  // here.
  SetAnalyticsConsent(true);
  SetAdvertisementConsent(true);
  Hide();
  RaiseApplied();
}

// Closes without raising ConsentApplied, so whoever waits for an answer goes on waiting.
void ConsentManagementUI::CloseConsentPopup() {
  Hide();
}

void ConsentManagementUI::RequestModifyData() {
  // With an input field unbound nothing happens and the popup stays open. Without a root no
  // request is made, but the popup still closes.
  if (!requestDataEmail || !requestDataPhoneNumber || !requestDataIdentifier) return;
  if (auto* root = KivoGameManager::Instance())
    root->RequestData(requestDataEmail->text(), requestDataPhoneNumber->text(), requestDataIdentifier->text());
  Hide();
}

void ConsentManagementUI::DeleteData() {
  if (!deleteDataEmail || !deleteDataIdentifier) return;
  if (auto* root = KivoGameManager::Instance()) root->DeleteData(deleteDataEmail->text(), deleteDataIdentifier->text());
  Hide();
}

ConsentButton::ConsentButton() {
  Expose("OnClick", &ConsentButton::OnClick);
}

void ConsentButton::Bind(engine::Fields& f) {
  f.Field("page", page, ConsentManagementUI::kPageTypeNames);
}

void ConsentButton::OnClick() {
  // The button has its own page member, hence the qualified name. This only chooses the page; it
  // is shown the next time the popup is enabled.
  ConsentManagementUI::page = page;
}

PartnerToggle::PartnerToggle() {
  Expose("OnPanelToggled", &PartnerToggle::OnPanelToggled);
}

void PartnerToggle::Bind(engine::Fields& f) {
  f("partnerPanel", partnerPanel);
  f("sizeOn", sizeOn);
  f("sizeOff", sizeOff);
}

void PartnerToggle::OnPanelToggled(bool isOn) {
  // Only the panel's height changes, between sizeOn and sizeOff.
  if (!partnerPanel) return;
  partnerPanel->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical,
                                          static_cast<float>(isOn ? sizeOn : sizeOff));
}

}  // namespace kivo
