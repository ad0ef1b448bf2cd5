#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "core/Delegate.h"
#include "core/contracts/ConsentScreens.h"
#include "core/contracts/ConsentTypes.h"
#include "platform/engine/Component.h"
#include "platform/engine/Multicast.h"
#include "platform/engine/Object.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

namespace kivo {

// The six-page consent-management popup. Its page and consent flags are class-wide, shared by every
// copy, live for the run and are not saved.
class ConsentManagementUI : public engine::Component, public ConsentManagementPopupState {
 public:
  enum class PageType {
    Welcome = 0,
    Details = 1,
    Reconsider = 2,
    RequestDataPage = 3,
    DeleteDataPage = 4,
    Settings = 5
  };
  static constexpr std::array<std::string_view, 6> kPageTypeNames = {"Welcome",         "Details",        "Reconsider",
                                                                     "RequestDataPage", "DeleteDataPage", "Settings"};
  // (reason, analyticsConsent, adConsent)
  using OnKivoConsentAppliedDelegate = Delegate<ConsentChangeReason, bool, bool>;

  ConsentManagementUI();
  void Bind(engine::Fields& f) override;
  void Awake() override;
  void OnEnable() override;

  void OpenWelcomePage();
  void OpenDetailsPage();
  void OpenReconsiderPage();
  void OpenRequestDataPage();
  void OpenDeleteDataPage();
  void OpenSettingsPage();
  void SetAnalyticsConsent(bool isOn);
  void SetAdvertisementConsent(bool isOn);
  void OnDetailsPageAcceptButtonClicked();
  void OnIamSureButtonClicked();
  void AutoGiveAllConsent();
  void CloseConsentPopup();
  void RequestModifyData();
  void DeleteData();

  // Class-wide state; PopupOpenReason comes with ConsentManagementPopupState, where the UI module stores it.
  static inline bool isAnalyticsConsentOn = false;
  static inline bool isAdvertisementConsentOn = false;
  static inline PageType page = PageType::Welcome;
  static engine::Multicast<ConsentChangeReason, bool, bool>& ConsentApplied();
  // Back to the state of process start (tests).
  static void ResetStatics();

  // Scene fields.
  engine::Ref<engine::Text> acceptButtonText;
  engine::Ref<engine::GameObject> welcomePage;
  engine::Ref<engine::GameObject> welcomeDetailsPage;
  engine::Ref<engine::GameObject> reconsiderPage;
  engine::Ref<engine::GameObject> deleteDataPage;
  engine::Ref<engine::GameObject> requestDataPage;
  engine::Ref<engine::GameObject> settingsPage;
  std::vector<engine::Ref<engine::Toggle>> analyticsToggles;
  std::vector<engine::Ref<engine::Toggle>> advertisementToggles;
  engine::Ref<engine::InputField> requestDataEmail;
  engine::Ref<engine::InputField> requestDataPhoneNumber;
  engine::Ref<engine::InputField> requestDataIdentifier;
  engine::Ref<engine::InputField> deleteDataEmail;
  engine::Ref<engine::InputField> deleteDataIdentifier;

 private:
  void SetUpToggles();
  void ShowOnly(const engine::Ref<engine::GameObject>& shown);
  void UpdateAcceptText();
  void Hide();
  void RaiseApplied();
};

// A page button: the page it names shows the next time the popup is enabled.
class ConsentButton : public engine::Component {
 public:
  ConsentButton();
  void Bind(engine::Fields& f) override;
  void OnClick();

  ConsentManagementUI::PageType page = ConsentManagementUI::PageType::Welcome;
};

// Folds a partner's panel open and shut with its toggle.
class PartnerToggle : public engine::Component {
 public:
  PartnerToggle();
  void Bind(engine::Fields& f) override;
  void OnPanelToggled(bool isOn);

  engine::Ref<engine::RectTransform> partnerPanel;
  int sizeOn = 220;
  int sizeOff = 110;
};

}  // namespace kivo
