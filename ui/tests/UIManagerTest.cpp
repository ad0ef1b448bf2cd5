// The UI module on a root with the real modules: the UI event bus, the consent popups from the assets
// answered through the input layer, the open count, the state navigation and the game-over payload.
#include <gmock/gmock.h>

#include "measurement/ConsentManagementUI.h"
#include "measurement/NewConsentPopUp.h"
#include "measurement/tests/MeasurementFixture.h"
#include "platform/ui/Selectable.h"
#include "ui/GameOverUIEventData.h"
#include "ui/UINavigationTarget.h"

namespace {

using kivo::ConsentChangeReason;
using kivo::GameEventType;
using kivo::UIEventType;
using measuretest::MeasurementFixture;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class UIModuleTest : public MeasurementFixture {
 protected:
  // Writes each event as its numeric type, a colon and the joined payload, such as 39:1. An event
  // sent without data leaves nothing after the colon.
  void ListenToGameEvent(GameEventType type) {
    events->SubscribeGameEvent(type, kivo::OnGameEventSent([this, type](const kivo::GameEventData& d) {
                                 journal.push_back(std::to_string(static_cast<int>(type)) + ":" +
                                                   measuretest::Joined(d.value_or(std::vector<std::string>{})));
                               }));
  }
  engine::GameObject* Active(std::string_view path) { return engine::ScriptedInput::FindActive(path); }
  // A failed ASSERT_TRUE leaves only this helper, not the calling test, which then runs on without
  // the tap. The three frames let the UI react before the caller looks at it.
  void Tap(std::string_view path) {
    ASSERT_TRUE(Active(path)) << path;
    input->TapOn(path);
    Frames(3);
  }
  // Looks at the root objects of both the active and the kept scene, since the consent canvas is
  // placed in the kept one. Nested objects are not counted.
  size_t ObjectsNamed(std::string_view name) {
    size_t n = 0;
    for (auto* scene : {&engine->activeScene(), &engine->keptScene()})
      for (auto* o : scene->GetRootGameObjects())
        if (o->name() == name) ++n;
    return n;
  }

  std::vector<std::string> journal;
};

TEST_F(UIModuleTest, TheEventBusCallsItsListenersInSubscriptionOrderWithTheSameArray) {
  Boot();
  std::vector<std::string> heard;
  // The handlers are named variables because unsubscribing takes the same handler that was
  // subscribed.
  kivo::OnEventSent first(
      [&](const std::vector<std::string>& d) { heard.push_back("first:" + measuretest::Joined(d)); });
  kivo::OnEventSent second(
      [&](const std::vector<std::string>& d) { heard.push_back("second:" + measuretest::Joined(d)); });
  ui->DispatchUIEvent(UIEventType::OnShopButtonClicked, {"nobody"});  // no listener: nothing happens
  ui->SubscribeUIEvent(UIEventType::OnShopButtonClicked, first);
  ui->SubscribeUIEvent(UIEventType::OnShopButtonClicked, second);
  ui->DispatchUIEvent(UIEventType::OnShopButtonClicked, {"a", "b"});
  ui->UnsubscribeUIEvent(UIEventType::OnShopButtonClicked, first);
  ui->UnsubscribeUIEvent(UIEventType::OnShopButtonClicked, first);  // not there any more: no change
  ui->DispatchUIEvent(UIEventType::OnShopButtonClicked, {"c"});
  // An event of another type must not reach the remaining shop listener, so "other" is absent from
  // the result.
  ui->DispatchUIEvent(UIEventType::OnGiftButtonClicked, {"other"});
  EXPECT_THAT(heard, ElementsAre("first:a,b", "second:a,b", "second:c"));
}

TEST_F(UIModuleTest, ThePublisherPopupCountsItsOpeningsOnItsOwnOverlay) {
  Boot();
  ListenToGameEvent(GameEventType::OnKivoConsentPopupOpened);
  ui->OpenNewConsentPopUp(false);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("_kivo_att_popup_open_count"), 1);
  // The journal entry carries the event's number, 39, and the open count just stored in the
  // preferences.
  EXPECT_THAT(journal, ElementsAre("39:1"));
  auto* popup = Active("NewConsentCanvas/NewConsentPopUp");
  ASSERT_TRUE(popup);
  auto* canvas = popup->parent()->GetComponent<engine::Canvas>();
  ASSERT_TRUE(canvas);
  EXPECT_EQ(canvas->sortingOrder(), 30000);
  EXPECT_EQ(popup->parent()->scene(), &engine->keptScene());
  auto* texts = popup->GetComponent<kivo::NewConsentPopUp>();
  // Taken as a copy after the first opening, so it still holds the template's label once later
  // openings have changed the text.
  const std::string templateYes = texts->_yesButtonText->text();

