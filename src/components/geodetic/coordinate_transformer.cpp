/*
 * Converts coordinates by way of a position on the local datum: ToLocal brings each kind of input
 * there and FromLocal leads on to the wanted kind, while SiteSystem does the geodesy. A block must
 * have been accepted before anything can be computed. CoordinateGeometry has no system of its own
 * but looks into its transformer at each call, so a new block there takes effect here too.
 * Statuses from the geodesy are narrowed to result codes on the way out, and outputs are written
 * only on success.
 */
#include "components/geodetic/coordinate_transformer.h"

#include <cmath>

#include "components/geodetic/site_system.h"
#include "geodesy/block/block.h"
#include "geodesy/geodesic.h"
#include "platform/system/components.h"

namespace components {
namespace {

using geodesy::Result;
using geodesy::Status;
using geodesy::tGeodeticPosition;

/// The field program's unset value lies far below this.
constexpr double kLowestSetValue = -9.99e7;

bool IsSet(double value) {
  return value > kLowestSetValue && std::isfinite(value);
}

bool IsGrid(CoordinateKind kind) {
  return kind == CoordinateKind::Grid || kind == CoordinateKind::GridHorizontal;
}

// The enumeration has a fixed underlying type, so a caller can pass a number that names no kind.
bool IsKnown(CoordinateKind kind) {
  return IsGrid(kind) || kind == CoordinateKind::Wgs84 || kind == CoordinateKind::LocalGeodetic;
}

// The longitude has no limit because PositionAt folds it. NaN fails in either place.
bool IsPlace(double latitude, double longitude) {
  return std::abs(latitude) <= geodesy::kHalfPi && IsSet(longitude);
}

// A longitude of 190° becomes -170°. An unset height becomes 0, so the position has a height in
// every case, as FromLocal expects.
tGeodeticPosition PositionAt(double latitude, double longitude, double height) {
  return {latitude, std::remainder(longitude, geodesy::kTwoPi), IsSet(height) ? height : 0};
}

ResultCode CodeOf(Status status) {
  switch (status) {
    case Status::Ok:
      return ResultCode::Ok;
    case Status::OutsideGrid:
      return ResultCode::OutsideGrid;
    case Status::GridFileUnreadable:
      return ResultCode::GridFileUnreadable;
    default:
      return ResultCode::CannotConvert;
  }
}

template <class Value>
ResultCode Deliver(const Result<Value>& result, Value& output) {
  if (result) output = *result;
  return CodeOf(result.GetStatus());
}

// The third value is a height for all kinds but Grid, where it is an elevation and the height has
// to be searched for. The default branch is Grid, since ConvertCoordinates has turned unknown
// kinds away.
Result<tGeodeticPosition> ToLocal(const SiteSystem& system, CoordinateKind from, const Coordinates& input) {
  const double third = IsSet(input.third) ? input.third : 0;
  switch (from) {
    case CoordinateKind::Wgs84:
      return system.FromWgs84(PositionAt(input.first, input.second, third));
    case CoordinateKind::LocalGeodetic:
      return PositionAt(input.first, input.second, third);
    case CoordinateKind::GridHorizontal:
      return system.FromGrid({input.first, input.second}, third);
    default:
      return system.FromGridAndElevation({input.first, input.second}, third);
  }
}

Result<Coordinates> FromLocal(const SiteSystem& system, const tGeodeticPosition& local, CoordinateKind to) {
  if (!IsGrid(to)) {
    const Result<tGeodeticPosition> position = to == CoordinateKind::Wgs84 ? system.ToWgs84(local) : local;
    if (!position) return position.GetStatus();
    return Coordinates{position->latitude, geodesy::FoldLongitude(position->longitude), *position->height};
  }
  const auto point = system.ToGrid(local);
  if (!point) return point.GetStatus();
  const Result<double> third = to == CoordinateKind::Grid ? system.ElevationOf(local, *point) : *local.height;
  if (!third) return third.GetStatus();
  return Coordinates{point->northing, point->easting, *third};
}

/// Azimuth and zenith angle from one point to another.
std::pair<double, double> Sight(const tGeodeticPosition& station, const geodesy::Vector3& line) {
  // The line is turned into the station's own horizon, with z upward. Taking the zenith angle from
  // both the horizontal and the vertical part keeps it accurate for steep lines, where an arc
  // cosine would lose digits.
  const geodesy::Vector3 local = geodesy::LocalFrame(station.Place()) * line;
  return {geodesy::csibAtan2Positive(local.x, local.y), std::atan2(std::hypot(local.x, local.y), local.z)};
}

// An azimuth of 90° becomes 270°, in radians. Subtracting from 0 turns north into plain 0, where a
// minus sign would give negative zero.
double CounterClockwise(double azimuthDegrees) {
  return geodesy::PositiveAngle(0 - geodesy::ToRadians(azimuthDegrees));
}

// The variable exists for its initialiser, which registers both components during static
// initialisation.
[[maybe_unused]] const bool kRegistered = [] {
  platform::RegisterComponent<CoordinateTransformer>(kCoordinateTransformerId,
                                                     [] { return std::make_shared<CoordinateTransformer>(); });
  platform::RegisterComponent<CoordinateGeometry>(kCoordinateGeometryId,
                                                  [] { return std::make_shared<CoordinateGeometry>(); });
  return true;
}();

}  // namespace

// Defined here and not in the header because the unique_ptr to SiteSystem needs the complete type,
// which the header only declares.
CoordinateTransformer::CoordinateTransformer() = default;
CoordinateTransformer::~CoordinateTransformer() = default;

BlockStatus CoordinateTransformer::SetCoordinateSystemBlock(const QByteArray& block) {
  const auto decoded = geodesy::ReadBlock(geodesy::Bytes(block.begin(), block.end()));
  // The former system goes even when the new block is refused. Block and system are set together,
  // so a block is kept only while its system exists.
  m_system = decoded ? SiteSystem::Create(decoded->definition) : nullptr;
  m_block = m_system ? block : QByteArray();
  return m_system ? BlockStatus::Accepted : BlockStatus::Refused;
}

ResultCode CoordinateTransformer::ConvertCoordinates(CoordinateKind from, const Coordinates& input, CoordinateKind to,
                                                     Coordinates& output) const {
  if (!m_system) return ResultCode::NoCoordinateSystem;
  const bool valid = IsGrid(from) ? IsSet(input.first) && IsSet(input.second) : IsPlace(input.first, input.second);
  if (!valid || !IsKnown(from) || !IsKnown(to)) return ResultCode::InvalidCoordinates;
  // The two grid kinds differ only in the meaning of the third value, so between them nothing is
  // computed. The kinds must have been checked before, or an unknown one would pass when given
  // twice.
  if (from == to || (IsGrid(from) && IsGrid(to))) return Deliver<Coordinates>(input, output);

  const auto local = ToLocal(*m_system, from, input);
  if (!local) return CodeOf(local.GetStatus());
  auto result = FromLocal(*m_system, *local, to);
  if (!result) return CodeOf(result.GetStatus());
  // Tests the computed values, and so has to come before the third one is replaced, possibly by an
  // unset one.
  if (!IsSet(result->first) || !IsSet(result->second) || !IsSet(result->third)) return ResultCode::CannotConvert;

  const bool passesThird = from == CoordinateKind::GridHorizontal || to == CoordinateKind::GridHorizontal;
  // From Wgs84 to GridHorizontal a third value of 120 comes back as 120, whatever height the datum
  // gives. As the output is written last, it may be the same object as the input.
  if (passesThird || !IsSet(input.third)) result->third = input.third;
  return Deliver(result, output);
}

ResultCode CoordinateTransformer::GetGridScaleFactor(double latitude, double longitude, double& factor) const {
  return GetCombinedScaleFactor(latitude, longitude, 0, factor);
}

ResultCode CoordinateTransformer::GetCombinedScaleFactor(double latitude, double longitude, double height,
                                                         double& factor) const {
  if (!m_system) return ResultCode::NoCoordinateSystem;
  if (!IsPlace(latitude, longitude) || !IsSet(height)) return ResultCode::InvalidCoordinates;
  auto scale = m_system->ScaleFactor(PositionAt(latitude, longitude, 0));
  // The higher the place, the smaller the factor: at 637 m over a radius of 6370 km it is divided
  // by 1.0001. Only the height's effect is added here, so height 0 leaves the grid scale factor.
  if (scale) *scale /= 1 + height / m_system->LocalEllipsoid().MeanRadius(latitude);
  return Deliver(scale, factor);
}

ResultCode CoordinateTransformer::GetRadiusOfCurvature(double latitude, double azimuth, double& radius) const {
  if (!m_system) return ResultCode::NoCoordinateSystem;
  // The longitude has no influence on the radii, and 0 merely satisfies the test.
  if (!IsPlace(latitude, 0)) return ResultCode::InvalidCoordinates;
  const geodesy::Ellipsoid& ellipsoid = m_system->LocalEllipsoid();
  if (std::isnan(azimuth)) return Deliver<double>(ellipsoid.MeanRadius(latitude), radius);
  // Euler's theorem: 1/R = cos²α/M + sin²α/N.
  const double cosine = std::cos(azimuth);
  const double sine = std::sin(azimuth);
  // North (azimuth 0) gives the meridian radius and east (π/2) the prime-vertical radius.
  return Deliver<double>(1 / (cosine * cosine / ellipsoid.MeridianRadius(latitude) +
                              sine * sine / ellipsoid.PrimeVerticalRadius(latitude)),
                         radius);
}

ResultCode CoordinateTransformer::GetConvergence(double latitude, double longitude, double& convergence) const {
  if (!m_system) return ResultCode::NoCoordinateSystem;
  if (!IsPlace(latitude, longitude)) return ResultCode::InvalidCoordinates;
  return Deliver(m_system->Convergence(PositionAt(latitude, longitude, 0)), convergence);
}

// Works on the straight line through space, so it needs the ellipsoid but no projection.
ResultCode CoordinateGeometry::ComputeInverse3D(const Coordinates& from, const Coordinates& to,
                                                Inverse3D& inverse) const {
  if (!System()) return ResultCode::NoCoordinateSystem;
  if (!IsPlace(from.first, from.second) || !IsPlace(to.first, to.second) || !IsSet(from.third) || !IsSet(to.third)) {
    return ResultCode::InvalidCoordinates;
  }
  const geodesy::Ellipsoid& ellipsoid = System()->LocalEllipsoid();
  const tGeodeticPosition start = PositionAt(from.first, from.second, from.third);
  const tGeodeticPosition end = PositionAt(to.first, to.second, to.third);
  const geodesy::Vector3 line =
      ellipsoid.ToCartesian(end.Place(), to.third) - ellipsoid.ToCartesian(start.Place(), from.third);

  std::tie(inverse.azimuth, inverse.zenith) = Sight(start, line);
  // Each end is sighted in its own horizon. The verticals differ, so the two zenith angles do not
  // add up to π: between distant points of equal height both exceed π/2.
  std::tie(inverse.backAzimuth, inverse.backZenith) = Sight(end, line * -1);
  inverse.slopeDistance = std::sqrt(line.Dot(line));
  return ResultCode::Ok;
}

// The geodesic is computed in degrees, on the ellipsoid's surface, and only the results are turned
// into radians and raised to the computation height.
ResultCode CoordinateGeometry::ComputeAzimuth(double fromLatitude, double fromLongitude, double toLatitude,
                                              double toLongitude, GeodesicLine& line) const {
  if (!System()) return ResultCode::NoCoordinateSystem;
  if (!IsPlace(fromLatitude, fromLongitude) || !IsPlace(toLatitude, toLongitude)) return ResultCode::InvalidCoordinates;
  const geodesy::Ellipsoid& ellipsoid = System()->LocalEllipsoid();
  const auto from = geodesy::DegreePosition::From({fromLatitude, fromLongitude});
  const auto to = geodesy::DegreePosition::From({toLatitude, toLongitude});
  const geodesy::Geodesic geodesic = geodesy::csibGeodesicInverse(ellipsoid, from, to);

  // One radius serves for the whole line, taken at the mean latitude and in the direction of
  // departure.
  const double radius =
      geodesy::csibGetRadiiOfCurvature(ellipsoid, (from.latitude + to.latitude) / 2, geodesic.azimuthDegrees).inAzimuth;
  const double height = IsSet(m_computationHeight) ? m_computationHeight : 0;
  // With radius 6370 km, 10 000 m on the ellipsoid become 10 001 m at a height of 637 m.
  line = {CounterClockwise(geodesic.azimuthDegrees), CounterClockwise(geodesic.backAzimuthDegrees),
          geodesic.distance * (1 + height / radius)};
  return ResultCode::Ok;
}

}  // namespace components
