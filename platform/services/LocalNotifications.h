#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/CallLog.h"
#include "platform/services/DeviceClock.h"

namespace services {

// A channel notifications are posted on (the phone's settings group them by channel).
struct NotificationChannel {
  enum class Style { None = 0, NoSound = 2, Default = 3, Popup = 4 };
  enum class Privacy { Secret = -1, Private = 0, Public = 1 };

  std::string id;
  std::string name;
  std::string description;
  bool showsBadge = true;
  bool enableLights = false;
  bool enableVibration = true;
  bool highPriority = false;
  Style style = Style::Default;
  Privacy privacy = Privacy::Private;
  std::vector<int64_t> vibrationPattern;
};

// One notification of the game. Its id is given when it is scheduled, unless it has one.
struct GameNotification {
  std::optional<int> id;
  std::string title;
  std::string body;
  std::string channelId;
  std::optional<DeviceClock::LocalTime> deliveryTime;
};

// A scheduled notification; `reschedule` asks that it be scheduled again after the phone restarts.
struct PendingNotification {
  GameNotification notification;
  bool reschedule = false;
};

// What the notification that opened the app carried.
struct NotificationIntent {
  int id = 0;
  std::string channel;
  std::string title;
  std::string text;
};

// The phone's local notifications, as the game calls them.
class ILocalNotifications {
 public:
  virtual ~ILocalNotifications() = default;
  virtual void Initialize(std::vector<NotificationChannel> channels) = 0;
  virtual bool initialized() const = 0;
  virtual GameNotification CreateNotification() = 0;
  // None (logged) for a notification without a delivery time or on an unknown channel.
  virtual std::shared_ptr<PendingNotification> ScheduleNotification(const GameNotification& notification) = 0;
  virtual void CancelAllNotifications() = 0;
  // Removes the shown notifications from the notification tray.
  virtual void DismissAllNotifications() = 0;
  // The notification the player tapped to open the app, if they did.
  virtual std::optional<NotificationIntent> GetLastNotificationIntent() = 0;
};

// Stand-in of the phone's notification service: scheduled notifications show once the device clock
// reaches their delivery time; a test opens the app from a shown one (OpenFrom) the way a tap would.
// Every call is recorded. Thread-safe.
class LocalNotifications final : public ILocalNotifications {
 public:
  static LocalNotifications& Current();
  // A fresh service: nothing initialized, scheduled, shown or tapped.
  static void Reset();

  void Initialize(std::vector<NotificationChannel> channels) override;
  bool initialized() const override;
  GameNotification CreateNotification() override;
  std::shared_ptr<PendingNotification> ScheduleNotification(const GameNotification& notification) override;
  void CancelAllNotifications() override;
  void DismissAllNotifications() override;
  std::optional<NotificationIntent> GetLastNotificationIntent() override;

  std::vector<NotificationChannel> channels() const;
  // Waiting for their delivery time, in the order they were scheduled.
  std::vector<std::shared_ptr<PendingNotification>> scheduled();
  // Delivered and still in the tray.
  std::vector<GameNotification> shown();
  // The player taps the shown notification `id`: it leaves the tray and becomes the last intent.
  bool OpenFrom(int id);

  std::vector<std::string> Calls() const { return _calls.Calls(); }

 private:
  // Moves what is due into the tray (the lock is held).
  void Deliver();

  mutable std::mutex _mutex;
  bool _initialized = false;
  std::vector<NotificationChannel> _channels;
  std::vector<std::shared_ptr<PendingNotification>> _scheduled;
  std::vector<GameNotification> _shown;
  std::optional<NotificationIntent> _lastIntent;
  int _nextId = 1;
  CallLog _calls;
};

}  // namespace services
