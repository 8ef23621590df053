#pragma once

#include <optional>

#include <QString>

#include "corvane/core/location.h"
#include "geodesy/positions.h"

namespace corvane {

class CCorvaneDoc;
class CPointRecord;

/// The length in metres of the geodesic on WGS 1984 between two places given in radians: a grid distance holds nothing
/// true for a position of another continent, far beyond the job's zone.
[[nodiscard]] double DistanceOnTheEarth(const geodesy::LatLon& from, const geodesy::LatLon& to);

/// How far a GNSS position may lie from its control point's own position before the surveyor is asked about pairing
/// them. Beyond what an autonomous position and the largest shifts between WGS 1984 and a local datum (some hundreds of
/// metres) can put between them, so that only another point, or a base or coordinate system of another place, is.
inline constexpr double kFarFromKnownMetres = 2000;

/// How far on the earth a GNSS position, in radians on WGS 1984, lies from the control point's own position: from its
/// latitude and longitude when those were given, otherwise from where its grid position lies on a real projection.
/// Measured along the geodesic, as a grid distance far beyond the zone's own area holds nothing true. Unset when the
/// point places nothing on the earth.
[[nodiscard]] double DistanceFromKnownPosition(CCorvaneDoc& document, const CPointRecord& control,
                                               const geodesy::LatLon& measured);
/// The same from a grid position, in metres with the easting in x: where a real map projection places it on the earth.
[[nodiscard]] double DistanceFromGridPosition(CCorvaneDoc& document, const CLocation& grid,
                                              const geodesy::LatLon& measured);

/// What a measurement paired with a control point is to serve: the plan is judged against the calibration's horizontal
/// pairs, the elevation against every pair of the calibration in force.
enum class CalibrationUse { Plan, Elevation };

/// The distance in metres on the earth, along the geodesic on WGS 1984, from a GNSS point to where the nearest point of
/// the site calibration in force was measured, where it lies beyond the area the calibration was made for: more than
/// ten times the calibration's own extent and more than 10 km from its points. Empty where it lies within reach, or
/// where no calibration is in force.
[[nodiscard]] std::optional<double> FindFarFromCalibration(CCorvaneDoc& document, const CPointRecord& point);
/// The same for a place on WGS 1984 in radians, such as a measurement about to be paired with a control point for the
/// given use.
[[nodiscard]] std::optional<double> FindFarFromCalibration(CCorvaneDoc& document, const geodesy::LatLon& place,
                                                           CalibrationUse use = CalibrationUse::Plan);

/// Asks before a GNSS position, in radians on WGS 1984, is paired with the control point `controlName`, true to pair
/// them: where it lies `fromKnown` metres (unset where nothing places the point on the earth) from the point's own
/// position, beyond what a datum or an autonomous position puts between them, and, paired for the plan or the
/// elevation, where it lies far beyond the site calibration in force, which the pair would stretch or tilt over that
/// distance. Each question is its own, as the surveyor may mean the first and not the second. Enter answers No: such a
/// pair is taken only on purpose.
[[nodiscard]] bool AcceptFarPairing(CCorvaneDoc& document, const QString& controlName, double fromKnown,
                                    const geodesy::LatLon& measured, bool horizontal, bool vertical);

/// Asks before a position the navigator averaged, in radians on WGS 1984, is paired with the control point
/// `controlName`, true to pair them: where it lies far beyond the navigator's calibration in force, which the pair
/// would stretch over that distance. The navigator's pairs form a calibration of their own, in a job whose grid no
/// projection places on the earth, so only they tell where its site is; the control point's own pair, which the new
/// one replaces, is not counted. Enter answers No.
[[nodiscard]] bool AcceptFarNavigatorPairing(CCorvaneDoc& document, const QString& controlName,
                                             const geodesy::LatLon& measured);

/// Whether a GNSS point, in a job on a map projection without a site calibration, lies outside the area where the
/// projection can serve: outside the zone's area of use, far beyond a transverse Mercator zone's band or a conic or
/// stereographic grid's reach from its origin, or where its grid position does not convert back to where it was
/// measured.
[[nodiscard]] bool IsOutsideTheJobsProjection(CCorvaneDoc& document, const CPointRecord& point);

/// Tells the surveyor, once a survey, that a GNSS point just stored lies far from the site calibration in force, with
/// the distance, or without a calibration outside the area of the job's projection, with its latitude and longitude;
/// the point stays as measured, as the surveyor may mean it. A point that the coordinate system in force gives no grid
/// position, as outside its geoid grid, is told each time.
void TellIfFarFromSite(CCorvaneDoc& document, const QString& pointName);

}  // namespace corvane
