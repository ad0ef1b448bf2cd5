#pragma once

namespace kivo {

// Loads the notification package's template and creates one instance of it, named like the resource.
class NotificationInitializer {
 public:
  static constexpr const char* kResourcePath = "Notification/KivoNotification";
  static void Init();
};

}  // namespace kivo
