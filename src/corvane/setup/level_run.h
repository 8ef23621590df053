#pragma once

#include <memory>
#include <vector>

#include "corvane/setup/level_loop.h"
#include "corvane/setup/level_messages.h"

namespace corvane {

class CJobFileDoc;

/// What `JobLevelRecords::CloseLevelLoop` did; the totals' own failures pass through as their codes.
enum class LevelCloseResult { Closed = 1, EntryNotBuilt = 0, NoSuchLoop = -10, RecordNotWritten = -12 };

/// The levelling state of the open job: its level loops and peg-test holders in creation order, the loop being
/// observed, and the message log. Used on the user-interface thread.
class LevelRun {
 public:
  /// The first level loop of that name, in any case; peg-test holders are never found.
  [[nodiscard]] CLevelLoopObject* FindLevelLoopByName(const QString& name) const;
  [[nodiscard]] CLevelLoopObject* FindLevelLoopById(const CDbId& loopId) const;
  /// With an empty name, gives the current loop's name; with a name, makes that loop current. Either way only for
  /// an open loop.
  [[nodiscard]] bool SelectCurrentLevelLoop(QString& name);
  /// Level loops, and those of them still open; both -1 while the message log holds an error.
  void GetLevelLoopCounts(int& live, int& open) const;
  [[nodiscard]] std::uint16_t CountLiveLevelLoops() const;
  /// Whether the name stands, unmarked, among the control benchmarks of any loop.
  [[nodiscard]] bool IsLevelControlBenchmark(const QString& pointName) const;
  /// Whether the name stands, unmarked, in any name list of any loop.
  [[nodiscard]] bool IsPointInLevelLoops(const QString& pointName) const;
  /// A later record refers to the point: its benchmark, stakeout and sideshot entries no longer count.
  bool MarkLevelPointChanged(const QString& pointName);

  CLevelLoopObject& AddLoop(std::unique_ptr<CLevelLoopObject> loop);
  /// Deletes the loop; clears the current loop name when it was the current loop.
  void RemoveLevelLoop(const CLevelLoopObject& loop);
  /// Forgets every loop and message, as when a job is closed.
  void Clear();

  [[nodiscard]] const std::vector<std::unique_ptr<CLevelLoopObject>>& Loops() const { return m_loops; }
  [[nodiscard]] LevelMessageLog& Messages() { return m_messages; }
  [[nodiscard]] LevelComplaints Complaints(bool quiet, const QString& source) {
    return LevelComplaints(m_messages, quiet, source);
  }

  QString m_currentLoopName;
  bool m_loopsBuilt = false;

 private:
  std::vector<std::unique_ptr<CLevelLoopObject>> m_loops;
  LevelMessageLog m_messages;
};

/// A shot has been stored in the loop of that opening record: its backsight is no longer the control benchmark's.
void ClearLoopBacksightOnControlBenchmark(const CJobFileDoc& job, LevelRun& run, const CDbId& loopId);
/// A turn to the point already occupied is refused with a message: -3; otherwise 1.
[[nodiscard]] int CheckDifferentPointNames(const QString& occupied, const QString& next);
/// The point's name, or "Pt DbId:" and the record number when the job has no such point.
[[nodiscard]] QString GetPointNameById(const CJobFileDoc& job, const CDbId& pointId);
/// None for an empty name or one that no point has.
[[nodiscard]] CDbId GetPointIdByName(const CJobFileDoc& job, const QString& name);

/// Gives a new loop its first entry, the open, and stands it on its control benchmark.
void MakeLoopOpenEntry(CLevelLoopObject& loop, const QString& benchmarkName);
/// The close of a loop on a point, with the loop's reading sets, newest first.
[[nodiscard]] LEV_LC_Loop_Close_Record MakeLoopCloseRecord(const CLevelLoopObject& loop, const CDbId& closedOn,
                                                           double knownElevation, QDateTime time, QString description);

/// Adds one reading to the open loop of that name; refused for a peg-test holder, a closed loop and an ambiguous name.
[[nodiscard]] bool AddRawReadingToLoop(LevelRun& run, const QString& loopName, LevelSight sight, LevelMethod method,
                                       const std::array<double, 10>& values, const CDbId& readingId,
                                       const CDbId& target);

}  // namespace corvane
