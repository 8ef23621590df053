#pragma once

#include <cstdint>

#include <QString>

#include "corvane/namespace.h"
#include "jobfile/db_id.h"

namespace instruments {
struct CShotData;
}

namespace jobfile {
struct CSurveyFileRecordConventionalObservation;
struct CSurveyFileRecordPointReduction;
struct CSurveyFileRecordRemoteElevation;
enum class RepetitionShotType : std::int32_t;
enum class RepetitionType : std::int32_t;
}  // namespace jobfile

namespace corvane {

class CCorvaneDoc;
class CRepSetList;
class CSmartTarget;
class RemoteElevationEngine;
class StationSetupParameterBlock;
struct CRepSet;

/// The job's repetition records: the readings of a set, the sets, the radials that group them, and the remote
/// elevations worked out from sets, with the means of sets and the elevations worked out again as the job is
/// recalculated. Made with the job for the calls at hand; it keeps nothing of its own. Each store gives the id of its
/// record, or none.
class JobRepetitionRecords {
 public:
  explicit JobRepetitionRecords(CCorvaneDoc& job) : m_job(job) {}

  // Sets and remote elevations (job_repetition_records.cpp).

  [[nodiscard]] CDbId StoreRepetitionObservation(const CShotData& shot, RepetitionShotType type,
                                                 const CSmartTarget& target);
  [[nodiscard]] CDbId StoreRepetitionSet(const CRepSet& set);
  /// Stores each set that has no record yet. False at the first that cannot be written.
  [[nodiscard]] bool StoreNewRepetitionSets(CRepSetList& sets);
  /// Takes the place of the record that the set names.
  [[nodiscard]] bool StoreRepetitionSetVersion(const CRepSet& set);
  [[nodiscard]] CDbId StoreRepetitionRadial(RepetitionType type, const DbIdList& stores);
  [[nodiscard]] CDbId ReplaceRepetitionRadial(const CDbId& id, const DbIdList& stores);
  /// Also stores the sets. Without a setup to refer to, the elevation is not recomputed until it is given one.
  [[nodiscard]] CDbId StoreRemoteElevation(const QString& pointName, RemoteElevationEngine& data, bool withSetup);
  [[nodiscard]] bool SetRemoteElevationSetup(const CDbId& id);
  /// Purges it with its sets and their readings.
  [[nodiscard]] bool DeleteRemoteElevation(const CDbId& id);

  // Means of sets and remote elevations worked out again (job_repetition_records_means.cpp).

  /// True when it was written, which takes a difference of a second or a millimetre.
  bool StoreChangedMeanObservation(const CSurveyFileRecordConventionalObservation& mean);
  /// Also stores the record again when its elevation has changed. `unstoredSetup` serves one that names no setup.
  [[nodiscard]] bool RecomputeRemoteElevation(const CSurveyFileRecordRemoteElevation& record,
                                              CSurveyFileRecordPointReduction& result,
                                              const StationSetupParameterBlock* unstoredSetup = nullptr);

 private:
  CCorvaneDoc& m_job;
};

}  // namespace corvane
