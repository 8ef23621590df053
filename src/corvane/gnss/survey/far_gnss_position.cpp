#include "corvane/gnss/survey/far_gnss_position.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "corvane/coordsys/calibration/site_calibration.h"
#include "corvane/coordsys/job_projection.h"
#include "corvane/coordsys/records/record_wrapper.h"
#include "corvane/document/job_calibration_pairs.h"
#include "corvane/document/job_document.h"
#include "corvane/format/angle_format.h"
#include "corvane/format/distance_format.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/gnss_setup.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "geodesy/ellipsoid.h"
#include "geodesy/geodesic.h"

namespace corvane {
namespace {

constexpr TextId kFarFromCalibration{9494};
constexpr TextId kOutsideProjection{9601};
constexpr TextId kFarFromKnownPosition{9491};
constexpr TextId kFarFromCalibrationForPlan{9741};
constexpr TextId kFarFromCalibrationForElevation{9742};
constexpr TextId kNoGridPosition{9847};

// A position is far only beyond this: the parts of one site lie closer, while a receiver whose base, datum or zone is
// of another place puts its positions tens to thousands of kilometres off.
constexpr double kLeastFarMetres = 10000;
// A calibration holds for the area its points span; a position this many times that extent beyond them is far.
constexpr double kCalibrationExtentsBeyond = 10;

double NearestOf(const std::vector<geodesy::LatLon>& places, const geodesy::LatLon& from) {
  double nearest = std::numeric_limits<double>::infinity();
  for (const geodesy::LatLon& place : places) nearest = std::min(nearest, DistanceOnTheEarth(place, from));
  return nearest;
}

/// The widest distance between two of the places.
double ExtentOf(const std::vector<geodesy::LatLon>& places) {
  double widest = 0;
  for (std::size_t i = 0; i < places.size(); ++i) {
    for (std::size_t j = i + 1; j < places.size(); ++j)
      widest = std::max(widest, DistanceOnTheEarth(places[i], places[j]));
  }
  return widest;
}

/// Where the GNSS points of the calibration's pairs that serve the adjustment in question were measured, while that
/// adjustment is in force. The elevation is judged against every pair of the calibration in force, as a far pair for
/// the elevation alone tilts the vertical plane over its distance from the site, or sets the constant of a site it
/// does not lie on.
std::vector<geodesy::LatLon> CalibrationPlaces(CCorvaneDoc& document, CalibrationUse use) {
  std::vector<geodesy::LatLon> places;
  const CProjectionEngine& engine = document.GetCurrentSetup().GetProjectionEngine();
  const bool horizontalInForce = engine.HasHorizontalAdjustment();
  const bool verticalInForce = use == CalibrationUse::Elevation && engine.HasVerticalAdjustment();
  if (!horizontalInForce && !verticalInForce) return places;
  CHvnLocalizer calibration;
  JobCalibrationPairs(document).FillCalibrationPairs(calibration);
  for (const CCalibrationPoint& pair : calibration.GetPairs()) {
    const bool serves = (horizontalInForce && pair.useHorizontal) || (verticalInForce && pair.useVertical);
    if (serves && IsSet(pair.latitude) && IsSet(pair.longitude)) places.push_back({pair.latitude, pair.longitude});
  }
  return places;
}

/// Where the GNSS points of the navigator's pairs used for the plan were measured, while the navigator's calibration
/// is in force, but for the pair of `replacedControl`.
std::vector<geodesy::LatLon> NavigatorCalibrationPlaces(CCorvaneDoc& document, const QString& replacedControl) {
  std::vector<geodesy::LatLon> places;
  if (!document.GetCurrentSetup().GetProjectionEngine().HasActiveTransformer()) return places;
  CHvnLocalizer calibration;
  calibration.SetPairSource(true);
  JobCalibrationPairs(document).FillCalibrationPairs(calibration);
  for (const CCalibrationPoint& pair : calibration.GetPairs()) {
    if (pair.useHorizontal && pair.name != replacedControl && IsSet(pair.latitude) && IsSet(pair.longitude))
      places.push_back({pair.latitude, pair.longitude});
  }
  return places;
}

/// The distance from `place` to the nearest of a calibration's places, where it lies beyond the area they were
/// measured for: more than ten times their extent and more than 10 km from them.
std::optional<double> FarBeyond(const std::vector<geodesy::LatLon>& calibration, const geodesy::LatLon& place) {
  if (calibration.empty()) return std::nullopt;
  const double bound = std::max(kLeastFarMetres, kCalibrationExtentsBeyond * ExtentOf(calibration));
  const double distance = NearestOf(calibration, place);
  if (distance <= bound) return std::nullopt;
  return distance;
}

/// Asks whether a measurement `distance` metres off is to be paired with the control point all the same; No is the
/// default, so that such a pair is taken only on purpose.
bool AskToPairFar(TextId question, const QString& controlName, double distance) {
  constexpr MessageStyle kNoByDefault = MessageStyle::YesNo | MessageStyle::Warning | MessageStyle::SecondIsDefault;
  const QString text = FormatResourceStringValue(question, controlName, FormatDistance(distance, {.withUnit = true}));
  return MessageBoxTextType(text, kNoByDefault) == DialogResult::Yes;
}

// A transverse Mercator zone serves a band either side of its central meridian: a UTM zone reaches 3° of longitude,
// some 334 km at the equator. A surveyor near the edge, or working on in the neighbouring zone, stays well within this;
// a receiver whose base or zone is of another place lies far beyond it.
constexpr double kTransverseMercatorReachMetres = 1'000'000;
// A conic or stereographic grid of one state or country spans a few hundred kilometres from its origin, one of a whole
// continent a few thousand; beyond this no such grid is used.
constexpr double kOriginReachMetres = 4'000'000;
// An oblique Mercator grid follows one country or state along its central line, which may run a thousand kilometres
// and more, while the land either side lies within a few hundred: its scale there has grown by no more than a few
// parts in ten thousand. This growth, some 450 km off the line, is beyond any such grid's land; a position of another
// country, as one 560 km north of the Swiss grid's line, lies past it.
constexpr double kObliqueScaleGrowth = 0.0025;
// Along the meridian, for the scale of the grid at a place: short enough that the scale is the same over it, long
// enough that the grid's millimetres do not matter.
constexpr double kScaleStepRadians = 1e-5;
// A zone's area of use is drawn along borders; a surveyor near one may stand a little outside it.
constexpr double kAreaOfUseMarginRadians = 3 * geodesy::kRadiansPerDegree;
// A grid position that converts back to another place than the one measured lies where the projection's series no
// longer hold; conversions within a zone agree far more closely.
constexpr double kRoundTripMetres = 0.01;
// For the output of latitudes and longitudes in the message.
constexpr int kPlaceDecimals = 4;
// The mean radius of the earth, for the angular distance from a central meridian.
constexpr double kMeanEarthRadius = 6'371'008.8;

/// The distance on the sphere from the central meridian's great circle; a place more than a quarter turn of longitude
/// from it is on the other side of the earth, and its distance taken as half the circle.
double DistanceFromCentralMeridian(const geodesy::LatLon& place, double centralMeridian) {
  const double departure = geodesy::FoldLongitude(place.longitude - centralMeridian);
  if (std::abs(departure) > geodesy::kPi / 2) return kMeanEarthRadius * geodesy::kPi;
  return kMeanEarthRadius * std::asin(std::cos(place.latitude) * std::abs(std::sin(departure)));
}

bool IsConicOrStereographic(ZoneType kind) {
  switch (kind) {
    case ZoneType::Lambert1Parallel:
    case ZoneType::Lambert2Parallel:
    case ZoneType::ObliqueStereographic:
    case ZoneType::StereographicDouble:
    case ZoneType::RdStereographic:
    case ZoneType::PolarStereographic:
      return true;
    default:
      return false;
  }
}

/// The place a conic or stereographic grid is drawn around: a polar stereographic one around its pole.
geodesy::LatLon GridCentre(ZoneType kind, const geodesy::LatLon& origin) {
  if (kind != ZoneType::PolarStereographic) return origin;
  return {std::copysign(geodesy::kPi / 2, origin.latitude), 0};
}

/// The kinds drawn on a cylinder along an oblique central line, whose reach is across that line.
bool IsObliqueMercator(ZoneType kind) {
  constexpr auto kTwoPoints = static_cast<ZoneType>(components::RecordKind::ObliqueMercatorTwoPointsZone);
  return kind == ZoneType::ObliqueMercatorAngle || kind == ZoneType::ObliqueConformalCylindrical || kind == kTwoPoints;
}

/// The grid's scale at the place: a grid distance over the distance on the earth, or nothing where the grid gives no
/// position.
std::optional<double> GridScaleAt(CProjectionEngine& engine, const geodesy::LatLon& place) {
  using components::CoordinateKind;
  const geodesy::LatLon step{place.latitude + kScaleStepRadians, place.longitude};
  const auto toGrid = [&engine](const geodesy::LatLon& at) {
    const Coordinates measured{at.latitude, at.longitude, 0};
    const std::optional<Coordinates> grid = engine.Convert(CoordinateKind::Wgs84, measured, CoordinateKind::Grid);
    return grid ? grid : engine.Convert(CoordinateKind::Wgs84, measured, CoordinateKind::GridHorizontal);
  };
  const std::optional<Coordinates> from = toGrid(place);
  const std::optional<Coordinates> to = toGrid(step);
  if (!from || !to) return std::nullopt;
  const double onTheGrid = std::hypot(to->first - from->first, to->second - from->second);
  return onTheGrid / DistanceOnTheEarth(place, step);
}

/// Whether the place lies beyond the land an oblique Mercator grid serves: the grid's scale there has grown from the
/// scale at its origin, as it grows with the square of the distance from the central line.
bool BeyondTheObliqueLine(CProjectionEngine& engine, const geodesy::LatLon& origin, const geodesy::LatLon& place) {
  const std::optional<double> atOrigin = GridScaleAt(engine, origin);
  const std::optional<double> there = GridScaleAt(engine, place);
  if (!atOrigin || !there) return true;
  return *there / *atOrigin - 1 > kObliqueScaleGrowth;
}

bool OutsideAreaOfUse(const geodesy::Extent& area, const geodesy::LatLon& place) {
  const double width = geodesy::PositiveAngle(area.east - area.west);
  if (width + 2 * kAreaOfUseMarginRadians >= geodesy::kTwoPi) {
    return place.latitude < area.south - kAreaOfUseMarginRadians ||
           place.latitude > area.north + kAreaOfUseMarginRadians;
  }
  const geodesy::Extent widened{
      area.south - kAreaOfUseMarginRadians, geodesy::FoldLongitude(area.west - kAreaOfUseMarginRadians),
      area.north + kAreaOfUseMarginRadians, geodesy::FoldLongitude(area.east + kAreaOfUseMarginRadians)};
  return !widened.Contains(place);
}

/// Whether the job's grid takes the position there and back to where it was measured. A datum's shift depends on the
/// height as well, so the way back takes the elevation the way there gave: the plan position alone, its height passed
/// on unchanged, came back 0.1 m off at a network datum's own origin, where the job's ellipsoid lies 549 m away. Where
/// the geoid gives no elevation there, the plan position is judged alone.
bool ComesBackFromTheGrid(CProjectionEngine& engine, const CPointRecord& point) {
  using components::CoordinateKind;
  const double height = IsSet(point.GetGeodeticHeight()) ? point.GetGeodeticHeight() : 0;
  const Coordinates measured{point.GetLatitude(), point.GetLongitude(), height};
  for (const CoordinateKind kind : {CoordinateKind::Grid, CoordinateKind::GridHorizontal}) {
    const std::optional<Coordinates> grid = engine.Convert(CoordinateKind::Wgs84, measured, kind);
    if (!grid) continue;
    const std::optional<Coordinates> back = engine.Convert(kind, *grid, CoordinateKind::Wgs84);
    if (!back) return false;
    return DistanceOnTheEarth({measured.first, measured.second}, {back->first, back->second}) <= kRoundTripMetres;
  }
  return true;  // no grid position to judge
}

}  // namespace

bool IsOutsideTheJobsProjection(CCorvaneDoc& document, const CPointRecord& point) {
  if (!point.HasGeodeticPosition()) return false;
  CProjectionEngine& engine = document.GetCurrentSetup().GetProjectionEngine();
  if (!engine.HasMapProjection() || engine.HasHorizontalAdjustment()) return false;
  const geodesy::LatLon place{point.GetLatitude(), point.GetLongitude()};
  const CMorwickProjectionRecord& record = engine.GetRecord();
  if (const std::optional<geodesy::Extent> area = record.GetZoneExtent(); area && OutsideAreaOfUse(*area, place))
    return true;
  const ZoneType kind = record.GetZoneKind();
  if (const std::optional<ZoneOrigin> origin = record.GetZoneOrigin();
      origin && IsSet(origin->place.latitude) && IsSet(origin->place.longitude)) {
    if (kind == ZoneType::TransverseMercator &&
        DistanceFromCentralMeridian(place, origin->place.longitude) > kTransverseMercatorReachMetres)
      return true;
    if (IsConicOrStereographic(kind) && DistanceOnTheEarth(GridCentre(kind, origin->place), place) > kOriginReachMetres)
      return true;
    if (IsObliqueMercator(kind) && BeyondTheObliqueLine(engine, origin->place, place)) return true;
  }
  return !ComesBackFromTheGrid(engine, point);
}

double DistanceOnTheEarth(const geodesy::LatLon& from, const geodesy::LatLon& to) {
  return geodesy::csibGeodesicInverse(geodesy::kWgs84, geodesy::DegreePosition::From(from),
                                      geodesy::DegreePosition::From(to))
      .distance;
}

double DistanceFromKnownPosition(CCorvaneDoc& document, const CPointRecord& control, const geodesy::LatLon& measured) {
  if (control.IsPositionGeodetic() && control.GetGeodeticPosition().IsValidLatLong()) {
    // The known position may be on a local datum, which moves it by far less than the bound it is judged by.
    const CLocation known = control.GetGeodeticPosition();
    return DistanceOnTheEarth({known.x, known.y}, measured);
  }
  if (!control.HasHorizontal()) return kUnset;
  return DistanceFromGridPosition(document, control.GetGridLocation(), measured);
}

double DistanceFromGridPosition(CCorvaneDoc& document, const CLocation& grid, const geodesy::LatLon& measured) {
  // Only a real map projection, with or without a site calibration on it, places a grid position on the earth; a local
  // site's grid, or a job without a coordinate system, places nothing.
  CProjectionEngine& engine = document.GetCurrentSetup().GetProjectionEngine();
  if (!grid.HasPosition() || !engine.HasMapProjection()) return kUnset;
  const auto known =
      engine.Convert(components::CoordinateKind::Grid, {grid.y, grid.x, grid.z}, components::CoordinateKind::Wgs84);
  if (!known) return kUnset;
  return DistanceOnTheEarth({known->first, known->second}, measured);
}

std::optional<double> FindFarFromCalibration(CCorvaneDoc& document, const CPointRecord& point) {
  if (!point.HasGeodeticPosition()) return std::nullopt;
  return FindFarFromCalibration(document, geodesy::LatLon{point.GetLatitude(), point.GetLongitude()});
}

std::optional<double> FindFarFromCalibration(CCorvaneDoc& document, const geodesy::LatLon& place, CalibrationUse use) {
  return FarBeyond(CalibrationPlaces(document, use), place);
}

bool AcceptFarPairing(CCorvaneDoc& document, const QString& controlName, double fromKnown,
                      const geodesy::LatLon& measured, bool horizontal, bool vertical) {
  if (IsSet(fromKnown) && fromKnown > kFarFromKnownMetres &&
      !AskToPairFar(kFarFromKnownPosition, controlName, fromKnown))
    return false;
  if (!horizontal && !vertical) return true;
  const std::optional<double> fromCalibration =
      FindFarFromCalibration(document, measured, horizontal ? CalibrationUse::Plan : CalibrationUse::Elevation);
  return !fromCalibration || AskToPairFar(horizontal ? kFarFromCalibrationForPlan : kFarFromCalibrationForElevation,
                                          controlName, *fromCalibration);
}

bool AcceptFarNavigatorPairing(CCorvaneDoc& document, const QString& controlName, const geodesy::LatLon& measured) {
  const std::optional<double> far = FarBeyond(NavigatorCalibrationPlaces(document, controlName), measured);
  return !far || AskToPairFar(kFarFromCalibrationForPlan, controlName, *far);
}

namespace {

/// What to tell of a GNSS point far from the job's site, or nothing.
QString FarFromSiteText(CCorvaneDoc& document, const CPointRecord& point, const QString& pointName) {
  if (const std::optional<double> distance = FindFarFromCalibration(document, point))
    return FormatResourceStringValue(kFarFromCalibration, pointName, FormatDistance(*distance, {.withUnit = true}));
  if (!IsOutsideTheJobsProjection(document, point)) return {};
  const CProjectionEngine& engine = document.GetCurrentSetup().GetProjectionEngine();
  return FormatResourceStringValue(kOutsideProjection, pointName, FormatLatitude(point.GetLatitude(), kPlaceDecimals),
                                   FormatLongitude(point.GetLongitude(), kPlaceDecimals), engine.GetZoneName(),
                                   engine.GetZoneGroupName());
}

/// Whether the coordinate system in force gives a GNSS point no grid position, as where a grid of its geoid or datum
/// has no value for the place measured.
bool HasNoGridPosition(CCorvaneDoc& document, const CPointRecord& point) {
  return point.HasGeodeticPosition() && !point.HasHorizontal() &&
         document.GetCurrentSetup().GetProjectionEngine().IsTransformerReady();
}

}  // namespace

void TellIfFarFromSite(CCorvaneDoc& document, const QString& pointName) {
  const CPointRecord* point = document.GetPointDatabase().FindPointByName(pointName);
  if (!point) return;
  // Each such point lacks what every later step needs of it, so each is told.
  if (HasNoGridPosition(document, *point)) {
    MessageBoxTextType(FormatResourceStringValue(kNoGridPosition, pointName), MessageStyle::Warning);
    return;
  }
  GnssSetup& gnss = document.GetCurrentSetup().GetGnssSetup();
  if (gnss.m_toldFarFromSite) return;
  const QString told = FarFromSiteText(document, *point, pointName);
  if (told.isEmpty()) return;
  gnss.m_toldFarFromSite = true;
  MessageBoxTextType(told, MessageStyle::Warning);
}

}  // namespace corvane
