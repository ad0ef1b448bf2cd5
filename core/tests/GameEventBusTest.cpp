/*
 * Exercises the event bus: subscription and removal, dispatch, initialization, and the scene
 * component that publishes through the root. Listeners add a line of text to a shared list, and
 * the tests compare that list with the expected order and content. Dispatch is synchronous, so the
 * list can be checked straight after a call with no frame in between. The bus has to be
 * initialized before anything subscribes, since earlier subscriptions are refused.
 */
#include <stdexcept>

#include "core/GameEventDispatcher.h"
#include "core/tests/CoreTestSupport.h"

using namespace coretest;
using kivo::GameEventData;
using kivo::GameEventType;
using kivo::OnGameEventSent;

namespace {

class GameEventBus : public CoreFixture {
 protected:
  GameEventBus() { bus.Initialize(std::make_shared<kivo::GameEventSettings>()); }
  // Makes a callback that records its name and then each payload entry behind a bar, so "a" with 3
  // and 120 becomes "a|3|120". An empty payload leaves just the name, while a missing one adds
  // "(absent)". A test that wants to unsubscribe keeps the returned object and passes it again.
  OnGameEventSent Listener(const std::string& name) {
    return OnGameEventSent([this, name](const GameEventData& data) {
      std::string text = name;
      if (!data)
        text += "(absent)";
      else
        for (const auto& e : *data) text += "|" + e;
      heard.push_back(text);
    });
  }
  kivo::GameEventManager bus;
  std::vector<std::string> heard;
};

TEST_F(GameEventBus, ListenersRunAtOnceInSubscriptionOrderAndDuplicatesTwice) {
  auto a = Listener("a"), b = Listener("b");
  bus.SubscribeGameEvent(GameEventType::OnLevelStarted, a);
  bus.SubscribeGameEvent(GameEventType::OnLevelStarted, b);
  bus.SubscribeGameEvent(GameEventType::OnLevelStarted, a);
  bus.SubscribeGameEvent(GameEventType::OnLevelPassed, b);
  bus.DispatchGameEvent(GameEventType::OnLevelStarted, std::vector<std::string>{"3", "120"});
  EXPECT_EQ(heard, (std::vector<std::string>{"a|3|120", "b|3|120", "a|3|120"}));

  // One unsubscribe removes the last occurrence: a, b remain in that order.
  heard.clear();
  bus.UnsubscribeGameEvent(GameEventType::OnLevelStarted, a);
  // Removing a callback that was never added changes nothing and leaves the other listeners in
  // place.
  bus.UnsubscribeGameEvent(GameEventType::OnLevelStarted, Listener("never subscribed"));
  bus.DispatchGameEvent(GameEventType::OnLevelStarted, std::vector<std::string>{"4"});
  EXPECT_EQ(heard, (std::vector<std::string>{"a|4", "b|4"}));
}

TEST_F(GameEventBus, RemovalOfTheLastOccurrenceKeepsTheEarlierPlace) {
  auto a = Listener("a"), b = Listener("b");
  bus.SubscribeGameEvent(GameEventType::OnLevelFailed, a);
  bus.SubscribeGameEvent(GameEventType::OnLevelFailed, b);
  bus.SubscribeGameEvent(GameEventType::OnLevelFailed, a);
  // From a, b, a this leaves a, b. Removing the first occurrence instead would leave b, a, which
  // the order of the heard names would show.
  bus.UnsubscribeGameEvent(GameEventType::OnLevelFailed, a);
  bus.DispatchGameEvent(GameEventType::OnLevelFailed, std::vector<std::string>{});
  EXPECT_EQ(heard, (std::vector<std::string>{"a", "b"}));
}

TEST_F(GameEventBus, ListenerThatUnsubscribesItselfLetsTheOthersOfThatDispatchRun) {
  // Declared before it is assigned, so that the lambda can capture it by reference and pass the
  // finished callback to the unsubscribe call.
  OnGameEventSent self;
  self = OnGameEventSent(nullptr, 77, [&](const GameEventData&) {
    heard.push_back("self");
    bus.UnsubscribeGameEvent(GameEventType::OnCustomTrackingEvent, self);
  });
  bus.SubscribeGameEvent(GameEventType::OnCustomTrackingEvent, self);
  bus.SubscribeGameEvent(GameEventType::OnCustomTrackingEvent, Listener("other"));
  // The listener removes itself in the middle of this dispatch, and the one after it must still
  // hear "e". The second dispatch then reaches only that other listener.
  bus.DispatchGameEvent(GameEventType::OnCustomTrackingEvent, std::vector<std::string>{"e"});
  bus.DispatchGameEvent(GameEventType::OnCustomTrackingEvent, std::vector<std::string>{"f"});
  EXPECT_EQ(heard, (std::vector<std::string>{"self", "other|e", "other|f"}));
}

TEST_F(GameEventBus, ThrowingListenerEndsTheDispatchAndReachesThePublisher) {
  bus.SubscribeGameEvent(GameEventType::OnLevelPassed, Listener("first"));
  bus.SubscribeGameEvent(GameEventType::OnLevelPassed,
                         OnGameEventSent([](const GameEventData&) { throw std::runtime_error("listener failed"); }));
  bus.SubscribeGameEvent(GameEventType::OnLevelPassed, Listener("third"));
  // The bus does not catch the exception. The first listener has already run, the third is never
  // reached, and the publisher has to deal with the error.
  EXPECT_THROW(bus.DispatchGameEvent(GameEventType::OnLevelPassed, std::vector<std::string>{"7", "50"}),
               std::runtime_error);
  EXPECT_EQ(heard, (std::vector<std::string>{"first|7|50"}));
}

TEST_F(GameEventBus, AbsentPayloadIsPassedOnAndAnEventWithoutListenersDoesNothing) {
  bus.SubscribeGameEvent(GameEventType::OnSkipLevelRewardApplied, Listener("skip"));
  // Nobody listens to this type, so it must add nothing to the list and raise no error.
  bus.DispatchGameEvent(GameEventType::OnCoreGameEvent, std::vector<std::string>{"x"});
  bus.DispatchGameEvent(GameEventType::OnSkipLevelRewardApplied, std::nullopt);
  EXPECT_EQ(heard, (std::vector<std::string>{"skip(absent)"}));
}

TEST_F(GameEventBus, InitializeCompletesAtOnceAndOpensTheIntegrationEvents) {
  kivo::GameEventManager fresh;
  EXPECT_FALSE(fresh.IntegrationEvents().IsInitialized());
  int completed = 0;
  // Added before Initialize because completion is signalled during that call; a handler added
  // afterwards would miss it.
  fresh.InitCompleted().Add([&] { ++completed; });
  fresh.SubscribeGameEvent(GameEventType::OnLevelStarted, Listener("early"));  // no lists yet: refused
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "[Kivo Game Event]"));
  fresh.Initialize(std::make_shared<kivo::GameEventSettings>());
  EXPECT_EQ(completed, 1);
  EXPECT_TRUE(fresh.IsInitRequested());
  EXPECT_TRUE(fresh.IsInitCompleted());
  EXPECT_TRUE(fresh.IntegrationEvents().IsInitialized());
  // The early subscription was dropped, not kept for later, so this event is heard by nobody even
  // though the bus now works.
  fresh.DispatchGameEvent(GameEventType::OnLevelStarted, std::vector<std::string>{"1"});
  EXPECT_TRUE(heard.empty());
}

