// The attribution module and its adaptor on a booted root, against the attribution stand-in: what the
// service receives for every report (golden table), the milestone and popup rules, the device id for
// the ad module, consent, and an SDK or a module that does not start.
#include <gmock/gmock.h>

#include "measurement/AdjustAttributionAdaptor.h"
#include "measurement/tests/MeasurementFixture.h"
#include "platform/services/AttributionSdk.h"

namespace {

using kivo::GameEventType;
using services::AttributionSdk;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Each token is a different value, so a report sent with another report's token fails its check,
// and the golden table test can look for each one in the log.
constexpr const char* kAppToken = "apptok7x2q9w";
constexpr const char* kRewardedToken = "rwtok1";
constexpr const char* kInterstitialToken = "intok2";
constexpr const char* kLevel20Token = "lv20t3";
constexpr const char* kIapToken = "iaptk4";
constexpr const char* kSubscriptionToken = "subtk5";
constexpr const char* kPrePermissionToken = "pptok6";
constexpr const char* kTrackingPopupToken = "attok7";

// Everything the boot reads is set in the constructor, so a test can still change a setting or
// clear a token in its body before it calls Start. The ad module's tokens are the exception: its
// settings object is fetched from the booted module.
class Attribution : public measuretest::MeasurementFixture {
 protected:
  Attribution() {
    AttributionSdk::SetCurrent(sdk);
    config->attributionEnabled = true;
    adjust->SetName("AdjustAttributionAdaptor");
    adjust->appToken = kAppToken;
    // The golden table test compares these five numbers as one list in this order: the id first,
    // then the four parts.
    adjust->appSecretID = 3;
    adjust->appSecretInfo1 = 7294613852910473186;
    adjust->appSecretInfo2 = 5102938475610293847;
    adjust->appSecretInfo3 = 8192837465019283746;
    adjust->appSecretInfo4 = 6647382910564738291;
    attributionSettings->SetAttributionAdaptors({adjust});
    attributionSettings->SetRewardedImpressionToken(kRewardedToken);
    attributionSettings->SetInterstitialImpressionToken(kInterstitialToken);
    attributionSettings->SetLevel20PassedToken(kLevel20Token);
  }
  ~Attribution() override { AttributionSdk::Reset(); }

  // Boots, completes the ad and attribution modules, lets the SDK answer its start; with `allow` the
  // player has allowed analytics.
  void Start(bool allow = true) {
    // Has to come first, because the settings that take the next four tokens are reached through
    // the ad module of the booted root.
    Boot();
    auto adSettings = std::dynamic_pointer_cast<kivo::AdSettings>(ads->GetSettings());
    adSettings->SetAdjustIAPToken(kIapToken);
    adSettings->SetAdjustSubscriptionToken(kSubscriptionToken);
    adSettings->SetAdjustPrePermissionPromptToken(kPrePermissionToken);
    adSettings->SetAdjustApplePopupToken(kTrackingPopupToken);
    adStep->Run();
    attributionStep->Complete();
    // A fatal assertion is only allowed in a function returning void, which is why Start hands
    // nothing back.
    ASSERT_TRUE(engine->RunUntil([this] { return ads->IsInitCompleted() && attribution->IsInitCompleted(); }, 60));
    if (allow) attribution->SetConsent(true);
    Settle();
  }
  // The order matters: the SDK first finishes what it does on its own thread, then the frames run
  // what it handed to the main thread. Frames run before the SDK is idle could miss a late
  // callback.
  void Settle() {
    sdk->WaitIdle();
    Frames(2);
  }
  // The calls the stand-in recorded since the last look.
  std::vector<std::string> NewCalls() {
    // Takes the part of the full list past the last count, then moves the count to the end. With
    // one call already seen and three recorded, the last two come back. A test may call it and
    // ignore the result just to skip earlier calls.
    auto calls = sdk->Calls();
    std::vector<std::string> out(calls.begin() + static_cast<std::ptrdiff_t>(_seen), calls.end());
    _seen = calls.size();
    return out;
  }
  // The text picks one of three callbacks; any other text raises nothing, so a misspelt format
  // would look like an impression that is not reported.
  void Impression(const char* format) {
    if (std::string(format) == "rewarded") ads->CallbackRewardedAdImpression("ExtraCoin", "Net", "p", 0.02, "rew", 1);
    if (std::string(format) == "interstitial")
      ads->CallbackInterstitialAdImpression("Default", "Net", "p", 0.01, "int", 1);
    if (std::string(format) == "banner") ads->CallbackBannerAdImpression("Net", "p", 0.001, "ban", 1);
  }
  // Sends the start before the pass, both with the level as text, so that PassLevel(20) is a level
  // begun and then won.
  void PassLevel(int level) {
    Dispatch(GameEventType::OnLevelStarted, {std::to_string(level), "0"});
    Dispatch(GameEventType::OnLevelPassed, {std::to_string(level), "0"});
  }

