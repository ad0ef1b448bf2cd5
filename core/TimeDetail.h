#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/DataDetail.h"

namespace kivo {

// The timeline of one level or session entry: start, finish and the moments it was paused, continued,
// went online and went offline, all server times in Unix milliseconds (-1 = not set). The durations split
// its length into active-and-online, active-and-offline and paused time.
class TimeDetail final : public DataDetail {
 public:
  static constexpr std::string_view DefaultDetailTag = "kivo-time-detail";

  enum class StepType { PAUSE = 0, CONTINUE = 1, TO_ONLINE = 2, TO_OFFLINE = 3 };

  struct TimeFrame {
    int64_t Start = -1;
    int64_t End = -1;
    bool Intersect(const TimeFrame& other) const { return Start <= other.End && other.Start <= End; }
  };

  struct SmallestTimeEntry {
    int index = -1;
    int64_t result = 0;
    StepType stepType() const { return static_cast<StepType>(index); }
  };

  TimeDetail() : DataDetail(DefaultDetailTag) {}

  void Start();
  void StartAt(int64_t time);
  void Stop();
  void StopAt(int64_t time);
  void Pause();
  void Continue();
  void PauseAt(int64_t time);
  void ContinueAt(int64_t time);
  // Notes a change of network reachability since the last note; true when one was noted.
  bool UpdateOnlineStatus();

  bool IsStarted() const { return _startedAt > 0; }
  bool IsStopped() const { return _finishedAt > 0 && _finishedAt >= _startedAt; }
  bool IsRunning() const { return IsStarted() && !IsStopped(); }
  bool IsPaused() const;

  int64_t GetTotalDuration() const;
  int64_t GetOnlineDuration() const { return GetDuration(true); }
  int64_t GetOfflineDuration() const { return GetDuration(false); }
  int64_t GetActiveDuration() const { return GetOnlineDuration() + GetOfflineDuration(); }
  int64_t GetInactiveDuration() const;
  int64_t GetDuration(bool forOnlineStatus) const;
  // Whether an active stretch overlaps [startFrom, startFrom + duration].
  bool ActiveIn(int64_t startFrom, int64_t duration) const;
  static SmallestTimeEntry GetNextStep(const std::vector<int64_t>& times);

  int64_t StartedAt() const { return _startedAt; }
  int64_t FinishedAt() const { return _finishedAt; }
  const std::vector<int64_t>& PausedAt() const { return _pausedAt; }
  const std::vector<int64_t>& ContinuedAt() const { return _continuedAt; }
  const std::vector<int64_t>& OnlineAt() const { return _onlineAt; }
  const std::vector<int64_t>& OfflineAt() const { return _offlineAt; }

  void Bind(engine::Fields& f) override;

 private:
  int64_t _startedAt = -1;
  int64_t _finishedAt = -1;
  std::vector<int64_t> _pausedAt;
  std::vector<int64_t> _continuedAt;
  std::vector<int64_t> _onlineAt;
  std::vector<int64_t> _offlineAt;
};

// The online-status sampling interval of running level and session entries, in seconds of frame time.
inline constexpr float ONLINE_STATUS_UPDATE_TIME = 5.0f;

}  // namespace kivo
