/*
 * Keeps the job's units record in step with the units in use, and passes those units on to the
 * instruments. One method fills in the distance unit, angle unit and time zone, both for writing a
 * new version and for checking whether one is needed. Temperature and pressure units are not
 * filled in here, only read back from the record.
 */
#include <chrono>

#include <QDateTime>
#include <QTimeZone>

#include "corvane/coordsys/job_projection.h"
#include "corvane/document/job_document.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "instruments/instruments.h"
#include "jobfile/records/job_records.h"
#include "jobfile/records/projection_record.h"

namespace corvane {
namespace {

/// Of standard time, in whole hours east of UTC.
float GetTimeZoneOffset() {
  // The cast to hours drops the fraction towards zero: 19800 seconds (5 h 30 min) gives 5, and
  // -12600 seconds gives -3.
  const std::chrono::seconds offset(QTimeZone::systemTimeZone().standardTimeOffset(QDateTime::currentDateTimeUtc()));
  return static_cast<float>(std::chrono::duration_cast<std::chrono::hours>(offset).count());
}

}  // namespace

void CCorvaneDoc::FillUnitsRecord(CSurveyFileRecordUnits& record) const {
  record.m_distanceUnit = GetUnits().distance;
  record.m_angleUnit = GetUnits().angle;
  record.m_timeZoneOffset = GetTimeZoneOffset();
}

// A closed file or a missing record gives NoRecord, which callers can tell from a write that
// failed.
UnitsUpdate CCorvaneDoc::UpdateUnitsRecord() {
  const auto* units = FindRecord<CSurveyFileRecordUnits>(m_UnitsRecordId);
  if (!m_JobFile.IsOpen() || !units) return UnitsUpdate::NoRecord;
  std::unique_ptr<CSurveyFileRecordUnits> changed = MakeNewVersion(*units);
  FillUnitsRecord(*changed);
  return StoreRecord(std::move(changed)) ? UnitsUpdate::Written : UnitsUpdate::NotWritten;
}

bool CCorvaneDoc::UnitsRecordIsUpToDate() const {
  const auto* units = FindRecord<CSurveyFileRecordUnits>(m_UnitsRecordId);
  if (!units) return false;
  // Filling a copy leaves the stored record untouched, and only the three fields that are filled
  // in can then differ.
  CSurveyFileRecordUnits present = *units;
  FillUnitsRecord(present);
  return present.m_distanceUnit == units->m_distanceUnit && present.m_angleUnit == units->m_angleUnit &&
         present.m_timeZoneOffset == units->m_timeZoneOffset;
}

std::optional<AtmosphereUnits> CCorvaneDoc::GetTemperatureAndPressureUnits() const {
  const auto* units = FindRecord<CSurveyFileRecordUnits>(m_UnitsRecordId);
  if (!units) return std::nullopt;
  return AtmosphereUnits{units->m_temperatureUnit, units->m_pressureUnit};
}

void CCorvaneDoc::SendUnitsToInstruments() const {
  iSetSurveyUnits(GetUnits().distance);
  iSetAngleUnits(GetUnits().angle);
  const UnitSettings& settings = Settings().m_units;
  iSetSettingDisplayFeetInches(settings.displayFeetInches);
  iSetSettingFixedFractionalInches(settings.fixedFractionalInches);
  iSetSettingFixedFractionalInchesBase(settings.fractionalInchesBase);
}

}  // namespace corvane
