#include "corvane/document/job_units_record.h"

#include <chrono>

#include <QDateTime>
#include <QTimeZone>

#include "corvane/document/job_document.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/setup_values.h"
#include "instruments/instruments.h"
#include "jobfile/records/job_records.h"

namespace corvane {
namespace {

/// Of standard time, in whole hours east of UTC.
float GetTimeZoneOffset() {
  const std::chrono::seconds offset(QTimeZone::systemTimeZone().standardTimeOffset(QDateTime::currentDateTimeUtc()));
  return static_cast<float>(std::chrono::duration_cast<std::chrono::hours>(offset).count());
}

bool IsKnownUnit(DistanceUnit unit) {
  return unit == DistanceUnit::Metres || unit == DistanceUnit::InternationalFeet || unit == DistanceUnit::UsSurveyFeet;
}

bool IsKnownUnit(AngleUnit unit) {
  return unit == AngleUnit::Degrees || unit == AngleUnit::Gons;
}

}  // namespace

void JobUnitsRecord::FillUnitsRecord(CSurveyFileRecordUnits& record) const {
  record.m_distanceUnit = m_job.GetUnits().distance;
  record.m_angleUnit = m_job.GetUnits().angle;
  record.m_timeZoneOffset = GetTimeZoneOffset();
}

bool JobUnitsRecord::WriteFirstRecord() {
  auto& units = m_job.AddNewRecord<CSurveyFileRecordUnits>();
  units.m_temperatureUnit = TemperatureUnit::Fahrenheit;
  units.m_pressureUnit = PressureUnit::InchesOfMercury;
  FillUnitsRecord(units);
  m_recordId = units.GetId();
  return m_job.WriteRecords({&units});
}

bool JobUnitsRecord::ApplyToJob() {
  const auto* units = m_job.FindRecord<CSurveyFileRecordUnits>(m_recordId);
  if (!units) return true;
  // Every distance and angle that the job shows is in these units: one of no known kind would be shown as metres
  // and gons without a word.
  if (!IsKnownUnit(units->m_distanceUnit) || !IsKnownUnit(units->m_angleUnit)) return false;
  m_job.SetUnits({units->m_distanceUnit, units->m_angleUnit, m_job.GetUnits().curvature});
  return true;
}

UnitsUpdate JobUnitsRecord::UpdateUnitsRecord() {
  if (!m_job.GetJobFile().IsOpen()) return UnitsUpdate::NoRecord;
  const auto* units = m_job.FindRecord<CSurveyFileRecordUnits>(m_recordId);
  // A job whose units record was lost to damage gets a new one, as a new job does, so that the surveyor who sets the
  // units again has a job that can be exported and reopened in them.
  if (!units) return WriteFirstRecord() ? UnitsUpdate::Written : UnitsUpdate::NotWritten;
  std::unique_ptr<CSurveyFileRecordUnits> changed = MakeNewVersion(*units);
  FillUnitsRecord(*changed);
  return m_job.StoreRecord(std::move(changed)) ? UnitsUpdate::Written : UnitsUpdate::NotWritten;
}

bool JobUnitsRecord::UnitsRecordIsUpToDate() const {
  const auto* units = m_job.FindRecord<CSurveyFileRecordUnits>(m_recordId);
  if (!units) return false;
  CSurveyFileRecordUnits present = *units;
  FillUnitsRecord(present);
  return present.m_distanceUnit == units->m_distanceUnit && present.m_angleUnit == units->m_angleUnit &&
         present.m_timeZoneOffset == units->m_timeZoneOffset;
}

std::optional<AtmosphereUnits> JobUnitsRecord::GetTemperatureAndPressureUnits() const {
  const auto* units = m_job.FindRecord<CSurveyFileRecordUnits>(m_recordId);
  if (!units) return std::nullopt;
  return AtmosphereUnits{units->m_temperatureUnit, units->m_pressureUnit};
}

bool JobUnitsRecord::StoreAtmosphereUnits(const PpmCorrection& correction) {
  const auto* units = m_job.FindRecord<CSurveyFileRecordUnits>(m_recordId);
  if (!units || !IsSet(correction.GetPpm())) return true;
  if (units->m_temperatureUnit == correction.GetTemperatureUnit() &&
      units->m_pressureUnit == correction.GetPressureUnit())
    return true;
  auto changed = MakeNewVersion(*units);
  changed->m_temperatureUnit = correction.GetTemperatureUnit();
  changed->m_pressureUnit = correction.GetPressureUnit();
  return m_job.StoreRecord(std::move(changed));
}

void JobUnitsRecord::SendUnitsToInstruments() const {
  iSetSurveyUnits(m_job.GetUnits().distance);
  iSetAngleUnits(m_job.GetUnits().angle);
  const UnitSettings& settings = m_job.Settings().m_units;
  iSetSettingDisplayFeetInches(settings.displayFeetInches);
  iSetSettingFixedFractionalInches(settings.fixedFractionalInches);
  iSetSettingFixedFractionalInchesBase(settings.fractionalInchesBase);
}

}  // namespace corvane
