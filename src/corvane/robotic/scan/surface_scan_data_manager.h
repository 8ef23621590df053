#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>

#include "platform/system/clock.h"

namespace corvane {

/// What the pages of a surface scan and its worker share: manual-reset events that the pages set and the worker waits
/// on, and counters and times that the worker writes and the pages show. Any thread may use it.
class CSurfaceScanDataManager {
 public:
  /// In the order in which a wait gives them: the first that is set wins.
  enum class Event {
    Pause,        ///< The surveyor paused; the worker stops the instrument and waits for the message to be closed.
    Stop,         ///< The scan must end.
    LowDisk,      ///< The job's disk is nearly full.
    StopRequest,  ///< The surveyor asked to stop, which the worker confirms with him.
    Suspend,      ///< The link to the instrument is lost; the worker idles.
    UserStop,     ///< The surveyor confirmed a stop; the results page closes the wizard.
  };
  static constexpr int kEventCount = 6;

  CSurfaceScanDataManager() = default;
  virtual ~CSurfaceScanDataManager() = default;

  void SetEvent(Event event);
  void ResetEvent(Event event);
  /// How often the event has been set, so that a reset can keep one that came meanwhile.
  [[nodiscard]] int TimesSet(Event event) const;
  /// Resets the event unless it has been set again since it had been set `times` times.
  void ResetEventUnlessSetSince(Event event, int times);
  [[nodiscard]] bool IsSet(Event event) const;
  void ResetAllEvents();
  /// The first of pause, stop, low disk, stop request and suspend that is set, waiting for one at most `limit`.
  [[nodiscard]] std::optional<Event> WaitForAny(platform::Clock::duration limit);

  void ResetCounts();

  std::atomic<bool> m_workerRunning = false;
  /// The worker is at a node, from the turn to it until its shot is taken in: the instrument's outcome is read as this
  /// node's, so that no other operation may be asked of it meanwhile.
  std::atomic<bool> m_atNode = false;
  /// How often the worker has gone to a node and begun its turn, held neither before nor at it.
  std::atomic<int> m_nodeVisits = 0;
  std::atomic<platform::Clock::time_point> m_startTime{};
  std::atomic<platform::Clock::time_point> m_interruptionTime{};
  std::atomic<int> m_rejected = 0;  ///< Outside the distance range.
  std::atomic<int> m_stored = 0;
  std::atomic<int> m_measured = 0;
  std::atomic<int> m_failed = 0;  ///< Timed out, without shot data, out of range or not turned to.
  std::atomic<int> m_currentColumn = 0;
  std::atomic<int> m_currentRow = 0;
  std::atomic<int> m_columns = 0;
  std::atomic<int> m_rows = 0;
  std::atomic<bool> m_newResults = false;  ///< A node was finished since the maps were last drawn.
  std::atomic<bool> m_cornerDistancesKnown = true;

 private:
  mutable std::mutex m_mutex;
  std::condition_variable m_changed;
  std::array<bool, kEventCount> m_events{};
  std::array<int, kEventCount> m_timesSet{};
};

}  // namespace corvane
