/*
 * Checks how local notifications are scheduled when the player leaves and reported when the player
 * returns. A test declares the remote settings and boots the framework through Start, then moves a
 * fake device clock and pauses or resumes the engine. The results are read from the simulated
 * phone, from the log and from the game events collected in heard. The clock, phone and native
 * bridge are shared static state, so they are reset around each test.
 */
#include <gmock/gmock.h>

#include "core/KivoAndroidBridge.h"
#include "core/NotificationController.h"
#include "platform/services/DeviceClock.h"
#include "platform/services/LocalNotifications.h"
#include "platform/services/NativeBridge.h"
#include "ui/devtools/tests/DevToolsFixture.h"

namespace {

using services::DeviceClock;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Stands in for the native status object: it answers the permission query with a fixed value and
// throws NativeError for any other method name.
class StatusObject : public services::NativeObject {
 public:
  explicit StatusObject(bool enabled) : NativeObject("status"), _enabled(enabled) {}
  services::NativeValue Call(std::string_view method, const std::vector<services::NativeValue>&) override {
    if (method != "areNotificationsEnabled") throw services::NativeError("no such method");
    return _enabled;
  }

 private:
  bool _enabled;
};

class Notifications : public devtest::DevToolsFixture {
 protected:
  // Pins the clock to 10:15 on 3 May 2026, so that delivery times can be compared as exact text.
  Notifications() {
    services::LocalNotifications::Reset();
    services::NativeBridge::Reset();
    kivo::KivoAndroidBridge::Reset();
    DeviceClock::SetLocalNow(DeviceClock::At(2026, 5, 3, 10, 15));
  }
  ~Notifications() override {
    DeviceClock::Reset();
    services::LocalNotifications::Reset();
    services::NativeBridge::Reset();
    kivo::KivoAndroidBridge::Reset();
  }

  // The settings are declared before Boot so that they are in place when the framework starts.
  // Listen follows Boot, so heard holds only events sent from then on. All four notification
  // bodies are the same, so the expected text does not depend on which one is chosen.
  void Start(bool active, bool localTime, const std::string& time = "20:00", const std::string& tolerance = "01:00") {
    DeclareBool("notificationActive", active);
    DeclareBool("localTimeNotificationActive", localTime);
    DeclareInt("retentionNotification_delay", 24);
    DeclareString("localNotificationTime", time);
    DeclareString("localNotificationToleranceTime", tolerance);
    for (int i = 1; i <= 4; ++i) DeclareString("retentionNotification" + std::to_string(i) + "_content", "Body");
    Boot();
    Listen(kivo::GameEventType::OnExternalEventCallback);
    Frames(2);
  }
  void Pause() {
    engine->SetPaused(true);
    Frames(1);
  }
  void Resume() {
    engine->SetPaused(false);
    Frames(1);
  }
  // Read from the running tracker, so it can be used only after Start.
  std::string Session() { return std::to_string(Tracking()->SessionID()); }
  services::LocalNotifications& Phone() { return services::LocalNotifications::Current(); }
};

TEST_F(Notifications, SwitchedOffRemotelyNothingIsScheduled) {
  Start(false, false);
  EXPECT_TRUE(log.Contains("[Notification] Notification remote setting is NOT ACTIVE"));
  Pause();
  EXPECT_THAT(Phone().scheduled(), IsEmpty());
  EXPECT_THAT(heard, IsEmpty());
}

TEST_F(Notifications, StartReportsThePermissionFromTheNativeLibrary) {
  // The class is registered before Start because the permission is queried during start-up.
  services::NativeBridge::Current().RegisterClass(kivo::NotificationDataDispatcher::NOTIFICATION_STATUS_CLASS,
                                                  [](const auto&) { return std::make_shared<StatusObject>(true); });
  Start(true, false);
  ASSERT_TRUE(Phone().initialized());
  ASSERT_EQ(Phone().channels().size(), 1u);
  EXPECT_EQ(Phone().channels()[0].id, "Notification_Android_Channel");
  EXPECT_EQ(Phone().channels()[0].style, services::NotificationChannel::Style::Popup);
  EXPECT_EQ(Phone().channels()[0].privacy, services::NotificationChannel::Privacy::Public);
  EXPECT_TRUE(log.Contains("[TRACK] Notification status event dispatching platform:Android:notification_status:True"));
  EXPECT_THAT(kivo::NotificationDataDispatcher(kivo::NotificationDataDispatcher::Status{}).Payload(),
              ElementsAre("Notification_Status", "session_id", Session(), "platform", "Android", "notification_status",
                          "True"));
}

// One departure time with its settings, and the delivery it should lead to.
struct DeliveryCase {
  const char* title;
  bool localTime;
  int hour, minute;      // when the player leaves, on 2026-05-03
  std::string delivery;  // empty: nothing scheduled
  std::string tolerance = "01:00";
  std::string time = "20:00";
};

class Deliveries : public Notifications, public ::testing::WithParamInterface<DeliveryCase> {};

TEST_P(Deliveries, OneNotificationIsScheduledWhenThePlayerLeaves) {
  const auto& c = GetParam();
  Start(true, c.localTime, c.time, c.tolerance);
  // Drops the events from start-up, so whatever is in heard afterwards comes from leaving and
  // returning.
  heard.clear();
  DeviceClock::SetLocalNow(DeviceClock::At(2026, 5, 3, c.hour, c.minute));
  Pause();
  Resume();
  Pause();  // leaving twice keeps one notification
  auto scheduled = Phone().scheduled();
  // Settings that cannot be parsed must stop the whole step: nothing is scheduled or reported, and
  // an error is logged.
  if (c.delivery.empty()) {
    EXPECT_THAT(scheduled, IsEmpty());
    EXPECT_THAT(heard, IsEmpty());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "[Notification]"));
    return;
  }
  ASSERT_EQ(scheduled.size(), 1u);
  const auto& n = scheduled[0]->notification;
  EXPECT_TRUE(scheduled[0]->reschedule);
  EXPECT_EQ(DeviceClock::Text(*n.deliveryTime), c.delivery);
  EXPECT_EQ(n.title, "Kivo Pregnancy Awaits You");
  ASSERT_FALSE(heard.empty());
  // Leaving twice can report twice, so the last event is compared; its id must be that of the one
  // notification still scheduled.
  EXPECT_EQ(heard.back(), "Notification_Scheduled,session_id," + Session() + ",notification_id," +
                              std::to_string(*n.id) + ",notification_title,Kivo Pregnancy Awaits You," +
                              "notification_body,Body,notification_delivery_time," + c.delivery +
                              ",notification_type," + (c.localTime ? "local_time_based" : "constant_delay_based"));
}

