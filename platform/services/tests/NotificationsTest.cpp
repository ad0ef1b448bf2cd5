/*
 * Runs local notifications against a device clock that the tests set by hand. The fixture puts the
 * clock at a fixed evening and resets the service; a test then registers a channel with
 * Initialize, schedules notes, moves the clock and looks at the scheduled and shown lists.
 * Initialize has to come before ScheduleNotification, which otherwise returns nothing and logs an
 * error. Service and clock are reached through static calls and outlive a test, so the fixture
 * resets both when it goes.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/WallClock.h"
#include "platform/services/DeviceClock.h"
#include "platform/services/LocalNotifications.h"

using namespace services;
using engine::LogCapture;
using engine::LogLevel;

namespace {

class Notifications : public ::testing::Test {
 protected:
  Notifications() {
    LocalNotifications::Reset();
    DeviceClock::SetLocalNow(DeviceClock::At(2024, 5, 3, 18, 30));
  }
  ~Notifications() override {
    DeviceClock::Reset();
    LocalNotifications::Reset();
  }
  // Delivery is counted from the device clock: at 18:30 on 3 May, 24 hours means 18:30 on 4 May,
  // and a negative number makes a note that is already due.
  GameNotification Note(const char* title, int hours) {
    GameNotification n = service().CreateNotification();
    n.title = title;
    n.body = "Come back";
    n.channelId = "Game_Channel";
    n.deliveryTime = DeviceClock::LocalNow() + std::chrono::hours(hours);
    return n;
  }
  LocalNotifications& service() { return LocalNotifications::Current(); }
  engine::Engine engine;  // 1/60 s frames drive the device clock once it is set
};

TEST_F(Notifications, TheDeviceClockRunsOnFromTheTimeATestSets) {
  EXPECT_EQ(DeviceClock::Text(DeviceClock::LocalNow()), "2024-05-03 18:30:00");
  // 150 frames of 1/60 s are 2.5 s, and the text shows whole seconds only, hence :02.
  engine.RunFrames(150);
  EXPECT_EQ(DeviceClock::Text(DeviceClock::LocalNow()), "2024-05-03 18:30:02");
  DeviceClock::SetLocalNow(DeviceClock::At(2024, 12, 31, 23, 59, 59) + std::chrono::seconds(1));
  EXPECT_EQ(DeviceClock::Text(DeviceClock::LocalNow()), "2025-01-01 00:00:00");
}

// Unset, the phone's clock is the one clock: on simulated time it shows the time played, so a
// notification falls due when the game's records say its time has come.
TEST_F(Notifications, UnsetTheDeviceClockReadsTheOneClock) {
  DeviceClock::Reset();
  const auto start = std::chrono::sys_days{std::chrono::year{2031} / 1 / 15} + std::chrono::hours(9);
  engine::WallClock::StartSimulated(start);
  // Turns a moment into the machine's local time, so the expected text follows the time zone the
  // test runs in. std::tm counts years from 1900 and months from 0, which the two additions make
  // up for.
  const auto local = [](std::chrono::system_clock::time_point t) {
    std::time_t time = std::chrono::system_clock::to_time_t(t);
    std::tm tm{};
    localtime_r(&time, &tm);
    return DeviceClock::At(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
  };
  EXPECT_EQ(DeviceClock::Text(DeviceClock::LocalNow()), DeviceClock::Text(local(start)));
  engine::WallClock::Advance(7200.0);
  EXPECT_EQ(DeviceClock::Text(DeviceClock::LocalNow()), DeviceClock::Text(local(start + std::chrono::hours(2))));
  // The fixture resets only the device clock and the notifications, so the test itself has to give
  // the wall clock back.
  engine::WallClock::UseSystemClock();
}

TEST_F(Notifications, ScheduledOnesShowWhenTheirTimeComesAndATapOpensTheApp) {
  NotificationChannel channel;
  channel.id = "Game_Channel";
  channel.style = NotificationChannel::Style::Popup;
  channel.privacy = NotificationChannel::Privacy::Public;
  service().Initialize({channel});
  ASSERT_TRUE(service().initialized());
  EXPECT_EQ(service().channels().front().style, NotificationChannel::Style::Popup);

  // Leaving twice leaves one notification: the second leave cancels the first.
  service().ScheduleNotification(Note("Back soon", 24));
  service().CancelAllNotifications();
  auto pending = service().ScheduleNotification(Note("Baby awaits", 24));
  ASSERT_TRUE(pending);
  pending->reschedule = true;
  ASSERT_EQ(service().scheduled().size(), 1u);
  // Ids go on counting past a cancelled notification, so this second note gets 2.
  EXPECT_EQ(pending->notification.id, 2);
  EXPECT_EQ(service().GetLastNotificationIntent(), std::nullopt);

  // Exactly 24 hours on: a notification is due at its delivery time, not only after it.
  DeviceClock::SetLocalNow(DeviceClock::At(2024, 5, 4, 18, 30));
  ASSERT_EQ(service().shown().size(), 1u);
  EXPECT_TRUE(service().scheduled().empty());
  EXPECT_FALSE(service().OpenFrom(7));
  // A tap takes the notification out of the shown list and makes it the last intent; an id that is
  // not shown, such as 7, is refused.
  ASSERT_TRUE(service().OpenFrom(2));
  auto intent = service().GetLastNotificationIntent();
  ASSERT_TRUE(intent);
  EXPECT_EQ(intent->title, "Baby awaits");
  EXPECT_EQ(intent->channel, "Game_Channel");
  EXPECT_TRUE(service().shown().empty());

  service().ScheduleNotification(Note("Again", -1));  // already due
  service().DismissAllNotifications();
  EXPECT_TRUE(service().shown().empty());
  EXPECT_EQ(service().Calls().front(), "Initialize(Game_Channel)");
}

TEST_F(Notifications, WhatCannotBeScheduledIsRefusedWithALine) {
  // The capture starts before the first refusal so that all three error lines are in it.
  LogCapture log;
  EXPECT_FALSE(service().ScheduleNotification(Note("Early", 1))) << "not initialized";
  NotificationChannel channel;
  channel.id = "Game_Channel";
  service().Initialize({channel});
  GameNotification untimed = Note("Untimed", 1);
  untimed.deliveryTime.reset();
  EXPECT_FALSE(service().ScheduleNotification(untimed));
  GameNotification stray = Note("Stray", 1);
  stray.channelId = "Other";
  EXPECT_FALSE(service().ScheduleNotification(stray));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "'Early' not scheduled: the service is not initialized"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "'Untimed' not scheduled: it has no delivery time"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "channel 'Other' was never registered"));
  EXPECT_TRUE(service().scheduled().empty());
}

}  // namespace
