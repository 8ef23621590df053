/*
 * Fills a block of station setup parameters from a stored record and answers the backsight azimuth
 * from it. Points are kept by name, so GetBacksightAzimuth looks them up at each call and follows
 * their present coordinates.
 */
#include "corvane/setup/station_setup_parameters.h"

#include "corvane/jobdata/point_database.h"
#include "framework/angles.h"
#include "instruments/instruments.h"

namespace corvane {
namespace {

QString NameOfPoint(const CPointDatabase& points, const CDbId& id) {
  const CPointRecord* point = id ? points.FindPointById(id) : nullptr;
  return point ? point->GetName() : QString();
}

CLocation LocationOfPoint(const CPointDatabase& points, const QString& name) {
  const CPointRecord* point = points.FindPointByName(name);
  return point ? point->GetGridLocation() : CLocation::InitNull();
}

}  // namespace

StationSetupParameterBlock::StationSetupParameterBlock(const CPointDatabase& points,
                                                       const CSurveyFileRecordStationSetup* record) {
  if (record) LoadFromRecord(points, *record);
}

void StationSetupParameterBlock::LoadFromRecord(const CPointDatabase& points,
                                                const CSurveyFileRecordStationSetup& record) {
  m_flags = record.m_setupFlags;
  // This flag is not carried over from the record, although the correction itself is loaded below.
  m_flags.setFlag(SetupFlag::ApplyPpm, false);
  m_refractionCoefficient = record.m_earthRefractionCorrectionFactor;
  m_occupiedPointName = NameOfPoint(points, record.m_occupyPoint);
  // The name comes from the instrument now active, not from the record.
  m_instrumentName = iGetActiveInstrumentName();
  m_instrumentHeight = HeightOfInstrument(record);
  m_ppm = PpmCorrection(record);
  m_instrumentCircle = record.GetCorrectedInstrumentCircle();
  m_backsightPointName = NameOfPoint(points, record.m_backsightPoint);
  // An azimuth is kept only for a backsight without a point. If the record names a point that is
  // no longer found, name and azimuth are both empty and the azimuth is answered as unset.
  m_backsightAzimuth = record.m_backsightPoint ? kUnset : record.m_backsightAzimuth;
  m_resection = nullptr;
  m_multiBacksight = nullptr;
}

double StationSetupParameterBlock::GetBacksightAzimuth(const CPointDatabase& points) const {
  if (m_backsightPointName.isEmpty()) return m_backsightAzimuth;
  const double direction =
      LocationOfPoint(points, m_occupiedPointName).InverseTo(LocationOfPoint(points, m_backsightPointName)).direction;
  // An unset direction is passed on as unset, since mod2PI could make it look like a real angle.
  return IsSet(direction) ? mod2PI(direction) : kUnset;
}

}  // namespace corvane
