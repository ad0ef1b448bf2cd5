/*
 * Keeps scheduled notifications in a waiting list and moves them to a tray list once the device
 * clock reaches their delivery time. There is no timer: the move happens in Deliver, which runs
 * when a caller cancels, dismisses, lists or opens notifications. Initialize has to register
 * channels before ScheduleNotification accepts anything. The lists, the channels and the last
 * tapped intent are guarded by one mutex, which Deliver expects its caller to hold.
 */
#include "platform/services/LocalNotifications.h"

#include <algorithm>

#include "platform/engine/Log.h"

namespace services {
namespace {

std::unique_ptr<LocalNotifications>& Slot() {
  static std::unique_ptr<LocalNotifications> service;
  return service;
}

}  // namespace

LocalNotifications& LocalNotifications::Current() {
  auto& slot = Slot();
  if (!slot) slot = std::make_unique<LocalNotifications>();
  return *slot;
}

// Destroys the previous service, so a reference obtained from Current before this call must not be
// used after it.
void LocalNotifications::Reset() {
  Slot() = std::make_unique<LocalNotifications>();
}

void LocalNotifications::Initialize(std::vector<NotificationChannel> channels) {
  std::lock_guard lock(_mutex);
  std::string ids;
  for (const auto& c : channels) ids += (ids.empty() ? "" : ",") + c.id;
  _calls.Add("Initialize(" + ids + ")");
  _channels = std::move(channels);
  _initialized = true;
}

bool LocalNotifications::initialized() const {
  std::lock_guard lock(_mutex);
  return _initialized;
}

GameNotification LocalNotifications::CreateNotification() {
  _calls.Add("CreateNotification");
  return {};
}

std::shared_ptr<PendingNotification> LocalNotifications::ScheduleNotification(const GameNotification& notification) {
  std::lock_guard lock(_mutex);
  auto refuse = [&](const std::string& why) {
    engine::Log::Error("[Notifications] notification '" + notification.title + "' not scheduled: " + why);
    return nullptr;
  };
  _calls.Add("ScheduleNotification(" + notification.title + ")");
  if (!_initialized) return refuse("the service is not initialized");
  if (!notification.deliveryTime) return refuse("it has no delivery time");
  // An empty channel id is accepted when at least one channel is registered, and becomes the first
  // one below. With channels "a" and "b", an empty id is posted on "a".
  bool known = notification.channelId.empty() && !_channels.empty();
  for (const auto& c : _channels) known = known || c.id == notification.channelId;
  if (!known) return refuse("channel '" + notification.channelId + "' was never registered");
  // The caller's notification stays untouched, so the chosen channel and id are found only on the
  // returned object. That object is shared with the waiting list: changes made to it are what
  // Deliver later reads.
  auto pending = std::make_shared<PendingNotification>();
  pending->notification = notification;
  if (pending->notification.channelId.empty()) pending->notification.channelId = _channels.front().id;
  if (!pending->notification.id) pending->notification.id = _nextId++;
  _scheduled.push_back(pending);
  return pending;
}

void LocalNotifications::CancelAllNotifications() {
  std::lock_guard lock(_mutex);
  _calls.Add("CancelAllNotifications");
  // What is already due goes to the tray first, so cancelling removes only notifications still in
  // the future.
  Deliver();
  _scheduled.clear();
}

void LocalNotifications::DismissAllNotifications() {
  std::lock_guard lock(_mutex);
  _calls.Add("DismissAllNotifications");
  // Without this step, a notification already due would appear in the tray right after being
  // dismissed.
  Deliver();
  _shown.clear();
}

std::optional<NotificationIntent> LocalNotifications::GetLastNotificationIntent() {
  std::lock_guard lock(_mutex);
  _calls.Add("GetLastNotificationIntent");
  return _lastIntent;
}

std::vector<NotificationChannel> LocalNotifications::channels() const {
  std::lock_guard lock(_mutex);
  return _channels;
}

std::vector<std::shared_ptr<PendingNotification>> LocalNotifications::scheduled() {
  std::lock_guard lock(_mutex);
  Deliver();
  return _scheduled;
}

std::vector<GameNotification> LocalNotifications::shown() {
  std::lock_guard lock(_mutex);
  Deliver();
  return _shown;
}

bool LocalNotifications::OpenFrom(int id) {
  std::lock_guard lock(_mutex);
  Deliver();
  auto it = std::find_if(_shown.begin(), _shown.end(), [id](const GameNotification& n) { return n.id == id; });
  if (it == _shown.end()) return false;
  // The intent is filled before the erase, which invalidates the iterator. It stays until another
  // tap replaces it, so reading it repeatedly gives the same answer.
  _lastIntent = NotificationIntent{id, it->channelId, it->title, it->body};
  _shown.erase(it);
  return true;
}

// A delivery time equal to now counts as due. Several due at once enter the tray in the order they
// were scheduled, not by delivery time.
void LocalNotifications::Deliver() {
  auto now = DeviceClock::LocalNow();
  for (auto it = _scheduled.begin(); it != _scheduled.end();) {
    if ((*it)->notification.deliveryTime && *(*it)->notification.deliveryTime <= now) {
      _shown.push_back((*it)->notification);
      it = _scheduled.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace services
