#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/ui/Selectable.h"

namespace kivo {

// The data-collection switch: mirrors the public account record's collectData.
class GDPRPopupUI : public engine::Component {
 public:
  GDPRPopupUI();
  void Bind(engine::Fields& f) override;
  void Awake() override;
  void OnToggle(bool toggled);

  engine::Ref<engine::Toggle> dataCollectionToggle;

 private:
  void ShowStoredValue();
};

// A popup opener with nothing to open on this platform.
class UIConsentPopupOpener : public engine::Component {
 public:
  UIConsentPopupOpener();
  void OpenPopup() {}
};

// The system's tracking-permission prompt exists only on the other platform; these are its stand-ins here.
class KivoATTWrapper {
 public:
  static void RequestATTPermission(const std::string& objectName, const std::string& callback);
  static int RequestATTStatus() { return -1; }
  static bool RequestATTApplicable() { return false; }
};

}  // namespace kivo