TEST_F(GameEventBus, ContextsOfTheModuleAreBaseOnly) {
  EXPECT_TRUE(kivo::GameEventManager::IsValidContext("Base"));
  EXPECT_TRUE(kivo::GameEventManager::IsCurrentContext("Base"));
  // The comparison is case-sensitive.
  EXPECT_FALSE(kivo::GameEventManager::IsValidContext("base"));
}

TEST_F(GameEventBus, SceneDispatcherPublishesItsArrayThroughTheRoot) {
  auto events = std::make_shared<kivo::GameEventManager>();
  kivo::DiContainer container;
  container.BindInstance<kivo::GameEventManager, kivo::IGameEventManager>(events);
  container.BindInstance<kivo::GameEventSettings, kivo::IGameEventSettings>(
      std::make_shared<kivo::GameEventSettings>());
  MakeRoot(nullptr, &container);
  engine.Frame();  // the root starts: the event module is initialized
  // Has to come after the frame, because the bus refuses subscriptions until the root has
  // initialized it.
  events->SubscribeGameEvent(GameEventType::OnLevelPassed, Listener("passed"));

  auto& button = engine.CreateObject("LevelPassedButton");
  auto& dispatcher = button.AddComponent<kivo::GameEventDispatcher>();
  dispatcher.eventType = GameEventType::OnLevelPassed;
  dispatcher.eventData = {"12", "340"};
  // The method is found by its name, so renaming it on the component breaks this call at run time,
  // not at compile time. The event goes from the component through the root to the bus before
  // SendMessage returns.
  button.SendMessage("DispatchGameEvent");
  EXPECT_EQ(heard, (std::vector<std::string>{"passed|12|340"}));
}

// Pins a few values spread over the enumeration, so that an entry inserted or removed ahead of one
// of them shifts its number and fails here.
TEST_F(GameEventBus, TypesKeepTheirNumbers) {
  EXPECT_EQ(static_cast<int>(GameEventType::OnLevelProgress), 6);
  EXPECT_EQ(static_cast<int>(GameEventType::OnSkipLevelRewardApplied), 24);
  EXPECT_EQ(static_cast<int>(GameEventType::IDFAResponse), 37);
  EXPECT_EQ(static_cast<int>(GameEventType::OnATTBypassed), 43);
  EXPECT_EQ(kivo::GameEventTypeName(GameEventType::OnKivoConsentPopupResult), "OnKivoConsentPopupResult");
}

}  // namespace
