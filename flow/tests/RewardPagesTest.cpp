/*
 * Drives the offer, retry, weekly and phone pages through their buttons and through rewards
 * granted by the fake ad module. A watch button sets a static flag and asks for an ad; the granted
 * reward goes through the listener of AdsSetup, which uses flag and context to find the page, and
 * the page's callback pays coins, retries or loads a scene. Root() connects the listener, so it
 * must run before a reward is granted. Level and coins are static state, set before a page acts
 * and checked afterwards.
 */
#include "flow/AdsSetup.h"
#include "flow/LevelEnd.h"
#include "flow/RewardPages.h"
#include "flow/WeeklyPage.h"
#include "flow/tests/RootFixture.h"

using flowtest::MakeOrder;
using kivo::AdsSetup;
using kivo::StaticData;

namespace {

// Stands for a level controller: answers the messages the pages send.
class ControllerProbe : public engine::Component {
 public:
  ControllerProbe() {
    // Messages are found by name, so a method must be registered here before a page's message can
    // reach it.
    Expose("RetryLevel", &ControllerProbe::RetryLevel);
    Expose("CallBackVideo", &ControllerProbe::CallBackVideo);
  }
  void RetryLevel() { ++retries; }
  void CallBackVideo() { ++videos; }
  int retries = 0;
  int videos = 0;
};

// Overrides the receiver's callback with a counter, so the test sees whether a phone-call reward
// arrived.
class PhoneChat : public kivo::PhoneCallRewardReceiver {
 public:
  void CallBackVideo() override { ++rewards; }
  int rewards = 0;
};

// Scenes of a playing order [A, A, Offer, Bonus, C, D, E]; each page is built in code in its scene.
class RewardPages : public flowtest::RootedFlowTest {
 protected:
  RewardPages() {
    // Offer is level 2, Bonus 3, C 4, D 5 and E 6. The level checks below rest on these positions.
    settings->levelOrders = MakeOrder({"A", "A", "Offer", "Bonus", "C", "D", "E"});
    settings->defaultLevelOrder = settings->levelOrders;
    RegisterEmptyScenes({"A", "Bonus", "C", "D", "E", "Special"});
    // Builders run at every load and store the new objects in the fixture, so a test fetches
    // offer, retry or weekly only after Play().
    engine.RegisterScene("Offer", [this](engine::Scene& s) {
      auto& page = engine.CreateObject("Offer", nullptr, &s);
      offer = &page.AddComponent<kivo::WatchToNextScene>();
      offer->gameSettings = settings;
      auto& white = engine.CreateObject("WhiteScreen", nullptr, &s);
      white.SetActive(false);
      // The white screen carries a level end of its own, so showing it also starts a level report
      // unless the page prevents parts of it.
      white.AddComponent<kivo::LevelEnd>().gameSettings = settings;
      offer->whiteScreen = &white;
      auto& next = engine.CreateObject("Next", nullptr, &s);
      next.SetActive(false);
      offer->objectToLoad = &next;
      auto& noThanks = engine.CreateObject("NoThanks", nullptr, &s);
      noThanks.SetActive(false);
      offer->noThanks = &noThanks;
      return true;
    });
    engine.RegisterScene("Fail", [this](engine::Scene& s) {
      auto& gm = engine.CreateObject("GameManager", nullptr, &s);
      controller = &gm.AddComponent<ControllerProbe>();
      auto& page = engine.CreateObject("Retry", nullptr, &s);
      retry = &page.AddComponent<kivo::RetryOption>();
      retry->gm = &gm;
      auto& cont = engine.CreateObject("Continue", nullptr, &s);
      // Hidden at first, so a test can see whether the retry page's timer brings it up.
      cont.SetActive(false);
      retry->continueButton = &cont;
      return true;
    });
    engine.RegisterScene("Week", [this](engine::Scene& s) {
      auto& page = engine.CreateObject("Weekly", nullptr, &s);
      weekly = &page.AddComponent<kivo::WeeklyPage>();
      weekly->gameSettings = settings;
      // Copied while the scene is built: a test that wants another week or the progress page sets
      // the fixture field before Play().
      weekly->weekNo = weekNo;
      weekly->showProgressPage = showProgressPage;
      // Takes the addresses of the four label fields, so the loop can store a new label into each.
      for (auto* label : {&weekly->textWeekly, &weekly->textWeekly2, &weekly->textWeeklyPay, &weekly->textBonus})
        *label = &engine.CreateObject("Label", &page, &s).AddComponent<engine::Text>();
      weekly->fetus = &engine.CreateObject("Fetus", &page, &s);
      weekly->baby = &engine.CreateObject("Baby", &page, &s);
      auto& noThanks = engine.CreateObject("NoThanks", &page, &s);
      noThanks.SetActive(false);
      weekly->noThanks = &noThanks;
      auto& progressObject = engine.CreateObject("Progress", nullptr, &s);
      progressObject.SetActive(false);
      progress = &progressObject.AddComponent<kivo::WeekProgressPage>();
      progress->gameSettings = settings;
      progress->strLine1 = "Your baby is here!";
      progress->textLine1 = &engine.CreateObject("Line1", &progressObject, &s).AddComponent<engine::Text>();
      weekly->progressPage = &progressObject;
      return true;
    });
    engine.RegisterScene("Bonus Chat", [this](engine::Scene& s) {
      auto& o = engine.CreateObject("Chat", nullptr, &s);
      chat = &o.AddComponent<PhoneChat>();
      auto& panelObject = engine.CreateObject("Panel", nullptr, &s);
      panel = &panelObject.AddComponent<kivo::VideoUIPanel>();
      panelController = &panelObject.AddComponent<ControllerProbe>();
      return true;
    });
  }
  ~RewardPages() override {
    // The flags are static; one left set would send a reward of the next test to the wrong page.
    kivo::WatchToNextScene::isRewardedClick = false;
    kivo::RetryOption::isRewardedClick = false;
  }

