/*
 * Records the moments of an entry in four append-ordered lists and derives its durations from
 * them. Pausing and continuing compare the last entries of their two lists to tell the current
 * state, and connectivity notes do the same with the other two. GetDuration merges the four lists
 * into one sequence of stretches, and ActiveIn walks only pauses and continues. An unfinished
 * entry is measured up to the current server time.
 */
#include "core/TimeDetail.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>

#include "core/IServerTime.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace kivo {
namespace {

int64_t LastOr(const std::vector<int64_t>& list, int64_t fallback) {
  return list.empty() ? fallback : list.back();
}

bool NetworkReachable() {
  // Without a running engine the network counts as reachable.
  if (!engine::Engine::HasCurrent()) return true;
  return engine::Application::internetReachability() != engine::NetworkReachability::NotReachable;
}

// Two steps closer than this cancel each other (a pause right after a continue, or the reverse).
bool WithinCancelWindow(int64_t a, int64_t b) {
  return std::fabs(static_cast<float>(a - b)) < 100.0f;
}

// Upper bound on merge steps in GetDuration; later steps are not counted.
constexpr int kMaxMergeSteps = 999;

}  // namespace

void TimeDetail::Start() {
  StartAt(ServerTime::Now());
}

void TimeDetail::StartAt(int64_t time) {
  _startedAt = time;
  // The first call always notes a status, stamped with the current server time even when the start
  // time passed in is earlier.
  UpdateOnlineStatus();
}

void TimeDetail::Stop() {
  StopAt(ServerTime::Now());
}
void TimeDetail::StopAt(int64_t time) {
  _finishedAt = time;
}
void TimeDetail::Pause() {
  PauseAt(ServerTime::Now());
}
void TimeDetail::Continue() {
  ContinueAt(ServerTime::Now());
}

void TimeDetail::PauseAt(int64_t time) {
  int64_t lastPause = LastOr(_pausedAt, -1);
  int64_t lastContinue = LastOr(_continuedAt, -1);
  if (lastPause != -1 && lastContinue <= lastPause) return;  // already paused
  // Dropping the last continue reopens the earlier pause. With a pause at 1000000 and a continue
  // at 1005000, a pause at 1005060 is 60 ms later, so the entry stays paused since 1000000.
  if (WithinCancelWindow(time, lastContinue)) {
    if (!_continuedAt.empty()) _continuedAt.pop_back();
    return;
  }
  _pausedAt.push_back(time);
}

void TimeDetail::ContinueAt(int64_t time) {
  int64_t lastPause = LastOr(_pausedAt, -1);
  if (!_continuedAt.empty()) {
    int64_t lastContinue = _continuedAt.back();
    if (lastContinue != -1 && lastPause <= lastContinue) return;  // not paused
  }
  // The mirror case: a pause shorter than 100 ms is removed and its time counts as active.
  if (WithinCancelWindow(time, lastPause)) {
    if (!_pausedAt.empty()) _pausedAt.pop_back();
    return;
  }
  _continuedAt.push_back(time);
}

bool TimeDetail::UpdateOnlineStatus() {
  int64_t lastOnline = LastOr(_onlineAt, -1);
  int64_t lastOffline = LastOr(_offlineAt, -1);
  if (NetworkReachable()) {
    if (lastOnline != -1 && lastOnline >= lastOffline) return false;
    _onlineAt.push_back(ServerTime::Now());
  } else {
    if (lastOffline != -1 && lastOffline >= lastOnline) return false;
    _offlineAt.push_back(ServerTime::Now());
  }
  return true;
}

bool TimeDetail::IsPaused() const {
  if (!IsRunning()) {
    engine::Log::Info("[MLVerbose] session is not running so it is not paused.");
    return false;
  }
  if (_pausedAt.empty()) {
    engine::Log::Info("[MLVerbose] There are no pause entries");
    return false;
  }
  int64_t lastActive = _continuedAt.empty() ? _startedAt : _continuedAt.back();
  int64_t lastPause = _pausedAt.back();
  bool paused = lastActive < lastPause;
  engine::Log::Info("[MLVerbose] last pause: " + std::to_string(lastPause) + " | last active: " +
                    std::to_string(lastActive) + " | paused: " + (paused ? "True" : "False") + " ");
  return paused;
}

