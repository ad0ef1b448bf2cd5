/*
 * Answers configuration fetches a scripted number of frames later. FetchConfigs queues an entry
 * with its due frame and origin, and RemoteSettingsDelivery hands the current frame to DeliverDue,
 * which takes out the due entries. Answer then updates the active values and raises the event. The
 * client's mutex guards the queue and values but is released before handlers run.
 */
#include "platform/services/RemoteSettingsClient.h"

#include "platform/engine/Time.h"

namespace services {
namespace {

std::mutex& CurrentMutex() {
  static std::mutex m;
  return m;
}
std::shared_ptr<RemoteSettingsClient>& CurrentSlot() {
  static std::shared_ptr<RemoteSettingsClient> current = std::make_shared<RemoteSettingsClient>();
  return current;
}

const char* OriginName(ConfigOrigin origin) {
  switch (origin) {
    case ConfigOrigin::Default:
      return "Default";
    case ConfigOrigin::Cached:
      return "Cached";
    case ConfigOrigin::Remote:
      return "Remote";
  }
  return "?";
}

}  // namespace

std::shared_ptr<RemoteSettingsClient> RemoteSettingsClient::Current() {
  std::lock_guard lock(CurrentMutex());
  return CurrentSlot();
}

void RemoteSettingsClient::SetCurrent(std::shared_ptr<RemoteSettingsClient> client) {
  std::shared_ptr<RemoteSettingsClient> old;
  {
    std::lock_guard lock(CurrentMutex());
    // Null means a fresh client, so Current has one to return even after SetCurrent(nullptr),
    // which is how Reset works.
    old = std::exchange(CurrentSlot(), client ? std::move(client) : std::make_shared<RemoteSettingsClient>());
  }
}

void RemoteSettingsClient::Reset() {
  SetCurrent(nullptr);
}

void RemoteSettingsClient::SetCustomUserID(const std::string& id) {
  _calls.Add("SetCustomUserID(" + id + ")");
  std::lock_guard lock(_mutex);
  _customUserID = id;
}

void RemoteSettingsClient::FetchConfigs(const UserAttributes&, const AppAttributes&) {
  _calls.Add("FetchConfigs");
  {
    std::lock_guard lock(_mutex);
    if (!_answer) return;
    // Origin and due frame are fixed at the fetch: in frame 100 with `_frames` at 3 the entry is
    // due in frame 103, whatever is scripted afterwards.
    _pending.push_back({engine::Time::frameCount() + _frames, *_answer});
  }
  // Brings in the system that delivers the answers. Without an engine the entry waits for
  // CompletePending or a direct DeliverDue.
  if (engine::Engine::HasCurrent()) engine::Engine::Current().System<RemoteSettingsDelivery>();
}

std::string RemoteSettingsClient::GetString(const std::string& key, const std::string& defaultValue) const {
  std::lock_guard lock(_mutex);
  auto it = _active.find(key);
  return it == _active.end() ? defaultValue : it->second;
}

void RemoteSettingsClient::SetValue(const std::string& key, const std::string& text) {
  std::lock_guard lock(_mutex);
  _server[key] = text;
}

void RemoteSettingsClient::ScriptAnswer(ConfigOrigin origin, int frames) {
  std::lock_guard lock(_mutex);
  _answer = origin;
  // Zero and negative counts become 1, so the due frame is later than the frame of the fetch.
  _frames = frames < 1 ? 1 : frames;
}

void RemoteSettingsClient::ScriptNoAnswer() {
  std::lock_guard lock(_mutex);
  _answer.reset();
}

size_t RemoteSettingsClient::PendingCount() const {
  std::lock_guard lock(_mutex);
  return _pending.size();
}

bool RemoteSettingsClient::CompletePending() {
  Pending next;
  {
    std::lock_guard lock(_mutex);
    if (_pending.empty()) return false;
    next = _pending.front();
    _pending.erase(_pending.begin());
  }
  Answer(next);
  return true;
}

void RemoteSettingsClient::DeliverDue(int64_t frame) {
  // Due entries are collected first and answered after the unlock, in fetch order rather than by
  // due frame. A handler may fetch again; that entry joins `_pending`, not this batch.
  std::vector<Pending> due;
  {
    std::lock_guard lock(_mutex);
    for (auto it = _pending.begin(); it != _pending.end();) {
      if (it->dueFrame <= frame) {
        due.push_back(*it);
        it = _pending.erase(it);
      } else {
        ++it;
      }
    }
  }
  for (const auto& p : due) Answer(p);
}

void RemoteSettingsClient::Answer(const Pending& pending) {
  {
    std::lock_guard lock(_mutex);
    // Cached and remote answers both take the server values as they are now; a default answer
    // leaves the earlier active values in place.
    if (pending.origin != ConfigOrigin::Default) _active = _server;
  }
  _calls.Add(std::string("FetchCompleted(") + OriginName(pending.origin) + ")");
  // Raised without the lock, so a handler can read the new values with GetString.
  _fetchCompleted.Raise(ConfigResponse{pending.origin});
}

void RemoteSettingsDelivery::SampleInput() {
  // Looks up the client each frame, so after SetCurrent only the new client's entries are
  // delivered here.
  RemoteSettingsClient::Current()->DeliverDue(engine::Time::frameCount());
}

}  // namespace services