  void Root() {
    MakeRoot();
    ads->SubscribeRewardedAdRewarded(AdsSetup::RewardListener());
  }
  void Play(const char* scene, int level) {
    // The level comes first, since pages may use it while they wake. The frame afterwards lets
    // them start.
    StaticData::SetLevel(level);
    ASSERT_TRUE(engine.LoadSceneNow(scene));
    engine.Frame();
  }
  std::string Loaded() { return engine.activeScene().name(); }
  // Searches the live scene, so it reports a popup no matter which page opened it.
  bool PopupShown() { return engine::FindObjectOfType<kivo::NoAdsAvailable>() != nullptr; }

  std::shared_ptr<kivo::GameSettings> settings = std::make_shared<kivo::GameSettings>();
  kivo::WatchToNextScene* offer = nullptr;
  kivo::RetryOption* retry = nullptr;
  ControllerProbe* controller = nullptr;
  kivo::WeeklyPage* weekly = nullptr;
  kivo::WeekProgressPage* progress = nullptr;
  PhoneChat* chat = nullptr;
  kivo::VideoUIPanel* panel = nullptr;
  ControllerProbe* panelController = nullptr;
  int weekNo = 12;
  bool showProgressPage = false;
};

TEST_F(RewardPages, ARewardedAdOnAnOfferPageLoadsTheBonusScene) {
  Root();
  ads->rewardedReady = true;
  Play("Offer", 2);
  offer->ButtonWatchAds();
  EXPECT_EQ(ads->Count("ShowRewardedAd(NextScene-Offer)"), 1u);
  ads->GrantReward("NextSceneOffer");
  EXPECT_TRUE(offer->whiteScreen->activeSelf());
  // The rewarded ad has just been watched, so the level end on the white screen must not add an
  // interstitial.
  EXPECT_TRUE(offer->whiteScreen->GetComponent<kivo::LevelEnd>()->DisableAd);
  // Encloses the wait: Offer is still loaded after 1.4 s and Bonus is there by 1.6 s. The level
  // moves by one, from 2 to 3.
  engine.RunSeconds(1.4);
  EXPECT_EQ(Loaded(), "Offer");
  engine.RunSeconds(0.2);
  EXPECT_EQ(Loaded(), "Bonus");
  EXPECT_EQ(StaticData::GetLevel(), 3);
  EXPECT_FALSE(kivo::WatchToNextScene::isRewardedClick);
}

TEST_F(RewardPages, AConstantBonusSceneLoadsByNameWithoutChangingTheLevel) {
  Root();
  ads->rewardedReady = true;
  Play("Offer", 2);
  offer->loadConstantScene = true;
  // A scene outside the playing order has no level of its own, which is why the saved level stays
  // at 2.
  offer->sceneToLoadWatchAd = "Special";
  offer->ButtonWatchAds();
  ads->GrantReward("NextSceneOffer");
  // This route waits longer than the one through the order: still on Offer at 1.7 s, on Special by
  // 2.0 s.
  engine.RunSeconds(1.7);
  EXPECT_EQ(Loaded(), "Offer");
  engine.RunSeconds(0.3);
  EXPECT_EQ(Loaded(), "Special");
  EXPECT_EQ(StaticData::GetLevel(), 2);
}

TEST_F(RewardPages, AnUnknownConstantBonusSceneGoesToLevelOne) {
  Root();
  Play("Offer", 2);
  offer->loadConstantScene = true;
  offer->sceneToLoadWatchAd = "NotBuilt";
  // Called directly, so no ad is needed. The failed lookup is logged, and the game goes on at
  // level 1 with A and does not stay on the page.
  offer->CallBackVideo();
  engine.RunSeconds(2.0);
  EXPECT_EQ(Loaded(), "A");
  EXPECT_EQ(StaticData::GetLevel(), 1);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "no built-in scene named 'NotBuilt'"));
}