  std::shared_ptr<AttributionSdk> sdk = std::make_shared<AttributionSdk>();
  std::shared_ptr<kivo::AdjustAttributionAdaptor> adjust = std::make_shared<kivo::AdjustAttributionAdaptor>();

 private:
  // How many recorded calls NewCalls has already returned. It starts at zero, so the first look
  // includes the SDK's start.
  size_t _seen = 0;
};

TEST_F(Attribution, EveryReportReachesTheServiceWithItsTokenAndNoSecretIsWritten) {
  Start();
  // The rows run in order on one started module, and each must account for every call made since
  // the row before it. A stray extra call therefore fails under the title of the row that caused
  // it.
  struct Row {
    const char* title;
    std::function<void()> act;
    std::vector<std::string> calls;
    const char* token;  // of the one event tracked, or null
  };
  const Row rows[] = {
      {"paid impression",
       [&] {
         // Paid revenue goes out as its own kind of call with amount, currency, network, unit and
         // placement. It carries no event token, hence the null in this row.
         ads->DispatchImpressionDataEvent(
             {"Net", kivo::AdFormat::Interstitial, "int", "Interstitial", 0.01, "USD", ""});
       },
       {"TrackAdRevenue(applovin_max_sdk, 0.01 USD, network=Net, unit=int, placement=Interstitial)"},
       nullptr},
      {"rewarded impression", [&] { Impression("rewarded"); }, {"TrackEvent(token)"}, kRewardedToken},
      {"interstitial impression", [&] { Impression("interstitial"); }, {"TrackEvent(token)"}, kInterstitialToken},
      {"banner impression", [&] { Impression("banner"); }, {}, nullptr},
      {"level 20 passed", [&] { PassLevel(20); }, {"TrackEvent(token)"}, kLevel20Token},
      {"purchase succeeded",
       [&] {
         // The second and third values become the currency and the revenue, and the last one, the
         // seventh, says whether the purchase succeeded.
         Dispatch(GameEventType::OnIAPResponse, {"r", "USD", "4.99", "consumable", "pack", "shop", "True"});
       },
       {"TrackEvent(token, revenue=4.99 USD)"},
       kIapToken},
      {"subscription succeeded",
       [&] {
         // The subscription's list is one value shorter, so its success flag is the sixth value;
         // currency and price stay second and third.
         Dispatch(GameEventType::OnSubscriptionResponse, {"No_Receipt", "EUR", "0.99", "monthly", "vip", "True"});
       },
       {"TrackEvent(token, revenue=0.99 EUR)"},
       kSubscriptionToken},
      {"pre-permission declined",
       [&] { Dispatch(GameEventType::OnKivoConsentPopupResult, {"False"}); },
       {"TrackEvent(token, {group=b,response=denied})"},
       kPrePermissionToken},
      {"tracking permission authorized",
       [&] { Dispatch(GameEventType::OnATTPopupResult, {"3"}); },
       {"TrackEvent(token, {group=a,response=authorized})"},
       kTrackingPopupToken},
      {"pause and resume",
       [&] {
         root->OnApplicationPause(true);
         root->OnApplicationPause(false);
       },
       {"OnPause", "OnResume"},
       nullptr},
  };
  // This look also uses up the start call, so the first row begins with nothing pending. The
  // recorded text says only that the token and secret are set, which is why their values are
  // compared separately below. The prefix match leaves whatever follows the callback list open.
  ASSERT_THAT(NewCalls(), ElementsAre(::testing::StartsWith(
                              "Start(environment=Sandbox, appToken=set, appSecret=set, logLevel=Info, "
                              "eventBuffering=false, sendInBackground=true, launchDeferredDeeplink=true, "
                              "urlStrategy=india, callbacks={sessionSuccess:Adjust,sessionFailure:Adjust,"
                              "eventSuccess:Adjust,eventFailure:Adjust,attributionChanged:Adjust,"
                              "conversionValueUpdated:Adjust})")));
  EXPECT_TRUE(sdk->AppTokenEquals(kAppToken));
  EXPECT_TRUE(
      sdk->AppSecretEquals({3, 7294613852910473186, 5102938475610293847, 8192837465019283746, 6647382910564738291}));
  for (const auto& row : rows) {
    // The number of events tracked so far is the index the next one will get: with two tracked
    // already, the new one is number 2, counting from zero.
    const size_t tracked = sdk->TrackedEvents().size();
    row.act();
    // There is no Settle between the act and this check, so a report has to be recorded before the
    // dispatching call returns.
    EXPECT_EQ(NewCalls(), row.calls) << row.title;
    if (row.token) {
      EXPECT_TRUE(sdk->EventTokenEquals(tracked, row.token)) << row.title;
    }
  }
  for (const char* secret : {kAppToken, kRewardedToken, kInterstitialToken, kLevel20Token, kIapToken,
                             kSubscriptionToken, kPrePermissionToken, kTrackingPopupToken, "7294613852910473186"}) {
    EXPECT_FALSE(log.Contains(secret)) << secret;
    for (const auto& call : sdk->Calls()) EXPECT_EQ(call.find(secret), std::string::npos) << secret;
  }
}

TEST_F(Attribution, MilestonesAndPopupResultsFollowTheirRules) {
  // The cases share one started module, and a token cleared by one stays cleared for those after
  // it. Levels 19 and 21 therefore run while the level 20 token is still set, so their silence
  // comes from the level number alone.
  struct Case {
    const char* title;
    std::function<void()> act;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {"level 19", [this] { PassLevel(19); }, {}},
      {"level 21", [this] { PassLevel(21); }, {}},
      {"level 20 without its token",
       [this] {
         // Cleared after the SDK has started, so the case holds only if the token is looked up
         // when the level is passed, not kept from the start.
         attributionSettings->SetLevel20PassedToken("");
         PassLevel(20);
       },
       {}},
      {"interstitial impression without its token",
       [this] {
         attributionSettings->SetInterstitialImpressionToken("");
         Impression("interstitial");
       },
       {}},
      {"purchase that failed",
       [this] {
         Dispatch(GameEventType::OnIAPResponse, {"r", "USD", "4.99", "consumable", "pack", "shop", "False"});
       },
       {}},
      {"purchase whose status is no boolean",
       [this] {
         // The status is neither True nor False; text that cannot be read as a boolean must count
         // as no success.
         Dispatch(GameEventType::OnIAPResponse, {"r", "USD", "4.99", "consumable", "pack", "shop", "maybe"});
       },
       {}},
      {"pre-permission answer that is no boolean",
       [this] { Dispatch(GameEventType::OnKivoConsentPopupResult, {"yes"}); },
       {}},
      {"tracking permission status that is no integer",
       [this] { Dispatch(GameEventType::OnATTPopupResult, {"three"}); },
       {}},
      {"tracking permission denied",
       [this] { Dispatch(GameEventType::OnATTPopupResult, {"2"}); },
       {"TrackEvent(token, {group=a,response=denied})"}},
  };
  Start();
  // Drops the start call, so that the first case is compared with its own calls only.
  NewCalls();
  for (const auto& c : cases) {
    c.act();
    EXPECT_EQ(NewCalls(), c.calls) << c.title;
  }
}

TEST_F(Attribution, TheTrackingPermissionGroupIsBWhenThePublisherPopupComesFirst) {
  // Added before Start so that it is in place when the module boots. The same status, 3, is
  // reported with group=a in the golden table; this variant alone turns it into group=b.
  kivo::ABVariantBool first;
  first._variantKey = "showKivoConsentFirst";
  first._defaultValue = true;
  abSettings->_defaultBoolVariants.push_back(first);
  Start();
  NewCalls();
  Dispatch(GameEventType::OnATTPopupResult, {"3"});
  EXPECT_THAT(NewCalls(), ElementsAre("TrackEvent(token, {group=b,response=authorized})"));
}

TEST_F(Attribution, TheDeviceIdReachesTheAdModuleOnceAfterTheFirstAttribution) {
  std::vector<std::string> ids;
  Boot();
  // Subscribes before the steps run, so the first device id cannot go by unheard. That is why this
  // test spells out the boot instead of calling Start.
  ads->SubscribeAdProviderEvent(
      kivo::AdProviderEventType::OnAdjustUserIDReadyToSet,
      kivo::OnAdProviderEventSent([&](const std::vector<std::string>& d) { ids.push_back(d.at(0)); }));
  adStep->Run();
  attributionStep->Complete();
  ASSERT_TRUE(engine->RunUntil([this] { return attribution->IsInitCompleted(); }, 60));
  attribution->SetConsent(true);
  Settle();  // the SDK has reported the attribution; a frame after, its device id is handed on
  const auto first = sdk->CurrentAttribution();
  ASSERT_TRUE(first.has_value());
  EXPECT_THAT(ids, ElementsAre(first->adid));
  EXPECT_TRUE(log.Contains("[ADJUST] AttributionChangedCallback: " + first->adid));

  // A second attribution with another device id does reach the SDK, but the list must still hold
  // only the first id.
  sdk->ScriptAttributionChange({"tr2", "Paid", "Net", "c", "another-device-id"});
  Settle();
  EXPECT_EQ(sdk->CurrentAttribution()->adid, "another-device-id");
  EXPECT_THAT(ids, ElementsAre(first->adid));
}

// The parameter is the player's answer: true for consent given, false for refused.
class AttributionConsent : public Attribution, public ::testing::WithParamInterface<bool> {};

TEST_P(AttributionConsent, TheSdkStartsAndReportsOnlyWithConsentAndDropsWhatWaitedAfterARefusal) {
  const bool granted = GetParam();
  std::vector<std::string> ids;
  // The modules are complete here, but the consent question is still open.
  Start(/*allow=*/false);
  ads->SubscribeAdProviderEvent(
      kivo::AdProviderEventType::OnAdjustUserIDReadyToSet,
      kivo::OnAdProviderEventSent([&](const std::vector<std::string>& d) { ids.push_back(d.at(0)); }));
  Impression("rewarded");
  PassLevel(20);
  root->OnApplicationPause(true);
  EXPECT_THAT(sdk->Calls(), IsEmpty());  // not even started before the answer
  // The rewarded impression and the level 20 milestone are held; the pause is not kept for later.
  EXPECT_EQ(adjust->HeldReports(), 2u);
  attribution->SetConsent(granted);
  Settle();
  EXPECT_EQ(adjust->Started(), granted);
  EXPECT_EQ(sdk->ReceivedEventCount(), granted ? 2u : 0u);
  // Either answer empties the queue: a yes sends the two reports, a no discards them.
  EXPECT_EQ(adjust->HeldReports(), 0u);
  EXPECT_EQ(ids.size(), granted ? 1u : 0u);  // the device id comes with the attribution of a started SDK
  // A report made after the answer goes straight out, making three with the two that waited, or is
  // not sent at all after a refusal.
  Impression("interstitial");
  EXPECT_EQ(sdk->ReceivedEventCount(), granted ? 3u : 0u);
  if (!granted) {
    EXPECT_THAT(sdk->Calls(), IsEmpty());
  }
}

INSTANTIATE_TEST_SUITE_P(GivenAndRefused, AttributionConsent, ::testing::Bool());

TEST_F(Attribution, TheConversionValueBecomesACustomTrackingEventOnTheMainThread) {
  std::vector<std::string> payload;
  Start();
  events->SubscribeGameEvent(
      GameEventType::OnCustomTrackingEvent,
      kivo::OnGameEventSent([&](const kivo::GameEventData& d) { payload = d.value_or(payload); }));
  sdk->ScriptConversionValue(5);
  // Waits for the SDK without running a frame, unlike Settle, so the next check can show that the
  // event is still waiting for the main thread.
  sdk->WaitIdle();
  EXPECT_THAT(payload, IsEmpty());  // not on the SDK's thread
  Frames(2);
  EXPECT_THAT(payload, ElementsAre("Adjust_Conversion_Value_Updated", "Conversion_Value", "5", "Total_Revenue", "0"));
}

TEST_F(Attribution, AnSdkThatCannotStartGetsNothingAndNeverGivesADeviceId) {
  // The rest of the setup stays as it is. Start still sees the attribution module complete, so a
  // missing token stops the SDK but does not hold up the start-up.
  adjust->appToken = "";
  bool heard = false;
  Start();
  ads->SubscribeAdProviderEvent(kivo::AdProviderEventType::OnAdjustUserIDReadyToSet,
                                kivo::OnAdProviderEventSent([&](const std::vector<std::string>&) { heard = true; }));
  Impression("rewarded");
  Frames(10);
  EXPECT_FALSE(sdk->IsEnabled());
  EXPECT_EQ(sdk->ReceivedEventCount(), 0u);
  EXPECT_FALSE(heard);
  EXPECT_TRUE(log.Contains("[AttributionSdk] No app token: the SDK does not start."));
}

TEST_F(Attribution, SwitchedOffTheModuleStartsNoAdaptorAndNeverCompletes) {
  // Start cannot be used with this switch off, because it waits for a completion that never comes.
  config->attributionEnabled = false;
  Boot();
  attributionStep->Complete();
  Frames(3);
  attribution->SetConsent(true);
  root->OnApplicationPause(true);
  EXPECT_FALSE(attribution->IsInitCompleted());
  // With the module off, this is true although the adaptor itself is not ready, so it must not be
  // read as a sign that an adaptor has started.
  EXPECT_TRUE(attribution->IsAdaptersReady());
  EXPECT_FALSE(adjust->IsAdapterReady());
  EXPECT_THAT(sdk->Calls(), IsEmpty());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                           "[ATTRIBUTION] Attribution module is disabled, skipping adaptor initializations."));
}

}  // namespace
