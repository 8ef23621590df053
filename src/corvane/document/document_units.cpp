#include <chrono>

#include <QDateTime>
#include <QTimeZone>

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

bool CCorvaneDoc::StoreScaleFactor(ScaleMode mode, double factor, double latitude, double longitude, double height,
                                   bool scaleFlag) {
  if (!m_JobFile.IsOpen()) return false;
  // Without a projection engine the job's newest projection record is the one in force; a job without one gets a record
  // with no projection and the grid running north and east.
  const std::vector projections = m_RecordIndex.FindAll<CSurveyFileRecordProjection>();
  std::unique_ptr<CSurveyFileRecordProjection> record;
  if (projections.empty()) {
    record = std::make_unique<CSurveyFileRecordProjection>();
    record->NumberIfNew();
  } else {
    record = MakeNewVersion(*projections.back());
  }
  record->m_surveyScaleFactor = mode == ScaleMode::None ? 1.0 : mode == ScaleMode::Projection ? kUnset : factor;
  record->SetScaleMode(mode);
  record->m_flags.setFlag(ProjectionFlag::GroundWithoutProjectPoint, scaleFlag);
  record->m_groundProjectLatitude = latitude;
  record->m_groundProjectLongitude = longitude;
  record->m_groundProjectHeight = height;
  if (!StoreRecord(std::move(record))) return false;
  m_pCurrentSetup->SetScaleMode(mode, factor, latitude, longitude, height);
  return true;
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
