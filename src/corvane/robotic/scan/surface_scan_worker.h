#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <thread>

#include <QString>

#include "corvane/robotic/scan/scan_sequence.h"
#include "corvane/robotic/scan/surface_scan_data_manager.h"
#include "framework/system/main_window.h"
#include "instruments/codes.h"
#include "instruments/shot_data.h"

namespace corvane {

/// What became of a point that the scan gave the job.
struct StoredScanPoint {
  std::optional<QString> name;  ///< Once stored.
  /// The job could not take it, and the surveyor has been told: the scan cannot go on.
  bool notWritten = false;
};

/// What a scan needs beside the instrument: the surveyor, the job and the maps. Called on the worker's thread; the
/// program's own hands each call to the user-interface thread.
class ScanHost {
 public:
  virtual ~ScanHost() = default;

  virtual void PlaySound(FeedbackSound sound) = 0;
  /// Shows the text with OK and returns when the surveyor has closed it.
  virtual void Tell(const QString& text) = 0;
  /// True for Yes.
  virtual bool Ask(const QString& text, bool noIsDefault) = 0;
  /// Of the disk that holds the job, when it can be told.
  virtual std::optional<std::uint64_t> FreeDiskSpace() = 0;
  /// Gives the station setup a target when it has none, so that the instrument is set up for it before it measures.
  virtual void EnsureTarget() = 0;
  /// The shot that the instrument took last, reduced with the station setup.
  virtual bool FetchShot(CShotData& shot) = 0;
  /// Stores the shot as the next point of the scan; the first point of a scan may ask for its name.
  virtual StoredScanPoint StorePoint(const CShotData& shot, const QString& description, bool firstPoint) = 0;
  /// The node's mark on the maps: gone once it is measured, or shown as failed.
  virtual void MarkNode(int pointIndex, bool failed) = 0;
};

/// How the surveyor set the scan up.
struct ScanWorkerSettings {
  std::chrono::seconds shotLimit{60};
  double minimumRange = 3.048;  ///< Shots with a distance below it, or above the maximum, are rejected.
  double maximumRange = 152.4;
  bool storePoints = false;
  QString description;
  bool storedPointSound = false;  ///< The settings give stored points a sound of their own.
};

/// The outcome of measuring one node.
enum class ScanMeasurement {
  Done = 1,
  OutOfRange = 0,
  NoShot = -1,  ///< Timed out or without data.
  Paused = -2,
  NotWritten = -3,  ///< The job could not take the point: the scan ends.
  StoreFailed = -4,
  Stopped = -5,
  ShotRefused = -6,
  StopRequested = -7,
  Suspended = -9,
};

/// Turn modes of the instrument library: from rest, or on from where the instrument points.
inline constexpr int kTurnFromRest = 0;
inline constexpr int kTurnOn = 2;

/// The instrument has lost its radio link or is no longer connected: the link recovery is under way, and what failed
/// meanwhile says nothing about the node.
[[nodiscard]] bool IsLinkDown(instruments::InstError error);

/// Turns the active instrument and waits until it has, noting the time that took for the scan's estimates. False when
/// the instrument refused or failed, or `interrupted` ended the wait first.
[[nodiscard]] bool TimedTurnTo(const ScanDirection& direction, int mode, const std::function<bool()>& interrupted);

/// Measures every node of a grid with the active instrument, on a thread of its own, until the grid is done or it is
/// told to stop. It owns the instrument while it runs; the pages steer it only through the shared state's events.
class SurfaceScanWorker {
 public:
  SurfaceScanWorker(CSurfaceScanDataManager& state, ScanSequence sequence, ScanHost& host, ScanWorkerSettings settings);
  /// Sets the stop event and waits for the thread.
  ~SurfaceScanWorker();

  void Start();
  /// Until the thread has ended.
  void Join();
  /// The whole scan, on the calling thread.
  void Run();

 private:
  /// What the loop does after an event: go on with the next node, wait for another event, or end.
  enum class Step { MeasureNode, Wait, End };

  [[nodiscard]] Step HandlePause();
  [[nodiscard]] Step HandleLowDisk();
  [[nodiscard]] Step HandleStopRequest();
  [[nodiscard]] Step MeasureNextNode();
  void CheckDiskSpace();
  [[nodiscard]] bool TurnTo(const ScanNode& node);
  [[nodiscard]] ScanMeasurement MeasureScanPoint();
  [[nodiscard]] ScanMeasurement StoreScanPoint(const CShotData& shot);
  void StopInstrument();
  [[nodiscard]] bool HasLaserPointer() const;
  [[nodiscard]] bool IsLinkDown() const;

  CSurfaceScanDataManager& m_state;
  ScanSequence m_sequence;
  ScanHost& m_host;
  ScanWorkerSettings m_settings;
  std::thread m_thread;

  int m_pointIndex = 0;
  bool m_instrumentStopped = false;
  bool m_userStopped = false;
};

}  // namespace corvane
