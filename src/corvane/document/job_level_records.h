#pragma once

#include <optional>
#include <unordered_map>
#include <vector>

#include <QString>

#include "corvane/namespace.h"
#include "jobfile/db_id.h"
#include "platform/unset.h"

namespace jobfile {
class CSurveyFileRecord;
struct CSurveyFileRecordLeveling_LP_LevelPegTest;
struct CSurveyFileRecordLevelingObservation;
struct CSurveyFileRecordLevelingReduced;
struct CSurveyFileRecordPointReduction;
}  // namespace jobfile

namespace corvane {

class CCorvaneDoc;
class CLevelLoopObject;
class CPointRecord;
class CSmartTarget;
class LevelRun;

/// What a walk through a loop's sights in the job's order has carried so far. Metres.
struct LevelLoopHeights {
  double heightOfInstrument = platform::kUnset;  ///< Of the loop's last backsight.
  double elevation = platform::kUnset;           ///< Of its last foresight on which the line goes on.
};

/// The heights that a recalculation's walk has carried through each loop, by the loop's opening record.
using LevelWalk = std::unordered_map<CDbId, LevelLoopHeights>;

/// The fields of a levelling record that name a control benchmark, whose known elevation a loop reads: the point that
/// a loop opens or closes on, and the point of a sight on such a benchmark.
[[nodiscard]] std::vector<CDbId*> GetControlBenchmarkFields(CSurveyFileRecord& record);
[[nodiscard]] std::vector<const CDbId*> GetControlBenchmarkFields(const CSurveyFileRecord& record);
/// Whether a level loop of the job, one whose opening stands, reads the point's known elevation: it opens or closes on
/// the point, or sights it as its control benchmark. By the point's metadata id.
[[nodiscard]] bool IsLevelLoopBenchmark(const CCorvaneDoc& job, const CDbId& point);
/// Whether a measured point may not take the place of `namesake`, as it is such a benchmark; when so, the surveyor is
/// told why in words.
[[nodiscard]] bool RefuseMeasurementOverBenchmark(const CCorvaneDoc& job, const CPointRecord& namesake);

/// The job's levelling records: the loops opened and closed, the readings and the sights reduced from them, and the
/// level loops that the current setup builds from them in memory. Made with the job for the calls at hand; it keeps
/// nothing of its own. Each store gives the id of its record, or none.
class JobLevelRecords {
 public:
  explicit JobLevelRecords(CCorvaneDoc& job) : m_job(job) {}

  /// Opens a loop on a control benchmark whose elevation was keyed in, writes its opening record and makes it the
  /// run's current loop. Null when the name is taken (silently) or the benchmark cannot open a loop (with a message).
  CLevelLoopObject* CreateLevelLoop(LevelRun& run, const QString& loopName, const QString& description,
                                    const QString& benchmarkName);
  /// Closes the run's loop of that name on the point of its last foresight, writing the closing record, the close and
  /// the summary. Gives a `LevelCloseResult`, or the totals' own failure.
  [[nodiscard]] int CloseLevelLoop(LevelRun& run, const QString& loopName, const QString& description, CDbId& closeId);

  [[nodiscard]] CDbId StoreLevelOpenLoop(const QString& loopName, const CDbId& benchmark, const QString& description);
  [[nodiscard]] CDbId StoreLevelPegTest(const CSurveyFileRecordLeveling_LP_LevelPegTest& test);
  [[nodiscard]] CDbId StoreLevelCloseLoop(const CDbId& loopId, const CPointRecord& closedOn,
                                          const QString& description);
  /// Also gives the sight its place in its loop.
  [[nodiscard]] CDbId StoreLevelingReduced(CSurveyFileRecordLevelingReduced sight);
  /// The target is stored with a trigonometric reading only.
  [[nodiscard]] CDbId StoreLevelingObservation(CSurveyFileRecordLevelingObservation reading, const CSmartTarget* target,
                                               bool storeDeleted);
  /// Searches the whole job, deleted sights included.
  [[nodiscard]] CSurveyFileRecordLevelingReduced* FindLevelingReducedForObservation(const CDbId& readingId) const;
  [[nodiscard]] static std::optional<double> GetReducedForesightElevation(
      const CSurveyFileRecordLevelingReduced* sight);
  /// Builds the level loops in memory from the job's levelling records, once for each job opened.
  void RebuildLevelLoops();
  /// Builds them again when a point has changed since.
  void RebuildLevelLoopsIfRequested();
  /// Deletes the open loop that the reduced observation belongs to, in the job and in memory, recalculating from its
  /// opening if asked. True also when there is nothing to delete; false for a record of another kind or a loop that
  /// cannot be deleted.
  [[nodiscard]] bool DeleteLevelLoopOfReduced(const CDbId& reducedId, bool recalculate);
  /// Works the sight out again from its readings, and carries the change on through the sights of its loop that build
  /// on it, each stored as a new version; the job is then worked out again from the sight. False when its readings
  /// cannot give it figures (of mixed methods, or none left), or a version could not be stored.
  [[nodiscard]] bool RecomputeReducedLevel(const CSurveyFileRecordLevelingReduced& sight);
  /// The sight worked out again from its readings and from the heights that its loop carries to it, the loop's opening
  /// backsight from the benchmark's elevation as it now stands; a sight that changes is stored as its next version.
  /// The figures that now stand for the sight, or none when its readings give none; `stored` turns false when a
  /// changed version could not be written.
  [[nodiscard]] std::optional<CSurveyFileRecordLevelingReduced> RecomputeLevelingReduced(
      const CSurveyFileRecordLevelingReduced& sight, const LevelLoopHeights& carried, bool& stored);
  /// The recalculation's step for a levelling sight: works it out again as its loop now carries it, and passes its
  /// heights on. The record that stands for a foresight that gives its point an elevation, with the elevation in
  /// `result`; null for any other record.
  [[nodiscard]] const CSurveyFileRecord* ReduceLevelingReduced(const CSurveyFileRecord& record, LevelWalk& walk,
                                                               CSurveyFileRecordPointReduction& result);
  /// The first opening backsight of a loop, in the job's order, that its control benchmark's elevation as it now
  /// stands would work out otherwise; none when every loop opens from its benchmark as it stands.
  [[nodiscard]] CDbId FindOpeningOnMovedBenchmark() const;

 private:
  /// What the sights of the loop before this one carry to it, as the job holds them.
  [[nodiscard]] LevelLoopHeights HeightsBefore(const CSurveyFileRecordLevelingReduced& sight) const;
  /// The sight's figures from its readings and the heights carried to it; none when its readings give none.
  [[nodiscard]] std::optional<CSurveyFileRecordLevelingReduced> WorkOut(const CSurveyFileRecordLevelingReduced& sight,
                                                                        const LevelLoopHeights& carried) const;

  CCorvaneDoc& m_job;
};

}  // namespace corvane