  ui->OpenNewConsentPopUp(false);
  ui->OpenNewConsentPopUp(true);
  EXPECT_THAT(journal, ElementsAre("39:1", "39:2", "39:3"));
  // Three openings leave one canvas with one child: the popup is reused, while its count still
  // rises each time.
  EXPECT_EQ(ObjectsNamed("NewConsentCanvas"), 1u);
  EXPECT_EQ(popup->parent()->children().size(), 1u);
  EXPECT_NE(templateYes, "Next");
  EXPECT_EQ(texts->_yesButtonText->text(), "Next");
  EXPECT_EQ(texts->_noButtonText->text(), "Later");
  EXPECT_EQ(texts->_description->text(), ab->GetString("kivoConsentPopupContent"));
}

TEST_F(UIModuleTest, TheManagementPopupOpensOnceAndReportsItsOpeningWhenAnalyticsListens) {
  // The module step is left incomplete on purpose, so the opening event has to wait until
  // CompleteModuleStep below.
  Boot(/*completeModuleStep=*/false);
  std::vector<std::string> heard;
  ui->SubscribeUIEvent(UIEventType::OnConsentPopupOpened, kivo::OnEventSent([&](const std::vector<std::string>& d) {
                         heard.push_back(measuretest::Joined(d));
                       }));
  ui->OpenConsentManagementPopup(ConsentChangeReason::UserInitiated);
  ui->OpenConsentManagementPopup(ConsentChangeReason::Auto);  // reactivates the cached popup, no second wait
  Frames(3);
  EXPECT_THAT(heard, IsEmpty());
  EXPECT_EQ(ObjectsNamed("ConsentCanvas"), 1u);
  ASSERT_TRUE(Active("ConsentCanvas/ConsentManagementPopup"));
  EXPECT_EQ(Active("ConsentCanvas")->children().size(), 1u);
  EXPECT_TRUE(log.Contains("[CONSENT EVENT] Waiting UI Module init to dispatch Consent Popup Open event."));

  CompleteModuleStep();
  Frames(2);
  // One event arrives for two openings, and it carries the reason of the first. The static
  // PopupOpenReason has meanwhile moved on to Auto, so the waiting event cannot be reading it at
  // dispatch time.
  EXPECT_THAT(heard, ElementsAre("UserInitiated"));
  EXPECT_TRUE(log.Contains("[TRACK] TrackConsentPopupOpened | Open Reason: UserInitiated"));
  EXPECT_EQ(kivo::ConsentManagementUI::PopupOpenReason, ConsentChangeReason::Auto);
}

TEST_F(UIModuleTest, TheManagementPopupAsksAgainBeforeARefusalAndAppliesTheChoice) {
  Boot();
  std::vector<std::string> applied;
  // Each entry is the reason's number followed by the analytics and ad choices, so "2,on,on" means
  // reason 2 with both granted.
  consent->ConsentApplied().Add([&](ConsentChangeReason r, kivo::ConsentApplicability, bool analyticsOn, bool adOn) {
    applied.push_back(std::to_string(static_cast<int>(r)) + (analyticsOn ? ",on" : ",off") + (adOn ? ",on" : ",off"));
  });
  ui->OpenConsentManagementPopup(ConsentChangeReason::UserInitiated);
  const std::string popup = "ConsentCanvas/ConsentManagementPopup/";
  ASSERT_TRUE(Active(popup + "WelcomePage"));
  Tap(popup + "WelcomePage/ButtonDetails");
  ASSERT_TRUE(Active(popup + "DetailsPage"));
  EXPECT_FALSE(Active(popup + "WelcomePage"));
  // The pointer is used again after the move to the reconsider page and back, so the details page
  // has to be hidden there and not destroyed.
  auto* acceptText = Active(popup + "DetailsPage/ButtonAccept/Text")->GetComponent<engine::Text>();
  EXPECT_EQ(acceptText->text(), "Continue");

  Tap(popup + "DetailsPage/AnalyticsToggle");  // analytics on, ads still off
  EXPECT_EQ(acceptText->text(), "Continue");
  // With ads still off, accepting counts as a partial refusal: it leads to the reconsider page and
  // applies nothing yet.
  Tap(popup + "DetailsPage/ButtonAccept");
  EXPECT_TRUE(Active(popup + "ReconsiderPage"));
  EXPECT_THAT(applied, IsEmpty());

  // Going back keeps the analytics choice. Switching on ads alone is then enough for both to be
  // on, which changes the label to "Start Playing".
  Tap(popup + "ReconsiderPage/ButtonBack");
  Tap(popup + "DetailsPage/AdsToggle");
  EXPECT_EQ(acceptText->text(), "Start Playing");
  auto* partners = dynamic_cast<engine::RectTransform*>(&Active(popup + "DetailsPage/Partners")->transform());
  // The partners section doubles from 110 to 220 when unfolded, and the second tap folds it back.
  Tap(popup + "DetailsPage/Partners/PartnersToggle");
  EXPECT_FLOAT_EQ(partners->rect().height(), 220.0f);
  Tap(popup + "DetailsPage/Partners/PartnersToggle");
  EXPECT_FLOAT_EQ(partners->rect().height(), 110.0f);

  // With both choices on, accepting skips the reconsider page, closes the popup and applies the
  // consent exactly once.
  Tap(popup + "DetailsPage/ButtonAccept");
  EXPECT_FALSE(Active("ConsentCanvas/ConsentManagementPopup"));
  EXPECT_THAT(applied, ElementsAre("2,on,on"));
  EXPECT_TRUE(kivo::KivoPlatform::UserConsentData().ConsentApplicabilityCollected);
}

