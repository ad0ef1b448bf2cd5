/*
 * Runs two end-of-week pages. The first shows the week and both payouts, credits coins through Pay
 * and leaves through GoOn, reached from the no-thanks button or from CallBackVideo. GoOn either
 * swaps in the progress page object or loads the next level. The second page shows two lines of
 * text and, on continue, stores the week and birth flag in PlayerPrefs, where WeeklyPage::Start
 * reads them.
 */
#include "flow/WeeklyPage.h"

#include "flow/AdsSetup.h"
#include "flow/FlowScenes.h"
#include "flow/SoundManager.h"
#include "flow/StaticData.h"
#include "platform/engine/Log.h"
#include "platform/engine/Road.h"
#include "platform/prefs/PlayerPrefs.h"

namespace kivo {

using engine::PlayerPrefs;

namespace {
void SetText(const engine::Ref<engine::Text>& label, const std::string& text) {
  if (label) label->SetText(text);
}
}  // namespace

// --- WeeklyPage ---

WeeklyPage::WeeklyPage() {
  Expose("ButtonNoThanks", &WeeklyPage::ButtonNoThanks);
  Expose("ButtonClaim3X", &WeeklyPage::ButtonClaim3X);
  Expose("NoThanks", &WeeklyPage::NoThanks);
}

void WeeklyPage::Bind(engine::Fields& f) {
  f("textWeekly", textWeekly);
  f("textWeekly2", textWeekly2);
  f("textWeeklyPay", textWeeklyPay);
  f("textBonus", textBonus);
  f("weeklyPay", weeklyPay);
  f("bonusPay", bonusPay);
  f("weekNo", weekNo);
  f("progressPage", progressPage);
  f("showProgressPage", showProgressPage);
  f("fetus", fetus);
  f("baby", baby);
  f("noThanks", noThanks);
  f("isCallBacked", isCallBacked);
  f("gameSettings", gameSettings);
}

void WeeklyPage::Start() {
  const bool born = PlayerPrefs::GetInt("IsBabyBorn", 0) == 1;
  if (born) {
    // Once the baby is born, each start advances the stored week: 40 in the store is shown and
    // saved as 41. Before that, weekNo keeps its bound or default value and the store is left
    // alone.
    weekNo = PlayerPrefs::GetInt("WeekNo", 0) + 1;
    PlayerPrefs::SetInt("WeekNo", weekNo);
  }
  if (fetus) fetus->SetActive(!born);
  if (baby) baby->SetActive(born);
  SetText(textWeekly, std::to_string(weekNo));
  SetText(textWeekly2, std::to_string(weekNo));
  SetText(textWeeklyPay, std::to_string(weeklyPay));
  SetText(textBonus, std::to_string(bonusPay));
  // The name must match the one exposed in the constructor.
  Invoke("NoThanks", static_cast<float>(StaticData::noThanksDelay));
}

void WeeklyPage::NoThanks() {
  if (noThanks) noThanks->SetActive(true);
}

void WeeklyPage::ButtonNoThanks() {
  engine::Log::Info("Requesting interstitial ad.");
  AdsSetup::ShowInterstitialAd();
  Pay(weeklyPay);
  SoundManager::PlayClickSound();
  GoOn();
}

void WeeklyPage::ButtonClaim3X() {
  SoundManager::PlayClickSound();
  AdsSetup::ShowRewardedAd("WeekCompleted");
}

// The bonus replaces the weekly pay.
void WeeklyPage::CallBackVideo() {
  // A repeated callback must neither pay the bonus twice nor leave the page twice.
  if (isCallBacked) return;
  isCallBacked = true;
  Pay(bonusPay);
  GoOn();
}

void WeeklyPage::Pay(int coins) {
  StaticData::SetCoins(StaticData::GetCoins() + coins);
  // The balance is read again after the write, so the note reports the stored total.
  engine::Road::Note("coins",
                     "+" + std::to_string(coins) + " weekly pay, balance " + std::to_string(StaticData::GetCoins()));
}

void WeeklyPage::GoOn() {
  if (showProgressPage) {
    gameObject().SetActive(false);
    if (progressPage) progressPage->SetActive(true);
    return;
  }
  FlowScenes::LoadNextLevel(gameSettings.get(), 1);
}

// --- WeekProgressPage ---

WeekProgressPage::WeekProgressPage() {
  Expose("ButtonContinue", &WeekProgressPage::ButtonContinue);
  Expose("LoadNextLevel", &WeekProgressPage::LoadNextLevel);
}

void WeekProgressPage::Bind(engine::Fields& f) {
  f("textLine1", textLine1);
  f("textLine1Shadow", textLine1Shadow);
  f("textLine2", textLine2);
  f("textLine2Shadow", textLine2Shadow);
  f("strLine1", strLine1);
  f("strLine2", strLine2);
  f("gameSettings", gameSettings);
}

void WeekProgressPage::Start() {
  SetText(textLine1, strLine1);
  SetText(textLine1Shadow, strLine1);
  SetText(textLine2, strLine2);
  SetText(textLine2Shadow, strLine2);
}

void WeekProgressPage::ButtonContinue() {
  SoundManager::PlayClickSound();
  // Both values are written before the level loads, so the next WeeklyPage to start takes the born
  // branch and counts on from 40.
  PlayerPrefs::SetInt("WeekNo", 40);
  PlayerPrefs::SetInt("IsBabyBorn", 1);
  LoadNextLevel(1);
}

void WeekProgressPage::LoadNextLevel(int l) {
  FlowScenes::LoadNextLevel(gameSettings.get(), l);
}

}  // namespace kivo
