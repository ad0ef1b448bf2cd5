#pragma once

// The framework screens on the root with the economy module: an ad module whose readiness the test
// sets and whose shown ads the test plays out, the screens' templates from the assets, a reward of 50
// coins in the catalog, and taps through the input layer.
#include <optional>
#include <string>
#include <vector>

#include "ads/AdManager.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/input/ScriptedInput.h"
#include "ui/tests/EconomyFixture.h"

namespace uitest {

// The real ad module's listener events, with the mediation service replaced by the test: it answers
// readiness as set and keeps the contexts it was asked to show.
class ScriptedAds : public kivo::AdManager {
 public:
  bool RewardedAdReadyToShow() override { return rewardedReady; }
  void ShowRewardedAd(const std::string& context) override { shownRewarded.push_back(context); }
  bool ShowInterstitialAd() override { return ShowInterstitialAd(kivo::InterstitialAdContext::Default); }
  bool ShowInterstitialAd(kivo::InterstitialAdContext) override {
    ++interstitialRequests;
    return interstitialReady;
  }
  // The player closes the last rewarded ad, after watching it to the end or not.
  void CloseRewarded(bool watchedToTheEnd) {
    const std::string context = shownRewarded.empty() ? "default" : shownRewarded.back();
    if (watchedToTheEnd) CallbackRewardedAdRewarded(context, "unit");
    CallbackRewardedAdFinished(context, "unit");
  }

  int LastPlayedLevel() const override {
    return lastPlayedLevel ? *lastPlayedLevel : kivo::AdManager::LastPlayedLevel();
  }

  bool rewardedReady = true;
  std::optional<int> lastPlayedLevel;  // the level the ad module has recorded, when the test sets one
  bool interstitialReady = false;
  int interstitialRequests = 0;
  std::vector<std::string> shownRewarded;
};

class ScreenFixture : public EconomyFixture {
 protected:
  static constexpr int32_t kCoinReward = 1;

  ScreenFixture() {
    ads = scripted;
    auto reward = std::make_shared<kivo::RewardContentItem>();
    reward->itemID = kCoinReward;
    reward->itemName = "LevelCoins";
    reward->rewardType = kivo::RewardContentItem::RewardTypeEnum::Currency;
    reward->rewardItemID = kCoins;
    catalogSettings->SetRewards({reward});
  }

  engine::GameObject* Template(std::string_view path) { return engine::AssetDatabase::Current().LoadPrefab(path); }
  engine::GameObject* Active(std::string_view path) { return engine::ScriptedInput::FindActive(path); }
  void Tap(std::string_view path) {
    ASSERT_TRUE(Active(path)) << path;
    input->TapOn(path);
    Frames(3);
  }
  std::string TextOf(std::string_view path) {
    auto* object = Active(path);
    auto* text = object ? object->GetComponent<engine::Text>() : nullptr;
    return text ? text->text() : "<none>";
  }
  void ListenToGameEvents(std::initializer_list<kivo::GameEventType> types) {
    for (auto type : types)
      events->SubscribeGameEvent(type, kivo::OnGameEventSent([this, type](const kivo::GameEventData& d) {
                                   std::string line = std::to_string(static_cast<int>(type));
                                   if (d && !d->empty()) line += ":" + measuretest::Joined(*d);
                                   heard.push_back(line);
                                 }));
  }

  std::shared_ptr<ScriptedAds> scripted = std::make_shared<ScriptedAds>();
  std::vector<std::string> heard;
};

}  // namespace uitest
