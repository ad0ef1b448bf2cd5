/*
 * Keeps a toggle and the public account record in step: Awake shows the stored choice and OnToggle
 * writes a new one. Both reach the record through PublicAccountStore, which yields null when a
 * link on the way is missing.
 */
#include "measurement/GDPRPopupUI.h"

#include "core/IDataManager.h"
#include "core/KivoGameManager.h"
#include "platform/engine/Log.h"

namespace kivo {
namespace {

std::shared_ptr<GameData<PublicAccountData>> PublicAccountStore() {
  auto* root = KivoGameManager::Instance();
  auto data = root ? root->DataManager() : nullptr;
  return data ? data->GetPublicAccount() : nullptr;
}

}  // namespace

GDPRPopupUI::GDPRPopupUI() {
  Expose("OnToggle", &GDPRPopupUI::OnToggle);
}

void GDPRPopupUI::Bind(engine::Fields& f) {
  f("dataCollectionToggle", dataCollectionToggle);
}

void GDPRPopupUI::Awake() {
  ShowStoredValue();
}

void GDPRPopupUI::ShowStoredValue() {
  auto store = PublicAccountStore();
  auto record = store ? store->Data() : nullptr;
  // Set without notifying, so that showing the stored value does not count as a new choice and
  // lead back into OnToggle.
  if (record && dataCollectionToggle) dataCollectionToggle->SetIsOnWithoutNotify(record->collectData);
}

void GDPRPopupUI::OnToggle(bool toggled) {
  auto store = PublicAccountStore();
  auto record = store ? store->Data() : nullptr;
  if (!record) {
    engine::Log::Warning("[CONSENT] No public account record: the data-collection choice is not stored.");
    return;
  }
  // The record is changed before SaveData, so that the save includes the new choice.
  record->collectData = toggled;
  store->SaveData();
  store->RequestData();
  // Fetches the record again, so the toggle shows what the store holds now.
  ShowStoredValue();
}

UIConsentPopupOpener::UIConsentPopupOpener() {
  Expose("OpenPopup", &UIConsentPopupOpener::OpenPopup);
}

void KivoATTWrapper::RequestATTPermission(const std::string& /*objectName*/, const std::string& /*callback*/) {
  engine::Log::Error("RequestATTPermission is only works on iOS version 14");
}

}  // namespace kivo
