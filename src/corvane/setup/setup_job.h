#pragma once

#include <memory>
#include <optional>

#include <QStringList>

#include "corvane/namespace.h"
#include "jobfile/db_id.h"

namespace jobfile {
struct CSurveyFileRecordGpsAntenna;
struct CSurveyFileRecordGpsBase;
struct CSurveyFileRecordGpsInstrument;
}  // namespace jobfile

namespace corvane {

class CJobFileDoc;
class CPointRecord;
class CurrentSetup;
class ProjectionJob;
class StationSetupParameterBlock;
struct AtmosphereUnits;

/// What the current setup asks of the job that it is the setup of. It reads the job's records and points in the job in
/// memory; what it writes, a station setup and the GNSS equipment, the job writes for it, and the job is told when a
/// setup is in force. The job document implements it (`JobSetups`), so that the setup, which lies below the document
/// in the kernel's order, reaches its job through this and not through the document's header.
class SetupJob {
 public:
  virtual ~SetupJob() = default;

  /// The job in memory: its records, its points and its notes.
  [[nodiscard]] virtual CJobFileDoc& JobData() const = 0;
  /// What the setup's coordinate-system engine asks of the job; made once, with the setup.
  [[nodiscard]] virtual std::unique_ptr<ProjectionJob> MakeProjectionJob(const CurrentSetup& setup) = 0;
  /// The units in which the job keeps the weather; none while it has no units record.
  [[nodiscard]] virtual std::optional<AtmosphereUnits> GetTemperatureAndPressureUnits() const = 0;

  /// Writes the setup's records, with its known points, solution, instrument and target, and puts the weather's units
  /// into the job's. Gives the id of the setup's record, or none, and then nothing of it is in force.
  [[nodiscard]] virtual CDbId StoreStationSetup(const StationSetupParameterBlock& block) = 0;
  /// The setup last stored is in force.
  virtual void SetupApplied() = 0;

  /// Writes the receiver, with a note of the detail when there is one, labelled for the base or the rover. Null when
  /// it cannot be written.
  virtual const CSurveyFileRecordGpsInstrument* StoreGpsInstrument(const CSurveyFileRecordGpsInstrument& receiver,
                                                                   const QString& detail, bool detailOfBase) = 0;
  /// Puts the antenna into the job, written at once or only with the base that stands on it. Null when it cannot be
  /// written.
  virtual const CSurveyFileRecordGpsAntenna* StoreGpsAntenna(const CSurveyFileRecordGpsAntenna& antenna,
                                                             bool write) = 0;
  /// Writes the antenna and then the base on the point, with the notes linked to the base, waiting for the disk once.
  /// Null without the point or the antenna, or when they cannot be written.
  virtual const CSurveyFileRecordGpsBase* StoreGpsBase(const CPointRecord* point, const CDbId& antennaId,
                                                       const CSurveyFileRecordGpsBase& base,
                                                       const QStringList& notes) = 0;
};

}  // namespace corvane
