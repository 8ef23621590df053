/*
 * Converts a coordinate system between the job's flat fields and a wrapped database record, in
 * both directions. Building goes from zone to datum and ellipsoid, then site, then geoid; copying
 * out reads the parts back, and the first failure ends either run. The job file's form passes
 * through a temporary job record, so one set of helpers serves both forms. A site's adjustment
 * origins change form on the way, and a build may also correct the ellipsoid in the job it was
 * given.
 */
#include "corvane/coordsys/records/job_record_conversion.h"

#include "corvane/coordsys/records/site_adjustments.h"

namespace corvane {
namespace {

using Job = CCvanProjectionRecord;
using Wrapper = CMorwickProjectionRecord;

/// The job file's form is converted by way of the other, with the RTD file in the place of the latitude file.
enum class BroadcastDatum { Refused, Allowed };

/// Calls `visit` with each value of a zone and its field in the job.
void ForEachZoneField(auto& zone, auto& job, auto visit) {
  // The zone's value comes first and the job's field second, and the visitor's assignment decides
  // the direction: BuildZone fills the first from the second, CopyZone the reverse. A field added
  // here is therefore carried both ways. The zone's mask has no field in the job.
  visit(zone.kind, job.m_wZoneType);
  visit(zone.latitude, job.m_dOriginLat);
  visit(zone.longitude, job.m_dOriginLng);
  visit(zone.height, job.m_dOriginHeight);
  visit(zone.falseNorthing, job.m_dOriginNorth);
  visit(zone.falseEasting, job.m_dOriginEast);
  visit(zone.elevation, job.m_dOriginElevation);
  visit(zone.scaleFactor, job.m_dScaleFactor);
  visit(zone.orientationOne, job.m_dOrientationOne);
  visit(zone.orientationTwo, job.m_dOrientationTwo);
  visit(zone.originType, job.m_wOriginCenter);
  visit(zone.azimuthType, job.m_wAzimuthFormat);
  visit(zone.rectify, job.m_wRectify);
  visit(zone.projectionArea, job.m_wProjectionArea);
  visit(zone.gridFileOne, job.m_strUkFileOne);
  visit(zone.gridFileTwo, job.m_strUkFileTwo);
}

bool IsSite(const Job& job) {
  return job.m_wProjectionRecordType == CSurveyFileRecordProjection::kZoneBasedSite;
}

// From the job to records.

ResultCode BuildZone(const Job& job, Wrapper& record) {
  const OrientationFlags flags{job.m_bSouthAzimuth, job.m_bSouthGrid, job.m_bWestGrid};
  // The kind bit lets in zones, and a site is let in by its exact type. The two grid flags must
  // agree, so south without west is refused, while the azimuth flag has no say.
  const bool isZone = (job.m_wProjectionRecordType & CSurveyFileRecordProjection::kZoneKindBit) != 0;
  if (!(isZone || IsSite(job)) || !IsSupportedGridOrientation(flags) ||
      IsUnsupportedKind(static_cast<components::RecordKind>(job.m_wZoneType))) {
    return ResultCode::Fail;
  }
  ZoneValues zone;
  ForEachZoneField(zone, job, [](auto& value, const auto& field) { value = field; });
  const ResultCode result =
      record.CreateZone(job.m_strZoneName.isEmpty() ? "Load Projection" : job.m_strZoneName, zone, flags);
  return Succeeded(result) && job.HasShiftGridFile() ? record.SetShiftGridFileName(job.m_strUkFileTwo) : result;
}

DatumValues DatumOf(const Job& job) {
  // Either sign is enough for WGS 84, and the name outranks the type: a job named "WGS 1984" with
  // a three-parameter type loses its shifts here, and one with a broadcast type no longer counts
  // as broadcast.
  if (job.m_strDatumName == kWgs84DatumName || job.m_wDatumType == DatumType::NoDatum) {
    return {DatumType::NoDatum, kWgs84DatumName};
  }
  return {job.m_wDatumType,
          job.m_strDatumName,
          {{job.m_dTranslateX, job.m_dTranslateY, job.m_dTranslateZ},
           {job.m_dRotateX, job.m_dRotateY, job.m_dRotateZ},
           job.m_dScalePpm},
          {job.m_strLatFile, job.m_strLngFile,
           job.m_strVertFile.isEmpty() ? std::nullopt : std::optional(job.m_strVertFile)}};
}

// Corrects the job's ellipsoid fields between creating the datum and creating the ellipsoid, so
// that the record and the caller's job get the same values. A broadcast datum becomes WGS 84 plus
// a reference to its RTD file. When broadcast is refused, that type goes to CreateDatum like any
// other.
ResultCode BuildDatum(Job& job, BroadcastDatum broadcast, Wrapper& record) {
  const DatumValues datum = DatumOf(job);
  const bool isBroadcast = datum.kind == DatumType::RtcmGrid && broadcast == BroadcastDatum::Allowed;
  const bool isWgs84 = datum.kind == DatumType::NoDatum;
  ResultCode result = isBroadcast ? record.CreateWgs84Datum(kWgs84DatumName) : record.CreateDatum(datum);
  if (Succeeded(result) && isBroadcast) result = record.SetRtdReference(job.m_strLatFile);
  if (Failed(result)) return result;

  if (isWgs84) job.m_strEllipseName = kWgs84EllipsoidName;
  // For a broadcast datum the axes are replaced even when set, because its record is built on WGS
  // 84. A WGS 84 job gets them only when its semi-major axis is unset; otherwise both of its own
  // values are kept.
  if (isBroadcast || (isWgs84 && !IsSet(job.m_dEllipseA))) {
    job.m_dEllipseA = kWgs84SemiMajorAxis;
    job.m_dEllipse1F = kWgs84InverseFlattening;
  }
  return record.CreateEllipsoid(job.m_strEllipseName, {job.m_dEllipseA, job.m_dEllipse1F});
}

geodesy::GroundSetup GroundOf(const Job& job) {
  // An unset number must not enter the shift arithmetic, so a missing scale counts as 1 and a
  // missing offset as 0, which change nothing. The project point and its height are passed on as
  // they stand.
  const auto valueOr = [](double value, double neutral) { return IsSet(value) ? value : neutral; };
  return {.scale = valueOr(job.m_dGroundScale, 1),
          .offset = {valueOr(job.m_dGroundFalseNorthOffset, 0), valueOr(job.m_dGroundFalseEastOffset, 0)},
          .scaleIsComputed = job.m_bGroundComputedScale,
          .projectPoint = geodesy::LatLon{job.m_dGroundProjectLat, job.m_dGroundProjectLng},
          .projectHeight = job.m_dGroundProjectHeight};
}

// Needs the zone in the record already, since the shift of the origins is worked out on it. The
// ground setup goes to that shift as an argument because the record receives it only in the last
// step.
ResultCode BuildSite(const Job& job, Wrapper& record) {
  const geodesy::GroundSetup ground = GroundOf(job);
  AdjustmentOrigins origins{{job.m_dHorizOriginNorth, job.m_dHorizOriginEast},
                            {job.m_dVertOriginNorth, job.m_dVertOriginEast}};
  ResultCode result = ShiftAdjustmentOriginsToGround(record, ground, origins);
  if (Failed(result)) return result;

  result = record.SetHorizontalAdjustment({origins.horizontal,
                                           {job.m_dHorizTranslationNorth, job.m_dHorizTranslationEast},
                                           job.m_dHorizRotation,
                                           job.m_dHorizScale});
  if (Failed(result)) return result;
  result = record.SetVerticalAdjustment(
      {origins.vertical, job.m_dVertConstant, job.m_dVertSlopeNorth, job.m_dVertSlopeEast});
  return Failed(result) ? result : record.SetGroundSetup(ground);
}

// The order matters: the site part works on the zone, and SetGeoid chooses between site and zone
// by what the record holds when it is called. An empty geoid name ends in success with no geoid
// set.
ResultCode Build(Job& job, BroadcastDatum broadcast, Wrapper& record) {
  ResultCode result = BuildZone(job, record);
  if (Succeeded(result)) result = BuildDatum(job, broadcast, record);
  if (Succeeded(result) && IsSite(job)) result = BuildSite(job, record);
  if (Failed(result) || job.m_strGeoidName.isEmpty()) return result;
  return record.SetGeoid(job.m_strGeoidName, job.m_strGeoidFileName);
}

// From records to the job.

ResultCode CopyZone(const Wrapper& record, Job& job) {
  job.m_strRecordName = record.GetName();
  job.m_strZoneGroupName = record.GetZoneGroupName();
  job.m_strZoneName = record.GetZoneName();
  const auto zone = record.GetZoneParameters(GridFileCheck::On);
  if (!zone) return ResultCode::Fail;

  // Copy puts its IsSite question to this field next, so it must be written before the site part
  // is considered.
  job.m_wProjectionRecordType = static_cast<std::uint16_t>(record.GetKind());
  ForEachZoneField(*zone, job, [](const auto& value, auto& field) { field = value; });
  const OrientationFlags flags = *record.GetOrientationFlags();
  job.m_bSouthAzimuth = flags.southAzimuth;
  job.m_bSouthGrid = flags.southGrid;
  job.m_bWestGrid = flags.westGrid;
  return ResultCode::Ok;
}

void CopyGroundSetup(const geodesy::GroundSetup& ground, Job& job) {
  const geodesy::LatLon point = ground.projectPoint.value_or(geodesy::LatLon{kUnset, kUnset});
  job.m_bGroundComputedScale = ground.scaleIsComputed;
  job.m_dGroundProjectLat = point.latitude;
  job.m_dGroundProjectLng = point.longitude;
  job.m_dGroundProjectHeight = ground.projectHeight;
  job.m_dGroundFalseNorthOffset = ground.offset.northing;
  job.m_dGroundFalseEastOffset = ground.offset.easting;
  job.m_dGroundScale = ground.scale;
}

// An adjustment that the record lacks is replaced by one of unset values, which the shift skips
// and the job then receives. The origins are reduced before the first field is written, so a
// failed shift leaves the job's site fields as they were.
ResultCode CopySite(const Wrapper& record, Job& job) {
  constexpr geodesy::GridPoint kNowhere{kUnset, kUnset};
  const auto horizontal =
      record.GetHorizontalAdjustment().value_or(geodesy::HorizontalAdjustment{kNowhere, kNowhere, kUnset, kUnset});
  const auto vertical =
      record.GetVerticalAdjustment().value_or(geodesy::VerticalAdjustment{kNowhere, kUnset, kUnset, kUnset});
  AdjustmentOrigins origins{horizontal.origin, vertical.origin};
  const ResultCode result = ShiftAdjustmentOriginsFromGround(record, record.GetGroundSetup(), origins);
  if (Failed(result)) return result;

  job.m_dHorizOriginNorth = origins.horizontal.northing;
  job.m_dHorizOriginEast = origins.horizontal.easting;
  job.m_dHorizTranslationNorth = horizontal.translation.northing;
  job.m_dHorizTranslationEast = horizontal.translation.easting;
  job.m_dHorizRotation = horizontal.rotation;
  job.m_dHorizScale = horizontal.scale;
  job.m_dVertOriginNorth = origins.vertical.northing;
  job.m_dVertOriginEast = origins.vertical.easting;
  job.m_dVertConstant = vertical.constant;
  job.m_dVertSlopeNorth = vertical.slopeNorth;
  job.m_dVertSlopeEast = vertical.slopeEast;
  CopyGroundSetup(record.GetGroundSetup(), job);
  return ResultCode::Ok;
}

// Leaves rotations and scale alone, so after a three-parameter datum those fields still hold what
// the job had before.
void CopyShifts(const geodesy::Vector3& shifts, Job& job) {
  job.m_dTranslateX = shifts.x;
  job.m_dTranslateY = shifts.y;
  job.m_dTranslateZ = shifts.z;
}

void CopySevenParameters(const geodesy::SevenParameters& parameters, Job& job) {
  CopyShifts(parameters.translation, job);
  job.m_dRotateX = parameters.rotation.x;
  job.m_dRotateY = parameters.rotation.y;
  job.m_dRotateZ = parameters.rotation.z;
  job.m_dScalePpm = parameters.scale;
}

void CopyGridFiles(const GridDatumFiles& files, Job& job) {
  job.m_strLatFile = files.latitude;
  job.m_strLngFile = files.longitude;
  job.m_strVertFile = files.vertical.value_or(QString());
}

/// False for a kind of datum that the form cannot hold.
bool CopyDatumParameters(const Wrapper& record, BroadcastDatum broadcast, Job& job) {
  switch (record.GetDatumKind()) {
    case DatumType::ThreeParameter:
      CopyShifts(*record.GetMolodenskyParameters(), job);
      return true;
    case DatumType::SevenParameter:
      CopySevenParameters(*record.GetSevenParameters(), job);
      return true;
    case DatumType::Grid:
      CopyGridFiles(*record.GetGridDatumFiles(), job);
      return true;
    case DatumType::RtcmGrid:
      if (broadcast == BroadcastDatum::Refused) return false;
      job.m_strLatFile = record.GetRtdFileName();
      return true;
    default:
      return record.GetDatumKind() == DatumType::NoDatum;
  }
}

ResultCode Copy(const Wrapper& record, BroadcastDatum broadcast, Job& job) {
  ResultCode result = CopyZone(record, job);
  if (Succeeded(result) && IsSite(job)) result = CopySite(record, job);
  if (Failed(result)) return result;

  job.m_wDatumType = record.GetDatumKind();
  job.m_strDatumName = record.GetDatumName();
  const auto axes = record.GetEllipsoidAxes();
  // The datum's type and name are already in the job when a refusal is found here. The parameters
  // are tried first, so they too may have been written when the axes turn out to be missing.
  if (!CopyDatumParameters(record, broadcast, job) || !axes) return ResultCode::Fail;
  job.m_strEllipseName = record.GetEllipsoidName();
  job.m_dEllipseA = axes->semiMajorAxis;
  job.m_dEllipse1F = axes->inverseFlattening;
  job.m_strGeoidName = record.GetGeoidName();
  return ResultCode::Ok;
}

ResultCode ShiftOrigins(const Wrapper& zone, const geodesy::GroundSetup& ground, double sign,
                        AdjustmentOrigins& origins) {
  // With neither origin present the zone is not asked for its parameters, so a setup that cannot
  // be placed on it is no error here.
  if (!IsGridPointSet(origins.horizontal) && !IsGridPointSet(origins.vertical)) return ResultCode::Ok;
  const auto parameters = zone.GetGroundParameters(ground);
  if (!parameters) return ResultCode::Fail;
  for (geodesy::GridPoint* origin : {&origins.horizontal, &origins.vertical}) {
    // With a false northing of 1000, a ground point at 3000, a scale of 1.001 and an offset of 5,
    // the shift is 5 - (1000 - 3000) * 0.001 = 7. A reduced northing of 100 becomes 107 with sign
    // +1, and 107 goes back to 100 with -1.
    if (IsGridPointSet(*origin)) *origin = *origin + parameters->RawOriginShift() * sign;
  }
  return ResultCode::Ok;
}

}  // namespace

ResultCode BuildFromJobRecord(CCvanProjectionRecord& job, CMorwickProjectionRecord& record) {
  return Build(job, BroadcastDatum::Refused, record);
}

ResultCode BuildFromJobFileRecord(CSurveyFileRecordProjection& file, CMorwickProjectionRecord& record) {
  Job job;
  CopyCoordinateSystem(file, job);
  if (file.HasGroundWithoutProjectPoint()) job.m_dGroundProjectLat = kUnset;
  if (!IsSet(job.m_dGroundProjectHeight)) job.m_dGroundProjectHeight = 0;

  const ResultCode result = Build(job, BroadcastDatum::Allowed, record);
  // Only the ellipsoid is handed back, after a failure too. The unset latitude and the zero height
  // set above stay in the temporary job and do not reach the file.
  file.m_ellipseName = job.m_strEllipseName;
  file.m_ellipseA = job.m_dEllipseA;
  file.m_ellipse1f = job.m_dEllipse1F;
  return result;
}

ResultCode CopyToJobRecord(const CMorwickProjectionRecord& record, CCvanProjectionRecord& job) {
  return Copy(record, BroadcastDatum::Refused, job);
}

ResultCode CopyToJobFileRecord(const CMorwickProjectionRecord& record, CSurveyFileRecordProjection& file) {
  Job job;
  // The temporary job starts from the file because it is copied back as a whole afterwards: what
  // Copy does not touch returns with the file's own value. The copy back also follows a failure,
  // with whatever was filled by then.
  CopyCoordinateSystem(file, job);
  const ResultCode result = Copy(record, BroadcastDatum::Allowed, job);
  CopyCoordinateSystem(job, file);
  return result;
}

ResultCode ShiftAdjustmentOriginsToGround(const CMorwickProjectionRecord& zone, const geodesy::GroundSetup& ground,
                                          AdjustmentOrigins& origins) {
  return ShiftOrigins(zone, ground, +1, origins);
}

ResultCode ShiftAdjustmentOriginsFromGround(const CMorwickProjectionRecord& zone, const geodesy::GroundSetup& ground,
                                            AdjustmentOrigins& origins) {
  return ShiftOrigins(zone, ground, -1, origins);
}

}  // namespace corvane
