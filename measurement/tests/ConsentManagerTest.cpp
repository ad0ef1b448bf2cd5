// The consent module and its start-up step on a root with the real modules (backend offline).
#include <gmock/gmock.h>

#include "measurement/ConsentInitializationStep.h"
#include "measurement/tests/MeasurementFixture.h"

namespace {

using kivo::ConsentApplicability;
using kivo::ConsentChangeReason;
using kivo::GameEventType;
using measuretest::MeasurementFixture;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Runs the consent module on a booted root and writes down, as short text, what it raises. Tests
// then compare whole lists, so a repeated or extra event fails as well as a missing one.
class ConsentTest : public MeasurementFixture {
 protected:
  void SetUp() override {
    Boot();
    AdaptorsReady();
    // Both listeners are added before a test runs the step, so the first popup event is caught. An
    // entry is the event's number and its values: "39:1" for the popup opened, "40:False" for the
    // answer no.
    for (auto type : {GameEventType::OnKivoConsentPopupOpened, GameEventType::OnKivoConsentPopupResult})
      events->SubscribeGameEvent(type, kivo::OnGameEventSent([this, type](const kivo::GameEventData& d) {
                                   journal.push_back(std::to_string(static_cast<int>(type)) + ":" +
                                                     measuretest::Joined(d.value_or(std::vector<std::string>{})));
                                 }));
    // An entry holds the reason, the applicability, then the analytics and ad switches. Forced
    // consent with analytics off and ads on reads "0,2,off,on".
    consent->ConsentApplied().Add([this](ConsentChangeReason r, ConsentApplicability a, bool analyticsOn, bool adOn) {
      applied.push_back(std::to_string(static_cast<int>(r)) + "," + std::to_string(static_cast<int>(a)) + "," +
                        (analyticsOn ? "on" : "off") + "," + (adOn ? "on" : "off"));
    });
    step->SetName("ConsentInitialization");
  }

  std::shared_ptr<kivo::ConsentInitializationStep> step = std::make_shared<kivo::ConsentInitializationStep>();
  std::vector<std::string> journal;
  std::vector<std::string> applied;
};

TEST_F(ConsentTest, ApplyingConsentStoresItRaisesTheEventAndReachesAnalyticsAndTheAdSdk) {
  // The two switches differ on purpose: if analytics and the ad side were swapped on the way, the
  // checks below would notice.
  consent->ApplyConsent(ConsentChangeReason::Forced, false, true, false);
  EXPECT_THAT(applied, ElementsAre("0,2,off,on"));  // raised at once; the ad module knows no applicability yet
  EXPECT_TRUE(log.Contains("[KivoATT] isAnalyticsConsentOn: False, isAdvertisementConsentOn : True, "));
  EXPECT_TRUE(log.Contains("[CONSENT EVENT] Consent Status Changed event dispatched."));
  const auto& record = kivo::KivoPlatform::UserConsentData();
  EXPECT_FALSE(record.AnalyticsConsent);
  EXPECT_TRUE(record.AdConsent);
  EXPECT_EQ(services::MediationSdk::Current()->HasUserConsent(), std::optional<bool>(true));
  // Not forced and no applicability: the ad side's own switch is left alone.
  Frames(2);
  EXPECT_FALSE(log.Contains("[IronSource]"));
  // Applied and granted are separate: a refusal counts as an answer, so the adaptor is told and
  // stops waiting, yet may not send.
  EXPECT_TRUE(recording->IsConsentApplied());
  EXPECT_FALSE(recording->IsConsentGranted());
}

TEST_F(ConsentTest, TheStepAsksOnAFreshInstallAndCompletesOnTheFirstAnswer) {
  step->Run();
  Frames(2);
  EXPECT_THAT(journal, ElementsAre("39:1"));
  ASSERT_TRUE(engine::ScriptedInput::FindActive("NewConsentCanvas/NewConsentPopUp"));
  // The popup is open but unanswered, so the step must still hold back whatever depends on it.
  EXPECT_FALSE(step->IsInitialized());

  input->TapOn("NewConsentCanvas/NewConsentPopUp/Panel/ButtonNo");
  ASSERT_TRUE(engine->RunUntil([&] { return step->IsInitialized(); }, 30)) << log.Joined();
  EXPECT_THAT(journal, ElementsAre("39:1", "40:False"));
  // One tap on the popup's no turns both switches off, with the same forced reason as a yes would
  // carry.
  EXPECT_THAT(applied, ElementsAre("0,2,off,off"));
  EXPECT_FALSE(kivo::KivoPlatform::UserConsentData().ATTPermittedForKivo);
  EXPECT_FALSE(engine::ScriptedInput::FindActive("NewConsentCanvas/NewConsentPopUp"));
  // The no was tracked, then dropped with everything else.
  EXPECT_THAT(recording->All(), IsEmpty());
}

TEST_F(ConsentTest, AStoredPermissionIsReusedWithoutAsking) {
  kivo::KivoPlatform::UserConsentData().ATTPermittedForKivo = true;
  kivo::KivoPlatform::SaveUserConsentData();
  kivo::KivoPlatform::UserConsentData().ATTPermittedForKivo = false;  // only the stored record counts
  step->Run();
  ASSERT_TRUE(engine->RunUntil([&] { return step->IsInitialized(); }, 30));
  EXPECT_THAT(journal, IsEmpty());
  // The reason is 3 here instead of 0, which tells a reused permission from a fresh answer; the
  // single stored flag turns on both switches.
  EXPECT_THAT(applied, ElementsAre("3,2,on,on"));
  EXPECT_TRUE(log.Contains("Skipping Kivo consent with true"));
  EXPECT_FALSE(engine::ScriptedInput::FindActive("NewConsentCanvas/NewConsentPopUp"));
}

TEST_F(ConsentTest, TheModuleCompletesWithItsStep) {
  // Booting has already requested the module's start, but it stays incomplete until its step is
  // done.
  EXPECT_TRUE(consent->IsInitRequested());
  EXPECT_FALSE(consent->IsInitCompleted());
  bool raised = false;
  // Added before the step completes, since the event is raised on the way to completion.
  consent->InitCompleted().Add([&] { raised = true; });
  consentStep->Complete();
  ASSERT_TRUE(engine->RunUntil([&] { return consent->IsInitCompleted(); }, 10));
  EXPECT_TRUE(raised);
}

}  // namespace
