/*
 * Turns stored GNSS measurements into point reductions: finds the records that a measurement rests
 * on, computes, then fills the result with the measurement as its horizontal source. The vector
 * and the antenna position are worked in geodetic coordinates and end in StoreGeodetic, which adds
 * the grid values when it can. The two rangefinder offsets are worked on the grid, through
 * CLocation and ReduceLaserSight. The checks that give false come before these reductions start to
 * fill the result. Conversions go through the projection engine of the job's current setup.
 */
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <optional>

#include "corvane/coordsys/job_projection.h"
#include "corvane/document/gps_offset_geometry.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_reductions.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/observation_reduction.h"
#include "corvane/setup/setup_values.h"
#include "framework/angles.h"
#include "jobfile/records/gnss_records.h"
#include "jobfile/records/point_records.h"

// GNSS measurements give their points a position: a vector from the base point, the antenna's own position, or a
// rangefinder sight from one or two known points. Geodetic positions are on WGS 1984; the grid follows from them
// through the job's coordinate system.

namespace corvane {
namespace {

using components::CoordinateKind;
using MetaData = CSurveyFileRecordPointMetaData;
using Reduction = CSurveyFileRecordPointReduction;

/// The vertical height of the antenna's phase centre above its mark, unset when the record or its height is missing.
double AntennaHeight(const CSurveyFileRecordGpsAntenna* antenna) {
  // Callers treat an unset height as no correction, so a missing antenna record costs the point
  // its height reduction but not its position.
  if (!antenna) return kUnset;
  return HeightOfTarget(antenna->m_Measured, antenna->m_PhaseCenterOffset, antenna->m_SlantRadius).GetHeight();
}

/// The record's geodetic position, and its grid position when the coordinate system can give one.
void StoreGeodetic(CHvnProjection& engine, bool canConvert, const Coordinates& geodetic, Reduction& result) {
  // Storing the null location first clears coordinates left from an earlier use of the result, so
  // that the early returns below leave a geodetic position with an unset grid rather than a stale
  // one.
  CLocation::InitNull().StoreToPointData(&result);
  result.m_pointFlags |= PointFlag::HasGeodetic;
  result.m_currentLatitude = geodetic.first;
  result.m_currentLongitude = geodetic.second;
  result.m_currentHeight = geodetic.third;
  if (!canConvert) return;
  const std::optional<Coordinates> grid = engine.Convert(CoordinateKind::Wgs84, geodetic, CoordinateKind::Grid);
  if (!grid) return;
  result.m_currentNorth = grid->first;
  result.m_currentEast = grid->second;
  result.m_currentElevation = grid->third;
}

/// The meridian convergence at a point's reduction, through its geodetic position or else its grid one.
std::optional<double> ConvergenceAt(CHvnProjection& engine, const Reduction& reference) {
  Coordinates geodetic{reference.m_currentLatitude, reference.m_currentLongitude, reference.m_currentHeight};
  // The flag decides, not the values: without it the latitude and longitude read above are
  // replaced by ones converted from the grid. The height takes no part in the factor lookup.
  if (!reference.m_pointFlags.testFlag(PointFlag::HasGeodetic)) {
    const std::optional<Coordinates> converted = engine.Convert(
        CoordinateKind::Grid, {reference.m_currentNorth, reference.m_currentEast, reference.m_currentElevation},
        CoordinateKind::Wgs84);
    if (!converted) return std::nullopt;
    geodetic = *converted;
  }
  const std::optional<ScaleAndConvergence> factors = engine.GetGridScaleFactorAt(geodetic.first, geodetic.second);
  if (!factors) return std::nullopt;
  return factors->convergence;
}

bool AllSet(std::initializer_list<double> values) {
  return std::ranges::all_of(values, [](double value) { return IsSet(value); });
}

}  // namespace

// The vector runs from the base antenna to the rover antenna, not from mark to mark, so the base
// height is added before it and the rover height taken off after it. A base mark at 50 with an
// antenna height of 1.5, a vector that ends 10 higher and a rover height of 2 give 50 + 1.5 + 10 -
// 2 = 59.5.
bool JobReductions::ReduceGpsObservation(const CSurveyFileRecordGpsObservation& vector, Reduction& result) const {
  const auto* roverAntenna = m_job.FindRecord<CSurveyFileRecordGpsAntenna>(vector.m_RoverAntenna);
  const auto* base = m_job.FindRecord<CSurveyFileRecordGpsBase>(vector.m_GpsBase);
  if (!roverAntenna || !base) return false;
  // Asked before the base point is looked up, so a base that stands on its own measurements needs
  // no usable position here. The rover antenna and base records must exist all the same.
  if (KeepPositionOffALoop(vector, vector.m_GpsBase, vector.m_PointMetaData, result)) return true;
  const auto* basePoint = m_job.FindRecord<MetaData>(base->m_BasePoint);
  const Reduction* baseReduction = basePoint ? m_job.FindRecord<Reduction>(basePoint->m_reduction) : nullptr;
  // The base point must already have a geodetic position; one with grid coordinates alone is not
  // converted here and gives false.
  if (!baseReduction || !baseReduction->m_pointFlags.testFlag(PointFlag::HasGeodetic)) return false;
  if (!AllSet({vector.m_DeltaX, vector.m_DeltaY, vector.m_DeltaZ, baseReduction->m_currentLatitude,
               baseReduction->m_currentLongitude, baseReduction->m_currentHeight})) {
    return false;
  }

  const double baseAntennaHeight = AntennaHeight(m_job.FindRecord<CSurveyFileRecordGpsAntenna>(base->m_BaseAntenna));
  const double baseHeight = baseReduction->m_currentHeight + (IsSet(baseAntennaHeight) ? baseAntennaHeight : 0.0);
  geodesy::Vector3 rover = CProjectionEngine::GeodeticToEarthCentred(baseReduction->m_currentLatitude,
                                                                     baseReduction->m_currentLongitude, baseHeight);
  // The deltas are along the earth-centred axes, so they can be added only between the two
  // conversions, not to a latitude, longitude or height.
  rover.x += vector.m_DeltaX;
  rover.y += vector.m_DeltaY;
  rover.z += vector.m_DeltaZ;
  Coordinates mark = CProjectionEngine::EarthCentredToGeodetic(rover);
  // Checked before the rover height comes off, so that nothing is subtracted from an unset height.
  if (!AllSet({mark.first, mark.second, mark.third})) return false;
  if (const double roverHeight = AntennaHeight(roverAntenna); IsSet(roverHeight)) mark.third -= roverHeight;

  CHvnProjection& engine = m_job.GetCurrentSetup().GetProjectionEngine();
  StoreGeodetic(engine, engine.IsTransformerReady(), mark, result);
  result.m_horizontalSource = vector.GetId();
  return true;
}

bool JobReductions::ReduceGpsObservationCoordinate(const CSurveyFileRecordGpsObservationCoordinate& position,
                                                   Reduction& result) const {
  // The point's record need only exist: the position comes from the measurement alone.
  if (!m_job.FindRecord<MetaData>(position.m_PointMetaData)) return false;
  const double antennaHeight = AntennaHeight(m_job.FindRecord<CSurveyFileRecordGpsAntenna>(position.m_RoverAntenna));
  // Brings the height from the phase centre down to the mark: 120 with an antenna height of 2
  // gives 118. With no known antenna height it stays at 120.
  const double height = position.m_Height - (IsSet(antennaHeight) ? antennaHeight : 0.0);
  CHvnProjection& engine = m_job.GetCurrentSetup().GetProjectionEngine();
  // An active transformer is enough here even when the engine is not ready, whereas
  // ReduceGpsObservation asks for a ready one.
  const bool canConvert = engine.IsTransformerReady() || engine.HasActiveTransformer();
  StoreGeodetic(engine, canConvert, {position.m_Latitude, position.m_Longitude, height}, result);
  result.m_horizontalSource = position.GetId();
  return true;
}

// Sights from one known point: up by the instrument height, along the direction by the horizontal
// distance, then down by the rod height. A reference at elevation 100, an instrument height of
// 1.5, a vertical part of 2 and a rod of 1.2 give 100 + 1.5 + 2 - 1.2 = 102.3.
bool JobReductions::ReduceGpsOffset(const CSurveyFileRecordGpsOffset& offset, Reduction& result) const {
  const auto* reference = m_job.FindRecord<MetaData>(offset.m_ReferencePoint);
  const Reduction* referenceReduction = reference ? m_job.FindRecord<Reduction>(reference->m_reduction) : nullptr;
  if (!m_job.FindRecord<MetaData>(offset.m_PointMetaData) || !referenceReduction) return false;

  double direction = offset.m_AngleRight;
  // Without the flag, the stored angle is used as the grid direction as it stands. A magnetic
  // bearing needs both corrections, and fails if either cannot be had.
  if (offset.m_Flags.testFlag(GpsOffsetFlag::MagneticBearing)) {
    if (!IsSet(offset.m_MagneticDeclination)) return false;
    const std::optional<double> convergence =
        ConvergenceAt(m_job.GetCurrentSetup().GetProjectionEngine(), *referenceReduction);
    if (!convergence) return false;
    // In degrees for ease of reading, a bearing of 10 with declination 3 and convergence 1 gives
    // 8. A bearing of 1 with the same corrections comes to -1, which the wrap turns into 359.
    direction = mod2PI(offset.m_AngleRight - offset.m_MagneticDeclination + *convergence);
  }

  const CLocation referenceLocation(referenceReduction);
  const CLocation laser =
      referenceLocation.WithElevation(ElevationFrom(referenceLocation.z, offset.m_HeightOfInstrument, 0));
  const std::optional<LaserSight> sight =
      ReduceLaserSight(m_job, laser, direction, offset.m_ZenithAngle, offset.m_SlopeDistance);
  result = {};
  result.m_horizontalSource = offset.GetId();
  // A sight that cannot be reduced still counts as a success: the point names the offset as its
  // source but has unset coordinates.
  if (!sight) {
    CLocation::InitNull().StoreToPointData(&result);
    return true;
  }
  const CLocation point = laser.PointAtDirectionDistance(direction, sight->horizontal);
  point.WithElevation(ElevationFrom(laser.z, sight->vertical, offset.m_HeightOfRod)).StoreToPointData(&result);
  result.m_horizontalSource = offset.GetId();
  // No separate record gives the elevation: it comes from the same sight as the horizontal
  // position.
  result.m_verticalSource = {};
  return true;
}

// Each horizontal distance draws a circle about its reference point. Two circles can meet in two
// places, and the stored solution index, 0 or 1, says which of them is the point.
bool JobReductions::ReduceGpsDistDistOffset(const CSurveyFileRecordGpsDistDistOffset& offset, Reduction& result) const {
  if (!AllSet({offset.m_SlopeDistance1, offset.m_ZenithAngle1, offset.m_LaserHI1, offset.m_LaserHR1,
               offset.m_SlopeDistance2, offset.m_ZenithAngle2, offset.m_LaserHI2, offset.m_LaserHR2}) ||
      !m_job.FindRecord<MetaData>(offset.m_PointMetaData)) {
    return false;
  }
  const auto referenceAt = [this](const CDbId& id) -> std::optional<CLocation> {
    const auto* metaData = m_job.FindRecord<MetaData>(id);
    const Reduction* reduction = metaData ? m_job.FindRecord<Reduction>(metaData->m_reduction) : nullptr;
    if (!reduction) return std::nullopt;
    // A reference without a position cannot be the centre of a circle, so it fails like a missing
    // one.
    const CLocation location(reduction);
    if (!location.HasPosition()) return std::nullopt;
    return location;
  };
  const std::optional<CLocation> first = referenceAt(offset.m_ReferencePoint1);
  const std::optional<CLocation> second = referenceAt(offset.m_ReferencePoint2);
  if (!first || !second) return false;

  // No direction was measured, so both sights are reduced in a fixed one, a quarter turn. Where
  // the point lies is settled by the intersection alone.
  const std::optional<LaserSight> sight1 =
      ReduceLaserSight(m_job, *first, kHalfPi, offset.m_ZenithAngle1, offset.m_SlopeDistance1);
  const std::optional<LaserSight> sight2 =
      ReduceLaserSight(m_job, *second, kHalfPi, offset.m_ZenithAngle2, offset.m_SlopeDistance2);
  if (!sight1 || !sight2) return false;

  // From here on the answer is true. The unset location stored first is what remains when the
  // circles do not meet, the index is above 1 or the chosen solution has no position.
  result = {};
  CLocation::InitNull().StoreToPointData(&result);
  result.m_horizontalSource = offset.GetId();
  const std::optional<std::array<CLocation, 2>> solutions =
      IntersectLaserCircles(*first, *second, sight1->horizontal, sight2->horizontal);
  if (!solutions || offset.m_SolutionIndex > 1) return true;
  const CLocation& point = (*solutions)[offset.m_SolutionIndex];
  if (!point.HasPosition()) return true;
  // Each reference gives the point an elevation of its own, and the two are averaged: 102.3 and
  // 102.5 give 102.4. If either is unset the point gets none, rather than one that rests on a
  // single sight.
  const double elevation1 = ElevationFrom(first->z, offset.m_LaserHI1 + sight1->vertical, offset.m_LaserHR1);
  const double elevation2 = ElevationFrom(second->z, offset.m_LaserHI2 + sight2->vertical, offset.m_LaserHR2);
  const double elevation = AllSet({elevation1, elevation2}) ? (elevation1 + elevation2) / 2 : kUnset;
  point.WithElevation(elevation).StoreToPointData(&result);
  result.m_horizontalSource = offset.GetId();
  return true;
}

}  // namespace corvane
