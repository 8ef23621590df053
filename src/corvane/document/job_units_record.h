#pragma once

#include <optional>

#include "corvane/namespace.h"
#include "jobfile/db_id.h"
#include "jobfile/units.h"

namespace jobfile {
struct CSurveyFileRecordUnits;
}

namespace corvane {

class CCorvaneDoc;
class PpmCorrection;
struct AtmosphereUnits;

/// What became of the job's units record when the units were written again.
enum class UnitsUpdate {
  Written,
  NoRecord,    ///< No job is open: nothing to update.
  NotWritten,  ///< The job could not take the new copy, and keeps the old.
};

/// The job's units record: the distance and angle units that the job is kept in, the units in which the surveyor gives
/// the weather, and the time zone of the computer that wrote it. The newest such record of the job file is the one in
/// force. The job document owns one and hands it out; a second document has its own. For the user-interface thread
/// only.
class JobUnitsRecord {
 public:
  explicit JobUnitsRecord(CCorvaneDoc& job) : m_job(job) {}
  JobUnitsRecord(const JobUnitsRecord&) = delete;
  JobUnitsRecord& operator=(const JobUnitsRecord&) = delete;

  /// None while the job has no units record.
  [[nodiscard]] const CDbId& RecordId() const { return m_recordId; }
  /// The job file has been read, and the record is the newest of its units records.
  void JobOpened(const CDbId& recordId) { m_recordId = recordId; }
  /// The job file is closing: its record is no longer to be had.
  void JobClosing() { m_recordId = {}; }

  /// Adds a new job's units record, with the present units and weather in degrees Fahrenheit and inches of mercury,
  /// and writes it. False when it could not be written.
  [[nodiscard]] bool WriteFirstRecord();
  /// Puts the record's distance and angle units in force for the job; the curvature stays as it is. False, with the
  /// units left as they are, when the record names a unit of no known kind, as only damage to the job file leaves.
  [[nodiscard]] bool ApplyToJob();
  /// Writes the job's present units and this computer's time zone into its units record; a job that has lost its
  /// record gets a new one.
  [[nodiscard]] UnitsUpdate UpdateUnitsRecord();
  /// Whether the job's units record already holds what `UpdateUnitsRecord` would write, so that a failed write lost
  /// nothing.
  [[nodiscard]] bool UnitsRecordIsUpToDate() const;
  [[nodiscard]] std::optional<AtmosphereUnits> GetTemperatureAndPressureUnits() const;
  /// Keeps the units in which the correction's weather was given, unless the record holds them already or the
  /// correction has no figure. False when the new copy could not be written.
  [[nodiscard]] bool StoreAtmosphereUnits(const PpmCorrection& correction);
  /// Tells the instruments the job's units and the program's way of showing feet and inches.
  void SendUnitsToInstruments() const;

 private:
  void FillUnitsRecord(CSurveyFileRecordUnits& record) const;

  CCorvaneDoc& m_job;
  CDbId m_recordId;
};

}  // namespace corvane
