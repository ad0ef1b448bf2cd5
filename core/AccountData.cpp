/*
 * Writes each record's defaults as JSON to the player preferences under its storage key, replacing
 * whatever that key held before.
 */
#include "core/AccountData.h"

#include "core/RecordJson.h"
#include "platform/prefs/PlayerPrefs.h"

namespace kivo {

void PlayerData::StoreDefaultData() {
  engine::PlayerPrefs::SetString(storageKey, record_json::Write(*DefaultData()));
}

void PublicAccountData::StoreDefaultData() {
  engine::PlayerPrefs::SetString(storageKey, record_json::Write(*DefaultData()));
}

void PrivateAccountData::StoreDefaultData() {
  engine::PlayerPrefs::SetString(storageKey, record_json::Write(*DefaultData()));
}

}  // namespace kivo