TEST_F(RewardPages, NoThanksSkipsTheBonusEntryAndMovesTwoLevels) {
  Root();
  ads->interstitialReady = true;
  Play("Offer", 2);
  // Makes the page load the next scene itself. Declining skips Bonus at 3, so the level goes from
  // 2 to 4, which is C.
  offer->loadGameObject = false;
  offer->ButtonNoThanks();
  EXPECT_TRUE(log.Contains("Requesting interstitial ad."));
  EXPECT_EQ(ads->Count("ShowInterstitialAd"), 1u);
  EXPECT_TRUE(offer->objectToLoad->activeSelf());
  engine.RunSeconds(1.3);
  EXPECT_EQ(Loaded(), "C");
  EXPECT_EQ(StaticData::GetLevel(), 4);
}

TEST_F(RewardPages, NoThanksWithAnObjectToLoadHandsTheSceneOn) {
  Root();
  Play("Offer", 2);
  offer->loadWhiteScreenTooForNoThanks = true;
  offer->ButtonNoThanks();
  EXPECT_FALSE(offer->gameObject().activeSelf());
  EXPECT_TRUE(offer->objectToLoad->activeSelf());
  EXPECT_TRUE(offer->whiteScreen->activeSelf());
  // Only one step here, from 2 to 3. The page hides itself and loads nothing, so Offer is still
  // the scene a second later; going on is left to the activated object.
  EXPECT_EQ(StaticData::GetLevel(), 3);
  engine.RunSeconds(1.0);
  EXPECT_EQ(Loaded(), "Offer");
}

TEST_F(RewardPages, TheNoThanksButtonShowsAfterTheDelay) {
  Root();
  // Two seconds, enclosed by the checks at 1.9 and 2.1. It is set before Play() so the page's
  // timer sees it.
  StaticData::noThanksDelay = 2;
  Play("Offer", 2);
  engine.RunSeconds(1.9);
  EXPECT_FALSE(offer->noThanks->activeSelf());
  engine.RunSeconds(0.2);
  EXPECT_TRUE(offer->noThanks->activeSelf());
}

TEST_F(RewardPages, ASecondRewardForThePageDoesNothing) {
  Root();
  Play("Offer", 2);
  offer->CallBackVideo();
  // The page answers only once. Level 3 and the scene Bonus show a single step.
  offer->CallBackVideo();
  engine.RunSeconds(1.6);
  EXPECT_EQ(Loaded(), "Bonus");
  EXPECT_EQ(StaticData::GetLevel(), 3);
}

