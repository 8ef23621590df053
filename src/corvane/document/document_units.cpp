#include <chrono>

#include <QDateTime>
#include <QTimeZone>

#include "corvane/document/job_document.h"
#include "corvane/settings/settings.h"
#include "instruments/instruments.h"
#include "jobfile/records/job_records.h"

namespace corvane {
namespace {

/// Of standard time, in whole hours east of UTC.
float GetTimeZoneOffset() {
  const std::chrono::seconds offset(QTimeZone::systemTimeZone().standardTimeOffset(QDateTime::currentDateTimeUtc()));
  return static_cast<float>(std::chrono::duration_cast<std::chrono::hours>(offset).count());
}

}  // namespace

void CCorvaneDoc::FillUnitsRecord(CSurveyFileRecordUnits& record) const {
  record.m_distanceUnit = GetUnits().distance;
  record.m_angleUnit = GetUnits().angle;
  record.m_timeZoneOffset = GetTimeZoneOffset();
}

bool CCorvaneDoc::UpdateUnitsRecord() {
  const auto* units = FindRecord<CSurveyFileRecordUnits>(m_UnitsRecordId);
  if (!units) return false;
  std::unique_ptr<CSurveyFileRecordUnits> changed = MakeNewVersion(*units);
  FillUnitsRecord(*changed);
  return StoreRecord(std::move(changed));
}

std::optional<AtmosphereUnits> CCorvaneDoc::GetTemperatureAndPressureUnits() const {
  const auto* units = FindRecord<CSurveyFileRecordUnits>(m_UnitsRecordId);
  if (!units) return std::nullopt;
  return AtmosphereUnits{units->m_temperatureUnit, units->m_pressureUnit};
}

void CCorvaneDoc::SendUnitsToInstruments() const {
  iSetSurveyUnits(GetUnits().distance);
  iSetAngleUnits(GetUnits().angle);
  const UnitSettings& settings = GetSettings().m_units;
  iSetSettingDisplayFeetInches(settings.displayFeetInches);
  iSetSettingFixedFractionalInches(settings.fixedFractionalInches);
  iSetSettingFixedFractionalInchesBase(settings.fractionalInchesBase);
}

}  // namespace corvane