int64_t TimeDetail::GetTotalDuration() const {
  if (_startedAt == -1) return 0;
  if (_finishedAt != -1) return _finishedAt - _startedAt;
  return ServerTime::Now() - _startedAt;
}

TimeDetail::SmallestTimeEntry TimeDetail::GetNextStep(const std::vector<int64_t>& times) {
  SmallestTimeEntry smallest{-1, std::numeric_limits<int64_t>::max()};
  for (size_t i = 0; i < times.size(); ++i) {
    // The strict comparison keeps the lowest index on equal times, and that index doubles as the
    // StepType.
    if (smallest.index == -1 || times[i] < smallest.result) smallest = {static_cast<int>(i), times[i]};
  }
  return smallest;
}

// Example: start 1000, online 1000, pause 4000, continue 6000, offline 7000, finish 9000. Online
// time is 3000 up to the pause plus 1000 after the continue, 4000 in all; offline time is the last
// 2000.
int64_t TimeDetail::GetDuration(bool forOnlineStatus) const {
  if (GetTotalDuration() == 0) return 0;
  // The four lists merged in time order; a read position per list stands for the consumed copy.
  // On equal times the earlier list wins: pauses, continues, onlines, offlines.
  const std::array<const std::vector<int64_t>*, 4> lists{&_pausedAt, &_continuedAt, &_onlineAt, &_offlineAt};
  std::array<size_t, 4> read{};
  const int64_t end = _finishedAt == -1 ? ServerTime::Now() : _finishedAt;
  int64_t cursor = _startedAt;
  // Time before the first note counts as active and online.
  bool active = true, online = true;
  int64_t result = 0;
  std::vector<int64_t> heads(4);
  for (int step = 0; step < kMaxMergeSteps; ++step) {
    // A list that is used up offers the end time, so the final stretch closes there.
    for (size_t i = 0; i < 4; ++i) heads[i] = read[i] < lists[i]->size() ? (*lists[i])[read[i]] : end;
    SmallestTimeEntry next = GetNextStep(heads);
    // Adds the stretch before this step, so it must run before the switch changes the state.
    if (active && online == forOnlineStatus) result += next.result - cursor;
    auto chosen = static_cast<size_t>(next.index);
    if (read[chosen] < lists[chosen]->size()) ++read[chosen];
    switch (next.stepType()) {
      case StepType::PAUSE:
        active = false;
        break;
      case StepType::CONTINUE:
        active = true;
        break;
      case StepType::TO_ONLINE:
        online = true;
        break;
      case StepType::TO_OFFLINE:
        online = false;
        break;
    }
    if (next.result >= end) break;
    cursor = next.result;
  }
  return result;
}

int64_t TimeDetail::GetInactiveDuration() const {
  // What neither pass counted: in the example above, 8000 - 4000 - 2000 = 2000, the pause.
  return GetTotalDuration() - GetDuration(true) - GetDuration(false);
}

bool TimeDetail::ActiveIn(int64_t startFrom, int64_t duration) const {
  if (!IsStarted()) return false;
  // Both edges are inclusive, so a frame that merely touches a stretch overlaps it.
  const TimeFrame frame{startFrom, startFrom + duration};
  const int64_t end = _finishedAt == -1 ? ServerTime::Now() : _finishedAt;
  // Active stretches run from the start or a continue to the next pause or the end.
  int64_t stretchStart = _startedAt;
  size_t c = 0;
  for (int64_t pause : _pausedAt) {
    if (pause < stretchStart) continue;
    if (TimeFrame{stretchStart, pause}.Intersect(frame)) return true;
    while (c < _continuedAt.size() && _continuedAt[c] <= pause) ++c;
    // No continue follows this pause, so nothing after it is active.
    if (c == _continuedAt.size()) return false;
    stretchStart = _continuedAt[c++];
  }
  return TimeFrame{stretchStart, end}.Intersect(frame);
}

void TimeDetail::Bind(engine::Fields& f) {
  // The base fields come first in the stored order.
  DataDetail::Bind(f);
  f("_startedAt", _startedAt);
  f("_finishedAt", _finishedAt);
  f("_pausedAt", _pausedAt);
  f("_continuedAt", _continuedAt);
  f("_onlineAt", _onlineAt);
  f("_offlineAt", _offlineAt);
}

}  // namespace kivo