TEST_F(UIModuleTest, NavigationTargetsFollowTheGameState) {
  Boot();
  auto& parent = engine->CreateObject("Hud");
  engine::RequireRectTransform(parent);
  auto make = [&](const char* name, std::vector<kivo::GameState> visible) -> kivo::UINavigationTarget& {
    auto& o = engine->CreateObject(name, &parent);
    engine::RequireRectTransform(o);
    auto& t = o.AddComponent<kivo::UINavigationTarget>();
    t.visibleStates = std::move(visible);
    return t;
  };
  auto& bar = make("Bar", {kivo::GameState::CoreGame});
  // The bar is shown and hidden by moving its anchors. The hidden range, 1.0 to 1.2, starts at the
  // parent's top edge, so the bar slides out above it.
  bar.anchoredMinVisible = {0.0f, 0.8f};
  bar.anchoredMaxVisible = {1.0f, 1.0f};
  bar.anchoredMinHidden = {0.0f, 1.0f};
  bar.anchoredMaxHidden = {1.0f, 1.2f};
  auto& fade = make("Fade", {kivo::GameState::GameOverVictory});
  fade.fadeInOut = true;
  auto& group = fade.gameObject().AddComponent<engine::CanvasGroup>();
  auto& zoom = make("Zoom", {kivo::GameState::CoreGame});
  zoom.zoomInOut = true;
  // The targets are listed by hand, and this must come before the first state change for them to
  // follow it.
  ui->navigationTargets = {&bar, &fade, &zoom};

  // The checks come straight after the state change with no frame between, so the targets must
  // reach their end values within the call. The hidden fade target also stops blocking raycasts,
  // so it cannot swallow taps meant for what lies beneath.
  states->SetCurrentState(kivo::GameState::CoreGame);
  auto* rect = dynamic_cast<engine::RectTransform*>(&bar.transform());
  EXPECT_EQ(rect->anchorMin(), engine::Vec2(0.0f, 0.8f));
  EXPECT_FLOAT_EQ(group.alpha(), 0.0f);
  EXPECT_FALSE(group.blocksRaycasts());
  EXPECT_EQ(zoom.transform().localScale(), engine::Vec3(1.0f));

  states->SetCurrentState(kivo::GameState::GameOverVictory);
  EXPECT_EQ(rect->anchorMax(), engine::Vec2(1.0f, 1.2f));
  EXPECT_FLOAT_EQ(group.alpha(), 1.0f);
  EXPECT_TRUE(group.interactable());
  EXPECT_EQ(zoom.transform().localScale(), engine::Vec3(0.0f));
}

// Being valid and being current are separate questions: IOS_X is a known context, while Tablet is
// neither known nor current.
TEST(UIModuleContexts, OnlyTheAndroidDefaultContextIsCurrent) {
  EXPECT_TRUE(kivo::UIManager::IsCurrentContext("AndroidDefault"));
  EXPECT_FALSE(kivo::UIManager::IsCurrentContext("Galaxy_S10"));
  EXPECT_FALSE(kivo::UIManager::IsCurrentContext("Tablet"));
  EXPECT_TRUE(kivo::UIManager::IsValidContext("IOS_X"));
  EXPECT_FALSE(kivo::UIManager::IsValidContext("Tablet"));
}

TEST(GameOverPayload, ElementsFollowTheScreenKind) {
  using kivo::GameOverType;
  using kivo::GameOverUIEventData;
  // Only the type and score vary, so any difference between the arrays below comes from those two.
  auto data = [](GameOverType type, int score) {
    return GameOverUIEventData(type, score, 40, 5, 9, true, false, 3.5f, 2.0f, "Retry", "No", "Watch", "Skip", "Next");
  };
  // A score of -1 leaves out both the score and the 40 beside it, so three elements remain instead
  // of five.
  EXPECT_THAT(kivo::UIEventUtility::ToStringArray(data(GameOverType::Retry, -1)), ElementsAre("3.5", "Retry", "No"));
  EXPECT_THAT(kivo::UIEventUtility::ToStringArray(data(GameOverType::Retry, 12)),
              ElementsAre("12", "40", "3.5", "Retry", "No"));
  // Numbers are written without trailing zeros, so 2.0 becomes "2", and booleans are capitalised.
  // The first "True", at index 5, comes from the screen kind: the same arguments with Failed give
  // "False" there.
  EXPECT_THAT(kivo::UIEventUtility::ToStringArray(data(GameOverType::Passed, 12)),
              ElementsAre("12", "40", "Watch", "Skip", "Next", "True", "True", "False", "2"));
  EXPECT_EQ(kivo::UIEventUtility::ToStringArray(data(GameOverType::Failed, 12))[5], "False");
  // A value outside the named kinds gives an empty array instead of an error.
  EXPECT_THAT(kivo::UIEventUtility::ToStringArray(data(static_cast<GameOverType>(7), 12)), IsEmpty());
}

}  // namespace
