#pragma once

#include <unordered_map>
#include <vector>

#include "corvane/namespace.h"
#include "corvane/setup/level_run.h"
#include "jobfile/records/level_records.h"

namespace corvane {

class CJobFileDoc;

/// The order of the observations in the job's level loops, by which each finds the height that it builds on. Sideshots
/// and stakes hang on the line without carrying it forward. Queries give the unset value when they find nothing.
class LevelLoopBook {
 public:
  using Observation = CSurveyFileRecordLevelingReduced;

  explicit LevelLoopBook(const CJobFileDoc& job) : m_job(job) {}

  // Each ignores an observation that is missing or belongs to no loop.
  /// Only a backsight can be the first.
  void RegisterFirstLevelObservation(const CDbId& id);
  void LinkLevelObservation(const CDbId& id, const CDbId& previousId);
  /// Links the observation after its loop's latest, unless it has its place already.
  void AppendLevelObservation(const CDbId& id);
  void SetLatestLevelObservation(const Observation& observation);
  /// None for a loop without observations.
  [[nodiscard]] CDbId GetLatestLevelObservation(const CDbId& loopId) const;

  /// The observations that build directly on this one: a backsight's foresights, a turning foresight's next backsight.
  [[nodiscard]] std::vector<CDbId> GetFollowingLevelObservations(const CDbId& id) const;

  /// For a foresight: the height of instrument that the backsight before it gave.
  [[nodiscard]] double GetPreviousHeightOfInstrument(const Observation& foresight) const;
  /// For a backsight: the elevation that the foresight before it gave, or that of the loop's opening benchmark.
  [[nodiscard]] double GetPreviousForesightElevation(const Observation& backsight) const;

  /// Forgets the loop, in memory and in the observation order; clears the current loop name when it was current.
  void RemoveLevelLoop(const CDbId& loopId);
  /// Forgets the loops in memory, their messages and the observation order; the document rebuilds them.
  void ResetLevelLoops();
  /// Whether the name stands, in that very spelling, among the benchmarks, stakes or sideshots of the loop.
  [[nodiscard]] bool IsNameInLevelLoop(const CDbId& loopId, const QString& name) const;

  /// The level loops in memory, with the message log.
  [[nodiscard]] LevelRun& GetLevelRun() { return m_run; }
  [[nodiscard]] const LevelRun& GetLevelRun() const { return m_run; }

  QString m_currentLoopName;
  bool m_rebuildRequested = false;  ///< A point has changed since the loops were built.

 private:
  [[nodiscard]] const Observation* FindInLoop(const CDbId& id) const;
  [[nodiscard]] const Observation* FindPrevious(const Observation& observation, LevelSight sight) const;
  [[nodiscard]] double GetOpeningElevation(const CDbId& loopId) const;

  const CJobFileDoc& m_job;
  std::unordered_map<CDbId, CDbId> m_previous;  ///< By observation; none for the first of a loop.
  std::unordered_map<CDbId, CDbId> m_latest;    ///< By loop.
  LevelRun m_run;
};

}  // namespace corvane
