/*
 * Schedules a retention notification when the app is paused and reports notification activity as
 * game events. Start waits for the SDK to start; OnSDKStarted then reads the remote settings and,
 * if they are active, initializes the notification manager, without which pause and resume only
 * log. Each pause cancels what was scheduled and plans anew, and each resume clears the shown
 * notifications and reports a tapped one. The dispatcher gathers its payload in the constructor
 * and sends it in Dispatch.
 */
#include "core/NotificationController.h"

#include <charconv>
#include <chrono>

#include "core/GameEventType.h"
#include "core/IABTestingManager.h"
#include "core/IDataManager.h"
#include "core/IGameEventManager.h"
#include "core/KivoAndroidBridge.h"
#include "core/KivoGameManager.h"
#include "core/TrackingData.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/services/DeviceClock.h"

namespace kivo {
namespace {

using services::DeviceClock;

// Every link from the root down to the tracking record may be absent, early in start-up for
// instance; the id is then "0".
std::string SessionId() {
  auto* root = KivoGameManager::Instance();
  auto data = root ? root->DataManager() : nullptr;
  auto tracking = data ? data->GetTracking() : nullptr;
  auto record = tracking ? tracking->Data() : nullptr;
  return std::to_string(record ? record->SessionID() : 0);
}

const char* TrueFalse(bool value) {
  return value ? "True" : "False";
}

// The whole text must be one number: "12a", "7 ", an empty text and a value too big for int all
// give none.
std::optional<int> ParseInt(std::string_view text) {
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// "HH:mm" or "HH:mm:ss" as seconds since midnight; none unless every part is a number in range.
std::optional<int> ParseTimeOfDay(std::string_view text, bool allowSeconds) {
  int parts[3] = {0, 0, 0};
  size_t count = 0;
  // Takes one part per pass. "09:30" gives 9, then 30 with no colon left, which ends the loop with
  // count 2 and a result of 9 * 3600 + 30 * 60 = 34200.
  while (count < 3) {
    size_t colon = text.find(':');
    auto value = ParseInt(text.substr(0, colon));
    if (!value || *value < 0) return std::nullopt;
    parts[count++] = *value;
    if (colon == std::string_view::npos) break;
    text.remove_prefix(colon + 1);
    // A colon after the third part means a fourth would follow, as in "1:2:3:4", so the text is
    // refused.
    if (count == 3) return std::nullopt;
  }
  // A lone "9" is too short, and "01:00:30" passes only where the caller allows seconds.
  if (count < 2 || (count == 3 && !allowSeconds)) return std::nullopt;
  return parts[0] * 3600 + parts[1] * 60 + parts[2];
}

std::string TwoDigits(int64_t value) {
  return std::to_string(value);
}

}  // namespace

// --- Events ----------------------------------------------------------------------------------------

NotificationDataDispatcher::NotificationDataDispatcher(Status) {
  const bool enabled = AreNotificationsEnabledInternal();
  const std::string platform = "Android";
  engine::Log::Info("[TRACK] Notification status event dispatching platform:" + platform +
                    ":notification_status:" + TrueFalse(enabled));
  // The event name comes first, then keys and values in turn; the other two constructors keep the
  // same layout.
  _payload = {"Notification_Status", "session_id",      SessionId(), "platform", platform,
              "notification_status", TrueFalse(enabled)};
}

NotificationDataDispatcher::NotificationDataDispatcher(const services::NotificationIntent& intent) {
  const std::string id = std::to_string(intent.id);
  engine::Log::Info("[TRACK] Notification callback dispathing :id" + id + ":title" + intent.title + ":body" +
                    intent.text);
  _payload = {"Notification_Callback", "session_id", SessionId(),         "notification_id", id,
              "notification_title",    intent.title, "notification_body", intent.text,       "notification_channel",
              intent.channel};
}

NotificationDataDispatcher::NotificationDataDispatcher(const services::GameNotification& notification,
                                                       bool localTimeBased) {
  const std::string type = localTimeBased ? "local_time_based" : "constant_delay_based";
  engine::Log::Info(std::string("Notifications Enabled for Android:") + TrueFalse(AreNotificationsEnabledInternal()));
  // A missing id or delivery time is sent as empty text, so its key still has a value and the
  // later pairs don't shift.
  const std::string id = notification.id ? std::to_string(*notification.id) : "";
  const std::string delivery = notification.deliveryTime ? DeviceClock::Text(*notification.deliveryTime) : "";
  engine::Log::Info("[TRACK] Notification schedule event dispathing :id" + id + ":title" + notification.title +
                    ":body" + notification.body + ":delivery_time" + delivery + ":notification_type:" + type);
  _payload = {"Notification_Scheduled",
              "session_id",
              SessionId(),
              "notification_id",
              id,
              "notification_title",
              notification.title,
              "notification_body",
              notification.body,
              "notification_delivery_time",
              delivery,
              "notification_type",
              type};
}

// Without a root or an event manager the payload is dropped; it isn't queued for later.
void NotificationDataDispatcher::Dispatch() const {
  auto* root = KivoGameManager::Instance();
  auto events = root ? root->GameEventManager() : nullptr;
  if (events) events->DispatchGameEvent(GameEventType::OnExternalEventCallback, _payload);
}

// A failed native call is logged and counts as disabled, so building an event doesn't fail on it.
// The class name assigned here is static and stays changed after the call.
bool NotificationDataDispatcher::AreNotificationsEnabledInternal() {
  KivoAndroidBridge::NATIVE_CLASS_NAME = NOTIFICATION_STATUS_CLASS;
  try {
    return services::NativeBridge::Current().CallBool(KivoAndroidBridge::UtilsClass(), "areNotificationsEnabled");
  } catch (const services::NativeError& e) {
    engine::Log::Warning(std::string("[Notification] ") + e.what());
    return false;
  }
}

// --- Controller ------------------------------------------------------------------------------------

services::ILocalNotifications& NotificationController::Manager() {
  // Resolved on each call: a manager set on this controller wins over the shared one.
  return _notificationsManager ? *_notificationsManager : services::LocalNotifications::Current();
}

void NotificationController::Start() {
  // The search counts this controller as well, so two means another one exists. The extra one
  // destroys its own object and returns before it subscribes, which keeps it from handling the SDK
  // start too.
  if (engine::FindObjectsOfType<NotificationController>().size() >= 2) {
    engine::Destroy(&gameObject());
    return;
  }
  engine::Engine::Current().DontDestroyOnLoad(gameObject());
  // The SDK may start after this controller is gone, so the handler goes through a reference it
  // can test instead of a bare `this`.
  engine::Ref<NotificationController> self(this);
  if (auto* root = KivoGameManager::Instance())
    root->SubscribeToKivoSDKStartedEvent(OnKivoSDKStartedDelegate([self] {
      if (auto* controller = self.get()) controller->OnSDKStarted();
    }));
}

void NotificationController::OnSDKStarted() {
  auto ab = KivoGameManager::Instance()->ABTestingManager();
  if (!ab) return;
  _notificationDelay = ab->GetInt("retentionNotification_delay");
  _notificationActive = ab->GetBool("notificationActive");
  _localTimeNotificationActive = ab->GetBool("localTimeNotificationActive");
  _localNotificationTime = ab->GetString("localNotificationTime");
  _localNotificationToleranceTime = ab->GetString("localNotificationToleranceTime");
  // Cleared first so that a repeated SDK start doesn't add the texts twice. The keys run from
  // "retentionNotification1_content" to "retentionNotification4_content".
  _notificationContents.clear();
  for (int i = 1; i <= 4; ++i)
    _notificationContents.push_back(ab->GetString("retentionNotification" + std::to_string(i) + "_content"));

  // Leaves before the manager is initialized, so with the setting off no channel is set up and no
  // status event is sent.
  if (!_notificationActive) {
    engine::Log::Info("[Notification] Notification remote setting is NOT ACTIVE");
    return;
  }
  services::NotificationChannel channel;
  channel.id = kChannelId;
  channel.name = "Kivo_Notifications";
  channel.description = "Kivo_Notifications";
  channel.showsBadge = true;
  channel.enableLights = false;
  channel.enableVibration = true;
  channel.highPriority = false;
  channel.style = services::NotificationChannel::Style::Popup;
  channel.privacy = services::NotificationChannel::Privacy::Public;
  // Initialization comes before the calls below that use the manager, and OnPaused and OnResumed
  // test for it before they do anything.
  Manager().Initialize({channel});
  engine::Log::Info("[Notification] Notification manager initialized");
  Manager().DismissAllNotifications();
  SendCallback();
  NotificationDataDispatcher(NotificationDataDispatcher::Status{}).Dispatch();
}

void NotificationController::OnApplicationPause(bool paused) {
  if (paused)
    OnPaused();
  else
    OnResumed();
}

void NotificationController::OnPaused() {
  if (!Manager().initialized()) {
    engine::Log::Info("[Notification] Notification manager is NOT initialized");
    return;
  }
  if (!_notificationActive) {
    engine::Log::Info("[Notification] Notification remote setting is NOT ACTIVE");
    return;
  }
  // Cancelling first makes a new pause replace the earlier plan instead of adding to it. It also
  // comes before the timing settings are parsed, so a bad setting leaves nothing scheduled.
  Manager().CancelAllNotifications();
  // A timing setting that does not parse schedules nothing: the line logged says why.
  if (!PrepareNotification()) return;
  auto pending = Manager().ScheduleNotification(_notification);
  if (!pending) return;
  pending->reschedule = true;
  NotificationDataDispatcher(pending->notification, _localTimeNotificationActive).Dispatch();
  engine::Log::Info("[Notification] New Notification Scheduled");
}

void NotificationController::OnResumed() {
  if (!Manager().initialized()) {
    engine::Log::Info("[Notification] Notification manager is NOT initialized");
    return;
  }
  auto* root = KivoGameManager::Instance();
  // A resume before the SDK has started does nothing here; OnSDKStarted makes the same two calls
  // itself.
  if (!root || !root->Started()) return;
  Manager().DismissAllNotifications();
  SendCallback();
}

// Builds the notification afresh in _notification. The result is whether a delivery time was set:
// SetConstantDelay always sets one, SetLocalTime only when both of its settings parse.
bool NotificationController::PrepareNotification() {
  _notification = Manager().CreateNotification();
  _notification.channelId = kChannelId;
  _notification.title = engine::Application::State().productName + " Awaits You";
  // Picks one text at random. This relies on the upper bound being exclusive: four texts need an
  // index from 0 to 3. With no texts the body stays as created.
  if (!_notificationContents.empty())
    _notification.body = _notificationContents[static_cast<size_t>(
        engine::Random::Range(0, static_cast<int>(_notificationContents.size())))];
  if (_localTimeNotificationActive)
    SetLocalTime();
  else
    SetConstantDelay();
  engine::Log::Info("[Notification] New Notification Object Created");
  return _notification.deliveryTime.has_value();
}

void NotificationController::SetConstantDelay() {
  // The delay counts in whole hours from the moment of the pause.
  _notification.deliveryTime = DeviceClock::LocalNow() + std::chrono::hours(_notificationDelay);
}

void NotificationController::SetLocalTime() {
  using namespace std::chrono;
  // Cleared up front so that each early return below leaves no delivery time, which
  // PrepareNotification reports as false.
  _notification.deliveryTime.reset();
  auto tolerance = ParseTimeOfDay(_localNotificationToleranceTime, false);
  if (!tolerance) {
    engine::Log::Error("[Notification] tolerance format should be 'HH:mm', etc '01:00' meaning 1 hour");
    return;
  }
  auto timeOfDay = ParseTimeOfDay(_localNotificationTime, true);
  if (!timeOfDay) {
    engine::Log::Error("[Notification] Local notification time '" + _localNotificationTime +
                       "' is not a time of day, nothing scheduled");
    return;
  }
  const auto now = DeviceClock::LocalNow();
  engine::Log::Info("[Notification] Local Time:" + DeviceClock::Text(now));
  // Flooring to days gives local midnight, to which the time of day is added: "19:30" is midnight
  // plus 70200 seconds.
  const auto scheduled = floor<days>(now) + seconds(*timeOfDay);
  engine::Log::Info("[Notification] Schedule Time:" + DeviceClock::Text(scheduled));
  // Negative once today's time has passed: at 20:00 a setting of "19:00" gives -3600.
  const seconds diff = scheduled - now;
  engine::Log::Info("[Notification] Time Difference Hours:" + TwoDigits(duration_cast<hours>(diff).count()) +
                    ":Minutes" + TwoDigits(duration_cast<minutes>(diff).count() % 60) +
                    ":Seconds:" + TwoDigits(diff.count() % 60));
  auto delivery = now + diff;
  // The tolerance is the least lead time for today. With "19:00" and a tolerance of "01:00", a
  // pause at 17:00 leaves 7200 seconds and stays today, while one at 18:30 leaves 1800, below
  // 3600, and moves to 19:00 tomorrow. A time already past is negative and so moves too; a lead of
  // exactly one hour stays today.
  if (diff < seconds(*tolerance)) {
    delivery += hours(24);
    engine::Log::Info("[Notification] Scheduling for the next day");
  } else {
    engine::Log::Info("[Notification] Scheduling today");
  }
  _notification.deliveryTime = delivery;
  engine::Log::Info("[Notification] Notification Scheduled at:" + DeviceClock::Text(delivery));
}

// Reports the notification the app was opened from, if there is one; otherwise it only logs. Both
// the SDK start and a resume come through here.
void NotificationController::SendCallback() {
  engine::Log::Info("[Notification] trying to send Notification callback");
  if (!NotificationDataExist()) {
    engine::Log::Info(
        "[Notification] User did not launch app by tapping the notification, therefore there is no data for "
        "notification");
    return;
  }
  // The intent is fetched again and dereferenced, which depends on the NotificationDataExist test
  // just above.
  NotificationDataDispatcher(*Manager().GetLastNotificationIntent()).Dispatch();
}

void NotificationController::ClearNotificationIcons() {
  Manager().DismissAllNotifications();
}

bool NotificationController::NotificationDataExist() {
  return Manager().GetLastNotificationIntent().has_value();
}

}  // namespace kivo
