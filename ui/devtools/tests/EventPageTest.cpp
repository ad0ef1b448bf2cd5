/*
 * Follows analytics events on the panel's Events page, from the request to success or failure. The
 * tests track real events, take them back from the platform's pending list, wrap them in finished
 * request handlers and raise the client's outcome events by hand, mostly from another thread.
 * Frames then runs before the rows, colours and counters are read, since the page shows an outcome
 * on a later frame.
 */
#include <gmock/gmock.h>

#include <thread>

#include "core/platform/KivoPlatform.h"
#include "core/platform/RequestHandler.h"
#include "ui/devtools/EventPage.h"
#include "ui/devtools/tests/AdminPanelFixture.h"

namespace {

using devtest::AdminPanel;
using devtest::RowsOf;
using devtest::Select;
using devtest::Tabs;
using kivo::KivoPlatform;
using kivo::KivoPlatformClient;
using kivo::RequestStatus;

// An event the backend wrapper still holds as sent and unconfirmed.
kivo::orvel::AnalyticsEvent Pending(const std::string& name) {
  // Returns a copy of the first pending event with this name, including its replay_id. Raising an
  // outcome by hand does not take the event off the pending list, which is why the tests can look
  // up the same name again for a later outcome. A missing name records a failure and yields an
  // empty event, so the test carries on.
  for (const auto& e : KivoPlatform::PendingAnalyticsEvents())
    if (e.name == name) return e;
  ADD_FAILURE() << name << " is not pending";
  return {};
}

// A finished batch of the backend client holding these events.
std::shared_ptr<kivo::TrackAnalyticsEventsRequestHandler> Batch(const std::vector<std::string>& names,
                                                                RequestStatus status) {
  auto handler = std::make_shared<kivo::TrackAnalyticsEventsRequestHandler>();
  for (const auto& name : names) handler->AnalyticsEvents.push_back(Pending(name));
  handler->SetRequestStatus(status);
  return handler;
}

// Outcomes arrive on the backend client's threads.
void FromClientThread(const std::function<void()>& raise) {
  // Joining at once means the handlers have finished before the test continues, so callers may
  // capture locals by reference.
  std::thread client(raise);
  client.join();
}

TEST_F(AdminPanel, TheEventPageFollowsEachAnalyticsEventFromRequestToOutcome) {
  // Tracked before any panel exists, so the page can learn of this event only from the pending
  // list when it is built.
  KivoPlatform::TrackAnalyticsEvent("EarlyEvent", kivo::OrderedTextMap{{"level", "3"}, {"mode", "easy"}});
  Login(true);
  KivoPlatform::TrackAnalyticsEvent("LateEvent", std::nullopt);
  KivoPlatform::TrackAnalyticsEvent("FlakyEvent", std::nullopt);
  KivoPlatform::AnalyticsEventRequested.Raise(Pending("EarlyEvent"));  // announced again
  // Confirmed while the panel is still hidden: the page follows it all the same.
  FromClientThread(
      [] { KivoPlatformClient::RequestSucceededEvent.Raise(Batch({"LateEvent"}, RequestStatus::SuccessCompleted)); });
  Frames(2);

  auto& tabs = Tabs();
  auto& page = *tabs.Page("Events")->GetComponent<kivo::EventPageElement>();
  OpenPanel();
  Select("Events");
  Frames(1);
  // Rows are matched on ":" + name + " ", so the whole name has to match and not just a part of
  // it.
  auto rowsOf = [&](const std::string& name) {
    std::vector<kivo::EventEntryElement*> rows;
    for (auto* row : RowsOf<kivo::EventEntryElement>(tabs, "Events"))
      if (row->Title().find(":" + name + " ") != std::string::npos) rows.push_back(row);
    return rows;
  };
  // Gives the row count in place of the title unless exactly one row matches, so a duplicate fails
  // with "2 rows" in the message.
  auto title = [&](const std::string& name) {
    auto rows = rowsOf(name);
    return rows.size() == 1 ? rows[0]->Title() : std::to_string(rows.size()) + " rows";
  };
  EXPECT_EQ(title("EarlyEvent"), "Analytics Event :EarlyEvent <color=#00ffffff>Requested</color>")
      << "sent before the panel existed, still pending; announced twice, one row";
  EXPECT_EQ(title("LateEvent"), "Analytics Event :LateEvent <color=#00ff00ff>Successful</color>");
  // Each parameter is written as a carriage return followed by "[key, value]", in the order given.
  // An event without parameters has empty content.
  EXPECT_EQ(rowsOf("EarlyEvent").at(0)->Content(), "\r[level, 3]\r[mode, easy]");
  EXPECT_EQ(rowsOf("LateEvent").at(0)->Content(), "");
  const size_t entries = page.Events().size();

  // Keeps the name LateEvent but carries a replay_id that no row has. A page that matched outcomes
  // by name would wrongly turn the confirmed LateEvent row into a failed one.
  auto unseen = Batch({"LateEvent"}, RequestStatus::FailedUnknown);
  unseen->AnalyticsEvents[0].replay_id = "never-announced";
  // Two of these outcomes belong to known rows. The other two, an unknown replay_id and a failed
  // login that carries no analytics events, must change nothing.
  FromClientThread([&] {
    KivoPlatformClient::RequestSucceededEvent.Raise(Batch({"EarlyEvent"}, RequestStatus::SuccessCompleted));
    KivoPlatformClient::RequestFailedEvent.Raise(Batch({"FlakyEvent"}, RequestStatus::FailedTimeOut));
    KivoPlatformClient::RequestFailedEvent.Raise(unseen);
    KivoPlatformClient::RequestFailedEvent.Raise(
        std::make_shared<kivo::LoginRequestHandler>(kivo::orvel::LoginRequest{}));
  });
  Frames(2);
  EXPECT_EQ(title("EarlyEvent"), "Analytics Event :EarlyEvent <color=#00ff00ff>Successful</color>");
  EXPECT_EQ(title("LateEvent"), "Analytics Event :LateEvent <color=#00ff00ff>Successful</color>");
  EXPECT_EQ(title("FlakyEvent"), "Analytics Event :FlakyEvent <color=#ff0000ff>FailedTimeOut</color>");
  EXPECT_EQ(page.Events().size(), entries) << "outcomes add no entry";
  // Joins the three counter labels into one string so that a single comparison covers them all.
  // The two successes are LateEvent and EarlyEvent; the one failure is FlakyEvent.
  const auto counters = [&] {
    const std::string counter = "AdminPanelCanvas/Parent/Pages/EventsPage/Counters/";
    return TextOf(counter + "Requested") + " | " + TextOf(counter + "Successful") + " | " + TextOf(counter + "Failed");
  };
  // Each redraw counts under the row's state then; the late event was first drawn already confirmed.
  EXPECT_EQ(counters(), "<color=#00ffffff>Requests</color> : " + std::to_string(entries - 1) +
                            " | <color=#00ff00ff>Successful</color> : 2 | <color=#ff0000ff>Fails</color> : 1");

  // A retried batch that goes through turns the failed row green.
  KivoPlatformClient::RequestSucceededEvent.Raise(Batch({"FlakyEvent"}, RequestStatus::SuccessCompleted));
  // The counters only add up: the retry raises Successful from 2 to 3, while Fails stays at 1
  // although the row is no longer red.
  Frames(2);
  EXPECT_EQ(title("FlakyEvent"), "Analytics Event :FlakyEvent <color=#00ff00ff>Successful</color>");
  EXPECT_THAT(counters(), ::testing::EndsWith("Successful</color> : 3 | <color=#ff0000ff>Fails</color> : 1"));
}

TEST_F(AdminPanel, AnEventRowOpensAndClosesItsParameters) {
  KivoPlatform::TrackAnalyticsEvent("LevelStart", kivo::OrderedTextMap{{"level", "7"}});
  Login(true);
  OpenPanel();
  Select("Events");
  Frames(2);
  const std::string row = "AdminPanelCanvas/Parent/Pages/EventsPage/Content/EventRow";
  ASSERT_NE(engine::ScriptedInput::FindActive(row + "/Title"), nullptr);
  EXPECT_EQ(engine::ScriptedInput::FindActive(row + "/Section/Parameters"), nullptr) << "starts closed";
  // The same title tap opens and closes the section. While closed, the parameters are not active
  // in the scene, so the lookup returns null.
  input->TapOn(row + "/Title");
  Frames(3);
  EXPECT_EQ(TextOf(row + "/Section/Parameters"), "\r[level, 7]");
  input->TapOn(row + "/Title");
  Frames(3);
  EXPECT_EQ(engine::ScriptedInput::FindActive(row + "/Section/Parameters"), nullptr);
}

}  // namespace
