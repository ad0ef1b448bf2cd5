#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/services/LocalNotifications.h"

namespace kivo {

// One analytics event about notifications, built once and dispatched as an external event.
class NotificationDataDispatcher {
 public:
  // The native class that answers whether the player allows notifications.
  static inline std::string NOTIFICATION_STATUS_CLASS = "com.kivo.notifications.NotificationStatus";

  struct Status {};
  // "Notification_Status".
  explicit NotificationDataDispatcher(Status);
  // "Notification_Callback" for the notification that opened the app.
  explicit NotificationDataDispatcher(const services::NotificationIntent& intent);
  // "Notification_Scheduled".
  NotificationDataDispatcher(const services::GameNotification& notification, bool localTimeBased);

  void Dispatch() const;
  const std::vector<std::string>& Payload() const { return _payload; }

  // The native library's answer; false off the phone or without the library.
  static bool AreNotificationsEnabledInternal();

 private:
  std::vector<std::string> _payload;
};

// Schedules one notification inviting the player back when the app goes to the background, and
// clears them when it comes back; timing and texts are remote values.
class NotificationController : public engine::Component {
 public:
  static constexpr const char* kChannelId = "Notification_Android_Channel";

  void Start() override;
  void OnApplicationPause(bool paused) override;

  void ClearNotificationIcons();
  bool NotificationDataExist();

  // Replaces the phone's scheduler (tests).
  void SetNotificationsManager(services::ILocalNotifications* manager) { _notificationsManager = manager; }

 private:
  void OnSDKStarted();
  void OnPaused();
  void OnResumed();
  // False (logged) when no delivery time could be worked out.
  bool PrepareNotification();
  void SetConstantDelay();
  void SetLocalTime();
  void SendCallback();

  // The phone's scheduler unless a test set one.
  services::ILocalNotifications& Manager();

  services::ILocalNotifications* _notificationsManager = nullptr;
  services::GameNotification _notification;
  std::vector<std::string> _notificationContents;
  bool _notificationActive = false;
  bool _localTimeNotificationActive = false;
  int32_t _notificationDelay = 0;
  std::string _localNotificationTime;
  std::string _localNotificationToleranceTime;
};

}  // namespace kivo