TEST_F(RewardPages, OnAPhoneWithoutAdTheNoAdsPopupShowsAndNothingIsGranted) {
  Root();
  Play("Fail", 5);
  retry->ButtonWatchToRetry();
  EXPECT_TRUE(PopupShown());
  EXPECT_EQ(controller->retries, 0);
  // No reward came, so nothing has cleared the flag. It survives the change of scene below.
  EXPECT_TRUE(kivo::RetryOption::isRewardedClick);
  engine.RunSeconds(3.1);
  EXPECT_TRUE(retry->continueButton->activeSelf());  // the page stays as it was

  // a later weekly reward clears the stale flag and still pays the weekly bonus
  StaticData::SetCoins(10);
  Play("Week", 5);
  ads->GrantReward("WeekCompleted");
  EXPECT_FALSE(kivo::RetryOption::isRewardedClick);
  // 10 coins plus the bonus of 750. The stale retry flag must not swallow a reward whose context
  // names the weekly page.
  EXPECT_EQ(StaticData::GetCoins(), 760);
}

TEST_F(RewardPages, ThePopupCloses) {
  Play("Fail", 5);
  retry->ButtonWatchToRetry();
  auto* popup = engine::FindObjectOfType<kivo::NoAdsAvailable>();
  ASSERT_NE(popup, nullptr);
  popup->ButtonClose();
  // One frame passes before the check, so a removal that waits for the end of the frame has
  // happened too.
  engine.Frame();
  EXPECT_FALSE(PopupShown());
}

TEST_F(RewardPages, OffPhonesTheRewardIsGrantedWithThePopup) {
  // Chosen before the page is built and the button pressed, since the platform decides what
  // happens without an ad.
  engine::Application::SetPlatform(engine::RuntimePlatform::LinuxPlayer);
  Root();
  Play("Fail", 5);
  retry->ButtonWatchToRetry();
  EXPECT_TRUE(PopupShown());
  EXPECT_EQ(controller->retries, 1);
}

TEST_F(RewardPages, InTheEditorEveryWatchButtonRewardsAtOnce) {
  engine::Application::SetPlatform(engine::RuntimePlatform::LinuxEditor);
  Root();
  // An ad is available, so the count of zero below shows that the editor bypasses the ad module
  // and not that it had nothing to show.
  ads->rewardedReady = true;
  Play("Fail", 5);
  retry->ButtonWatchToRetry();
  EXPECT_EQ(controller->retries, 1);
  EXPECT_EQ(ads->Count("RewardedAdReadyToShow"), 0u);
  EXPECT_FALSE(PopupShown());
}

TEST_F(RewardPages, TheRetryPageRetriesOnceAndCancelsItsContinueButton) {
  Root();
  ads->rewardedReady = true;
  Play("Fail", 5);
  retry->ButtonWatchToRetry();
  // The context does not name the page; the flag set by the button is what leads this reward to
  // the retry. The second reward then finds the retry already used.
  ads->GrantReward("InsteadOfRewarded");  // an interstitial shown in place of the rewarded ad
  ads->GrantReward("NextSceneFail");
  EXPECT_EQ(controller->retries, 1);
  // Longer than the 3.1 s after which an unanswered page shows this button, so the timer was
  // really cancelled.
  engine.RunSeconds(3.5);
  EXPECT_FALSE(retry->continueButton->activeSelf());
}

TEST_F(RewardPages, AnUnflaggedRewardOfTheWrongContextReachesNobody) {
  Root();
  StaticData::SetCoins(0);
  Play("Week", 5);
  // No button was pressed, so no flag is set, and the context alone does not name the weekly page.
  // Coins and level stay as they were.
  ads->GrantReward("InsteadOfRewarded");
  EXPECT_EQ(StaticData::GetCoins(), 0);
  EXPECT_EQ(StaticData::GetLevel(), 5);
}

