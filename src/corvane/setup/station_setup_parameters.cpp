#include "corvane/setup/station_setup_parameters.h"

#include "corvane/jobdata/job_file_doc.h"
#include "corvane/jobdata/point_database.h"
#include "framework/angles.h"
#include "instruments/instruments.h"

namespace corvane {
namespace {

QString NameOfPoint(const CDbId& id) {
  const CJobFileDoc* job = GetJobDocumentSettings();
  const CPointRecord* point = job && id ? job->GetPointDatabase().FindPointById(id) : nullptr;
  return point ? point->GetName() : QString();
}

CLocation LocationOfPoint(const QString& name) {
  const CJobFileDoc* job = GetJobDocumentSettings();
  const CPointRecord* point = job ? job->GetPointDatabase().FindPointByName(name) : nullptr;
  return point ? point->GetGridLocation() : CLocation::InitNull();
}

}  // namespace

StationSetupParameterBlock::StationSetupParameterBlock(const CSurveyFileRecordStationSetup* record) {
  if (record) LoadFromRecord(*record);
}

void StationSetupParameterBlock::LoadFromRecord(const CSurveyFileRecordStationSetup& record) {
  m_flags = record.m_setupFlags;
  m_flags.setFlag(SetupFlag::ApplyPpm, false);
  m_refractionCoefficient = record.m_earthRefractionCorrectionFactor;
  m_occupiedPointName = NameOfPoint(record.m_occupyPoint);
  m_instrumentName = iGetActiveInstrumentName();
  m_instrumentHeight = HeightOfInstrument(record);
  m_ppm = PpmCorrection(record);
  m_instrumentCircle = record.GetCorrectedInstrumentCircle();
  m_backsightPointName = NameOfPoint(record.m_backsightPoint);
  m_backsightAzimuth = record.m_backsightPoint ? kUnset : record.m_backsightAzimuth;
  m_resection = nullptr;
  m_multiBacksight = nullptr;
}

double StationSetupParameterBlock::GetBacksightAzimuth() const {
  if (m_backsightPointName.isEmpty()) return m_backsightAzimuth;
  const double direction =
      LocationOfPoint(m_occupiedPointName).InverseTo(LocationOfPoint(m_backsightPointName)).direction;
  return IsSet(direction) ? mod2PI(direction) : kUnset;
}

}  // namespace corvane
