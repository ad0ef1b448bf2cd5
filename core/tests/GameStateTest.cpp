/*
 * Drives a state manager on its own, with no root or container around it, and checks what it
 * stores, logs and passes on. A test initializes it with default settings, subscribes listeners
 * and then sets states.
 */
#include "core/tests/CoreTestSupport.h"

using namespace coretest;
using kivo::GameState;

namespace {

class GameStateModule : public CoreFixture {};

TEST_F(GameStateModule, SettingAStateLogsStoresAndNotifiesEveryTimeWithoutRules) {
  kivo::GameStateManager states;
  EXPECT_FALSE(states.IsInitRequested());
  states.Initialize(std::make_shared<kivo::GameStateSettings>());
  EXPECT_TRUE(states.IsInitRequested());
  EXPECT_TRUE(states.IsInitCompleted());
  EXPECT_EQ(states.GetCurrentState(), GameState::Start);

  std::vector<std::string> heard;
  kivo::OnStateChanged listener([&](GameState s) { heard.emplace_back(kivo::GameStateName(s)); });
  // Each subscription is a separate entry, even for the same listener, and one unsubscribe takes
  // away one entry. So the first AdBreak is heard twice, the second AdBreak and Start once each.
  states.SubscribeStateChange(listener);
  states.SubscribeStateChange(listener);
  states.SetCurrentState(GameState::AdBreak);
  states.UnsubscribeStateChange(listener);
  states.SetCurrentState(GameState::AdBreak);
  states.SetCurrentState(GameState::Start);  // any state may follow any other
  EXPECT_EQ(heard, (std::vector<std::string>{"AdBreak", "AdBreak", "AdBreak", "Start"}));
  EXPECT_EQ(log.Count("STATE CHANGED TO: AdBreak"), 2u);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "STATE CHANGED TO: Start"));
  EXPECT_EQ(states.GetCurrentState(), GameState::Start);
}

TEST_F(GameStateModule, ThrowingListenerEndsTheNotificationWithTheStateStored) {
  kivo::GameStateManager states;
  states.Initialize(std::make_shared<kivo::GameStateSettings>());
  states.SubscribeStateChange(kivo::OnStateChanged([](GameState) { throw std::runtime_error("listener failed"); }));
  EXPECT_THROW(states.SetCurrentState(GameState::CoreGame), std::runtime_error);
  // The new state is stored before listeners are called, so the exception leaving SetCurrentState
  // does not roll it back.
  EXPECT_EQ(states.GetCurrentState(), GameState::CoreGame);
}

}  // namespace
