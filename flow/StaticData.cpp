/*
 * Maps progress, coins, switches and counters to keys of the preference store. Nothing saved is
 * cached here: each getter reads the store and supplies a default, so a first run needs no set-up.
 * The key strings are the save format, and renaming one makes players' existing values
 * unreachable.
 */
#include "flow/StaticData.h"

#include "platform/prefs/PlayerPrefs.h"

namespace kivo {

using engine::PlayerPrefs;

// These values repeat the initialisers in the class, so a change to one must be made in both
// places. The saved preferences are not touched.
void StaticData::ResetRunTimeValues() {
  isStarted = false;
  lastScene.clear();
  noThanksDelay = 3;
  babyBoyFirst = true;
  showTellMomTooButton = true;
}

int StaticData::GetLevel() {
  return PlayerPrefs::GetInt("CurrentLevel", 1);
}
void StaticData::SetLevel(int level) {
  PlayerPrefs::SetInt("CurrentLevel", level);
}

std::string StaticData::GetLastScene() {
  return PlayerPrefs::GetString("LastScene", "MirrorScene");
}
void StaticData::SetLastScene(std::string_view scene) {
  PlayerPrefs::SetString("LastScene", scene);
}
// Writes the same two keys as SetLevel and SetLastScene, so GetLevel and GetLastScene read the
// result.
void StaticData::SetProgress(int level, std::string_view scene) {
  PlayerPrefs::SetAll({{"CurrentLevel", level}, {"LastScene", std::string(scene)}});
}

void StaticData::SetReportedLevelEnd(int level, std::string_view scene) {
  PlayerPrefs::SetAll({{"ReportedEndLevel", level}, {"ReportedEndScene", std::string(scene)}});
}
bool StaticData::IsReportedLevelEnd(int level, std::string_view scene) {
  // Without the key test, level 0 with an empty scene would equal the defaults and pass as
  // reported before any report was saved.
  return PlayerPrefs::HasKey("ReportedEndLevel") && PlayerPrefs::GetInt("ReportedEndLevel", 0) == level &&
         PlayerPrefs::GetString("ReportedEndScene", "") == scene;
}

int StaticData::GetCoins() {
  return PlayerPrefs::GetInt("Coins", 0);
}
void StaticData::SetCoins(int coins) {
  PlayerPrefs::SetInt("Coins", coins);
}

int StaticData::GetPaintedColor() {
  return PlayerPrefs::GetInt("GetPaintedColor", 0);
}
void StaticData::SetPaintedColor(int color) {
  PlayerPrefs::SetInt("GetPaintedColor", color);
}

// The default applies only while the key is missing; once saved, any text other than "true" means
// off.
bool StaticData::IsOnOff(std::string_view key, std::string_view defaultValue) {
  return PlayerPrefs::GetString(key, defaultValue) == "true";
}
void StaticData::SetOnOff(std::string_view key, std::string_view value) {
  PlayerPrefs::SetString(key, value);
}

// The parity of "UltraSound" is the baby's gender; it is set once and never reset by the game.
void StaticData::UpdateBabyBoyFirstPref() {
  // The first stored value wins, so a later change of babyBoyFirst has no effect on a player who
  // already has one. True stores 0 (even), false stores 1 (odd).
  if (PlayerPrefs::HasKey("UltraSound")) return;
  PlayerPrefs::SetInt("UltraSound", babyBoyFirst ? 0 : 1);
}

int StaticData::PuppySceneLoadCount() {
  return PlayerPrefs::GetInt("PuppySceneLoadCount", 0);
}
void StaticData::SetPuppySceneLoadCount(int count) {
  PlayerPrefs::SetInt("PuppySceneLoadCount", count);
}

// Each puppy has its own key: id 3 is saved under "IsPuppyRewarded3". SetIsPuppyRewarded must
// build it the same way.
bool StaticData::IsPuppyRewarded(int id) {
  return PlayerPrefs::GetString("IsPuppyRewarded" + std::to_string(id), "") == "true";
}
void StaticData::SetIsPuppyRewarded(std::string_view value, int id) {
  PlayerPrefs::SetString("IsPuppyRewarded" + std::to_string(id), value);
}

// The scene name is part of the key, so each scene counts separately from 0, and a renamed scene
// starts again.
int StaticData::UniqueIdSceneCounter(std::string_view scene) {
  return PlayerPrefs::GetInt("UniqueIdSceneCounter" + std::string(scene), 0);
}
void StaticData::SetUniqueIdSceneCounter(std::string_view scene, int value) {
  PlayerPrefs::SetInt("UniqueIdSceneCounter" + std::string(scene), value);
}

void StaticData::SetDynamicScene(std::string_view scene) {
  PlayerPrefs::SetString("WeeklyPageDynamicScene", scene);
}
void StaticData::SetSelfCareDynamicScene(std::string_view scene) {
  PlayerPrefs::SetString("SetSelfCareDynamicScene", scene);
}
std::string StaticData::GetSelfCareDyanimicScene() {
  // The key starts with "Set" here as in the setter; changing only one of them would make the
  // saved scene read back as empty.
  return PlayerPrefs::GetString("SetSelfCareDynamicScene", "");
}

}  // namespace kivo
