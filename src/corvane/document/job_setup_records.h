#pragma once

#include <memory>
#include <optional>

#include <QString>
#include <QStringList>

#include "corvane/namespace.h"
#include "corvane/setup/setup_job.h"

namespace jobfile {
struct CSurveyFileRecordPointReduction;
struct CSurveyFileRecordStationSetup;
}  // namespace jobfile

namespace corvane {

class CCorvaneDoc;
class CLocation;
class CNewCogoPoint;
class CNewRecordData;
class CSmartTarget;
class ResectionEngineV2;

/// The job's records of what the instrument and the receivers stand on: station setups, with their known points and
/// the solutions worked out again from their sets, targets, resected stations, and the GNSS receivers, antennas and
/// bases. The current setup stores through it as its `SetupJob`. The job document owns one and hands it out; it keeps
/// nothing of its own. For the user-interface thread only.
class JobSetupRecords final : public SetupJob {
 public:
  explicit JobSetupRecords(CCorvaneDoc& job) : m_job(job) {}
  JobSetupRecords(const JobSetupRecords&) = delete;
  JobSetupRecords& operator=(const JobSetupRecords&) = delete;

  // What the current setup asks of its job (job_setup_records.cpp). Routines store a setup through
  // CurrentSetup::ApplyStationSetup, which also puts it in force.

  [[nodiscard]] CJobFileDoc& JobData() const override;
  [[nodiscard]] std::unique_ptr<ProjectionJob> MakeProjectionJob(const CurrentSetup& setup) override;
  [[nodiscard]] std::optional<AtmosphereUnits> GetTemperatureAndPressureUnits() const override;
  [[nodiscard]] CDbId StoreStationSetup(const StationSetupParameterBlock& block) override;
  void SetupApplied() override;

  // Targets and resected stations (job_setup_records.cpp). Each store gives the id of its record, or none.

  /// Writes nothing while the target agrees with the record last written for it.
  [[nodiscard]] CDbId StoreTarget(const CSmartTarget& target);
  /// Stores the solved resection's station as a point, after the point prompt, in the place of one that has its name,
  /// with a preliminary setup record, which `StoreStationSetup` completes; the next point is offered the station's
  /// name. False when there is no solution, the surveyor cancels or nothing could be stored; a namesake that was
  /// deleted for it is then restored.
  [[nodiscard]] bool StoreStationPoint(ResectionEngineV2& resection, bool withSound);
  /// The same with the builder that the caller made and filled.
  [[nodiscard]] bool StoreStationPoint(ResectionEngineV2& resection, bool withSound, CNewCogoPoint& point);

  // Setups that are solved from their sets (job_setup_solutions.cpp). False when a link between records is broken.

  /// Gives the station's position, unset if there is no solution, and brings the residual record up to date.
  [[nodiscard]] bool SolveResectionSetup(const CSurveyFileRecordStationSetup& setup,
                                         CSurveyFileRecordPointReduction& result);
  /// Gives the position that the station has, and stores a new version of a setup whose orientation has changed.
  [[nodiscard]] bool SolveMultipleBacksightSetup(const CSurveyFileRecordStationSetup& setup,
                                                 CSurveyFileRecordPointReduction& result);
  /// For an edited copy of a setup on multiple backsights: changes its two corrections, and stores nothing.
  [[nodiscard]] bool RecomputeBacksightCorrections(CSurveyFileRecordStationSetup& setup) const;

  // GNSS equipment and bases (job_gnss_equipment.cpp).

  const CSurveyFileRecordGpsInstrument* StoreGpsInstrument(const CSurveyFileRecordGpsInstrument& receiver,
                                                           const QString& detail, bool detailOfBase) override;
  const CSurveyFileRecordGpsAntenna* StoreGpsAntenna(const CSurveyFileRecordGpsAntenna& antenna, bool write) override;
  const CSurveyFileRecordGpsBase* StoreGpsBase(const CPointRecord* point, const CDbId& antennaId,
                                               const CSurveyFileRecordGpsBase& base, const QStringList& notes) override;
  /// The first of the names that a GNSS base of the job stands on, or empty.
  [[nodiscard]] QString FindGnssBasePointName(const QStringList& names) const;
  /// Whether any point of the job has a GNSS position: keyed in, a base, or measured with a corrected solution.
  [[nodiscard]] bool HasGnssData() const;

 private:
  /// The circle of a setup on multiple backsights is the bearing of its first backsight when it was solved, and the
  /// shots add the direction to that backsight as it is now: where the station or that backsight moved, the circle
  /// of the solved version follows, so that the shots turn only by the change of the mean orientation in its
  /// corrections. A circle turned to azimuths keeps the turn that it was given when the setup was stored.
  void FollowFirstBacksight(const CLocation& station, const CSurveyFileRecordStationSetup& stored,
                            CSurveyFileRecordStationSetup& solved) const;
  /// Writes the resected station's point, unpositioned, and the preliminary setup record that positions it.
  [[nodiscard]] CDbId WriteStationPoint(ResectionEngineV2& resection, CNewRecordData& data);

  CCorvaneDoc& m_job;
};

}  // namespace corvane