// With local time on, the target is 20:00 and the tolerance one hour. Leaving at 18:30 is more
// than an hour ahead, so delivery is today. At 19:30 only 30 minutes remain, and at 21:00 the time
// has passed, so both move to tomorrow. With local time off, the delay of 24 hours counts from the
// departure: 10:15 leads to 10:15 the next day.
INSTANTIATE_TEST_SUITE_P(
    Timing, Deliveries,
    ::testing::Values(DeliveryCase{"DelayOfADay", false, 10, 15, "2026-05-04 10:15:00"},
                      DeliveryCase{"BeforeTheToleranceToday", true, 18, 30, "2026-05-03 20:00:00"},
                      DeliveryCase{"WithinTheToleranceTomorrow", true, 19, 30, "2026-05-04 20:00:00"},
                      DeliveryCase{"PassedTomorrow", true, 21, 0, "2026-05-04 20:00:00"},
                      DeliveryCase{"ToleranceWithoutMinutes", true, 18, 30, "", "1h"},
                      DeliveryCase{"ToleranceOnlyHours", true, 18, 30, "", "1"},
                      DeliveryCase{"TimeOfDayThatDoesNotParse", true, 18, 30, "", "01:00", "evening"}),
    [](const auto& param) { return std::string(param.param.title); });

TEST_F(Notifications, ComingBackFromTheNotificationReportsItsTap) {
  Start(true, false);
  Pause();
  Resume();
  // Returning without having tapped a notification must not be reported as a tap.
  EXPECT_THAT(heard, ::testing::Not(::testing::Contains(::testing::StartsWith("Notification_Callback"))));
  Pause();
  // Copied before the clock moves, because the id is still needed once the notification has been
  // delivered.
  const auto pending = Phone().scheduled().at(0)->notification;
  // 11:00 on the next day is past the 10:15 delivery, so the notification is now on show and can
  // be opened.
  DeviceClock::SetLocalNow(DeviceClock::At(2026, 5, 4, 11, 0));
  ASSERT_EQ(Phone().shown().size(), 1u);
  ASSERT_TRUE(Phone().OpenFrom(*pending.id));
  heard.clear();
  Resume();
  EXPECT_THAT(heard, ElementsAre("Notification_Callback,session_id," + Session() + ",notification_id," +
                                 std::to_string(*pending.id) +
                                 ",notification_title,Kivo Pregnancy Awaits You,notification_body,Body,"
                                 "notification_channel,Notification_Android_Channel"));
  // Coming back also clears the delivered notification from the phone.
  EXPECT_THAT(Phone().shown(), IsEmpty());
}

// Looks up two class names in turn and then the first again. The handle must be the earlier one
// and the factory count must stay at 2, so handles are kept by name and switching names does not
// discard them.
TEST(KivoAndroidBridge, KeepsOneHandlePerClassName) {
  services::NativeBridge::Reset();
  kivo::KivoAndroidBridge::Reset();
  int made = 0;
  for (const char* name : {"a.Utils", "b.Utils"})
    services::NativeBridge::Current().RegisterClass(name, [&made, name](const auto&) {
      // Counts each construction; the flag derived from the name only gives the two objects
      // different content.
      ++made;
      return std::make_shared<StatusObject>(name[0] == 'a');
    });
  kivo::KivoAndroidBridge::NATIVE_CLASS_NAME = "a.Utils";
  auto a = kivo::KivoAndroidBridge::UtilsClass();
  kivo::KivoAndroidBridge::NATIVE_CLASS_NAME = "b.Utils";
  auto b = kivo::KivoAndroidBridge::UtilsClass();
  kivo::KivoAndroidBridge::NATIVE_CLASS_NAME = "a.Utils";
  EXPECT_EQ(kivo::KivoAndroidBridge::UtilsClass(), a);
  EXPECT_NE(a, b);
  EXPECT_EQ(made, 2);
  // A name that was never registered has to raise NativeError instead of returning a handle kept
  // for another class.
  kivo::KivoAndroidBridge::NATIVE_CLASS_NAME = "missing.Utils";
  EXPECT_THROW(kivo::KivoAndroidBridge::UtilsClass(), services::NativeError);
  // The registered factories hold a reference to the local counter, so they must be gone before
  // this test returns.
  kivo::KivoAndroidBridge::Reset();
  services::NativeBridge::Reset();
}

}  // namespace