TEST_F(RewardPages, BonusAndPhoneCallRewardsReachTheirReceivers) {
  Root();
  Play("Bonus Chat", 5);
  // The context is a prefix plus the scene name with its space turned into an underscore. Two
  // identical rewards give one call, as the panel remembers in isCalled that it was served.
  ads->GrantReward("BonusSceneBonus_Chat");
  ads->GrantReward("BonusSceneBonus_Chat");
  EXPECT_EQ(panelController->videos, 1);
  EXPECT_TRUE(panel->isCalled);
  // The prefix picks the receiver: this one goes to the chat and leaves the panel's count alone.
  ads->GrantReward("PhoneCallBonus_Chat");
  EXPECT_EQ(chat->rewards, 1);
}

// --- Weekly pay ---

TEST_F(RewardPages, WeeklyNoThanksPays250AndGoesOn) {
  Root();
  ads->interstitialReady = true;
  StaticData::SetCoins(100);
  Play("Week", 3);
  EXPECT_EQ(weekly->textWeekly->text(), "12");
  EXPECT_EQ(weekly->textWeeklyPay->text(), "250");
  // Three times the weekly pay of 250.
  EXPECT_EQ(weekly->textBonus->text(), "750");
  EXPECT_TRUE(weekly->fetus->activeSelf());
  EXPECT_FALSE(weekly->baby->activeSelf());
  weekly->ButtonNoThanks();
  EXPECT_EQ(ads->Count("ShowInterstitialAd"), 1u);
  // 100 plus 250. The coins are there at once, while the scene changes only in the next frame.
  EXPECT_EQ(StaticData::GetCoins(), 350);
  engine.Frame();
  EXPECT_EQ(Loaded(), "C");
  EXPECT_EQ(StaticData::GetLevel(), 4);
}

TEST_F(RewardPages, WeeklyBonusReplacesThePayAndIsPaidOnce) {
  Root();
  ads->rewardedReady = true;
  Play("Week", 3);
  weekly->ButtonClaim3X();
  EXPECT_EQ(ads->Count("ShowRewardedAd(WeekCompleted)"), 1u);
  ads->GrantReward("WeekCompleted");
  // A second callback pays nothing. The total is 750 and not 1000, so the bonus stands in place of
  // the normal pay.
  weekly->CallBackVideo();
  EXPECT_EQ(StaticData::GetCoins(), 750);
  engine.Frame();
  EXPECT_EQ(StaticData::GetLevel(), 4);
}

TEST_F(RewardPages, TheLastPregnancyWeekLeadsToTheProgressPage) {
  showProgressPage = true;
  Root();
  Play("Week", 5);
  weekly->ButtonNoThanks();
  EXPECT_EQ(StaticData::GetCoins(), 250);
  // The pay is booked before the pages swap. The level does not move yet, so Week is still loaded
  // after the next frame.
  EXPECT_FALSE(weekly->gameObject().activeSelf());
  EXPECT_TRUE(progress->gameObject().activeSelf());
  engine.Frame();
  EXPECT_EQ(Loaded(), "Week");
  EXPECT_EQ(progress->textLine1->text(), "Your baby is here!");
  // Continuing marks the birth: week 40 and the born flag are stored, and only then does the game
  // go from 5 to 6, which is E.
  progress->ButtonContinue();
  EXPECT_EQ(engine::PlayerPrefs::GetInt("WeekNo"), 40);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("IsBabyBorn"), 1);
  engine.Frame();
  EXPECT_EQ(StaticData::GetLevel(), 6);
  EXPECT_EQ(Loaded(), "E");
}

TEST_F(RewardPages, AfterTheBirthEachWeeklyPageAddsAWeek) {
  engine::PlayerPrefs::SetInt("IsBabyBorn", 1);
  // Once the born flag is set the stored week counts and the page's own 12 is ignored. Each load
  // adds one and saves it: 41, then 42.
  engine::PlayerPrefs::SetInt("WeekNo", 40);
  Play("Week", 3);
  EXPECT_EQ(weekly->textWeekly->text(), "41");
  EXPECT_TRUE(weekly->baby->activeSelf());
  EXPECT_FALSE(weekly->fetus->activeSelf());
  Play("Week", 3);
  EXPECT_EQ(weekly->textWeekly2->text(), "42");
  EXPECT_EQ(engine::PlayerPrefs::GetInt("WeekNo"), 42);
}

}  // namespace
