#include <cmath>
#include <numbers>

#include "corvane/coordsys/projection_engine.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"

namespace corvane {

using components::CoordinateKind;

namespace {

/// The radius of the elevation factor, the same on every datum.
constexpr double kElevationFactorRadius = 6372000.0;
constexpr double kEarthCentredSemiMajorAxis = 6378137.0;
constexpr double kEarthCentredSemiMinorAxis = 6356752.314140356;
/// Of the earth-centred conversions; the prime-vertical radius uses its own, which differs by some 2e-11.
constexpr double kEarthCentredEccentricitySquared = 0.006694380022900787;
constexpr double kSecondEccentricitySquared = 0.006739496775478957;
constexpr double kEccentricitySquaredTimesAxis = 42697.67291612436;
constexpr int kEarthCentredRounds = 8;
constexpr double kEarthCentredLatitudeTolerance = 1e-15;

constexpr int kMeasuredLineRounds = 8;
/// The far end is settled when a round moves it by less than this.
constexpr double kMeasuredLineEndTolerance = 1e-5;
constexpr double kSimpsonWeights = 6;
/// Below this a line's factor by Simpson's rule is exact to parts in 10^12 on every projection.
constexpr double kShortestGeodesicLine = 1.0;

constexpr TextId kGroundDefinitionUnreadable{5057};
constexpr TextId kGroundCoordinatesInUse{1946};
constexpr TextId kGridCoordinatesInUse{2523};
constexpr TextId kZoneWithDatumChosen{3356};
constexpr TextId kZoneWithNetworkDatumChosen{7299};
constexpr TextId kSiteChosen{3143};

double PrimeVerticalRadius(double latitude) {
  return PrimeVerticalRadiusWgs84(std::sin(latitude));
}

double ElevationFactor(double height) {
  return kElevationFactorRadius / (height + kElevationFactorRadius);
}

Coordinates ToGridTriple(const CLocation& location) {
  return {location.y, location.x, location.z};
}

}  // namespace

bool CProjectionEngine::UsesProjection() const {
  return m_scaleMode >= static_cast<int>(ScaleMode::Fixed) && m_scaleMode <= static_cast<int>(ScaleMode::Projection);
}

bool CProjectionEngine::AppliesElevationFactor() const {
  return m_scaleMode == static_cast<int>(ScaleMode::FixedWithElevation) ||
         m_scaleMode == static_cast<int>(ScaleMode::Projection);
}

std::optional<double> CProjectionEngine::GetScaleFactor(const std::optional<CLocation>& location) {
  if (m_scaleMode < 0 || m_scaleMode > static_cast<int>(ScaleMode::Projection)) return std::nullopt;
  if (m_scaleMode != static_cast<int>(ScaleMode::Projection)) return m_scaleFactor;
  const bool locationGiven = location && (IsSet(location->x) || IsSet(location->y) || IsSet(location->z));
  if (IsSet(m_scaleFactor) && !locationGiven) return m_scaleFactor;
  const auto factor = GetGridScaleFactor(location);
  if (factor) m_scaleFactor = *factor;
  return factor;
}

std::optional<double> CProjectionEngine::GetFixedScaleFactor() const {
  if (m_scaleMode == static_cast<int>(ScaleMode::Projection)) return std::nullopt;
  return m_scaleFactor;
}

std::optional<geodesy::LatLon> CProjectionEngine::GetGroundReferencePlace() const {
  if (const auto ground = m_primary.GetGroundSetup();
      ground.projectPoint && IsSet(ground.projectPoint->latitude) && IsSet(ground.projectPoint->longitude)) {
    return ground.projectPoint;
  }
  const auto origin = m_primary.GetZoneOrigin();
  if (!origin) return std::nullopt;
  return origin->place;
}

std::optional<double> CProjectionEngine::GetGridScaleFactor(const std::optional<CLocation>& location,
                                                            FailureNotice notice) {
  geodesy::LatLon place{m_origin.first, m_origin.second};
  if (location && location->HasPosition()) {
    const auto local = Convert(CoordinateKind::Grid, ToGridTriple(*location), CoordinateKind::LocalGeodetic);
    if (!local) return Told(notice);
    place = {local->first, local->second};
  }
  const auto atPlace = GetGridScaleFactorAt(place.latitude, place.longitude);
  if (!atPlace) return Told(notice);
  if (!UsesGroundCoordinates()) return atPlace->scale;

  const auto reference = GetGroundReferencePlace();
  if (!reference) {
    Fail();
    return Told(notice, true);
  }
  const auto atReference = GetGridScaleFactorAt(reference->latitude, reference->longitude);
  if (!atReference) return Told(notice, true);
  // Only the change of grid scale from the project point, where the ground scale makes the factor 1.
  return 1 - (atReference->scale - atPlace->scale);
}

std::optional<double> CProjectionEngine::GetGroundHeightOffset(FailureNotice notice) {
  const auto reference = GetGroundReferencePlace();
  if (!reference) {
    Fail();
    return Told(notice, true);
  }
  const auto atReference = GetGridScaleFactorAt(reference->latitude, reference->longitude);
  if (!atReference) return Told(notice, true);
  const double radius = PrimeVerticalRadius(reference->latitude);
  return radius * atReference->scale - radius;
}

std::optional<Coordinates> CProjectionEngine::GetElevationFactorPlace(const std::optional<CLocation>& location,
                                                                      double heightDifference, FailureNotice notice) {
  // The height above the ellipsoid that the projection maps, which is the local one.
  std::optional<Coordinates> place = m_origin;
  if (location && location->HasPosition3D()) {
    place = Convert(CoordinateKind::Grid, ToGridTriple(*location), CoordinateKind::LocalGeodetic);
    if (!place || !IsSet(place->third)) return Told(notice);
  }
  if (UsesGroundCoordinates()) {
    const auto offset = GetGroundHeightOffset(notice);
    if (!offset) return std::nullopt;
    place->third -= *offset;
  }
  if (IsSet(heightDifference)) place->third += heightDifference / 2;
  return place;
}

std::optional<double> CProjectionEngine::GetElevationFactor(const Coordinates& place, std::optional<double> azimuth,
                                                            FailureNotice notice) {
  if (!m_primaryTransformer.HasTransformer()) {
    Fail(ProjectionErrorKind::TransformerNotSetUp);
    return Told(notice);
  }
  const auto radius = m_primaryTransformer.GetRadiusOfCurvature(place.first, azimuth);
  if (!radius) {
    FailFrom(m_primaryTransformer);
    return Told(notice);
  }
  // A height at or below the centre of the earth gives no factor that a distance can be divided by.
  if (*radius + place.third <= 0) {
    Fail();
    return Told(notice);
  }
  return *radius / (*radius + place.third);
}

std::optional<double> CProjectionEngine::GetCombinedScaleFactor(const std::optional<CLocation>& location,
                                                                double heightDifference, FailureNotice notice) {
  switch (static_cast<ScaleMode>(m_scaleMode)) {
    case ScaleMode::Fixed:
      return GetScaleFactor(location);
    case ScaleMode::FixedWithElevation: {
      double height = location && location->HasPosition3D() ? location->z : m_origin.third;
      if (IsSet(heightDifference)) height += heightDifference / 2;
      const auto scale = GetScaleFactor(location);
      if (!scale) return std::nullopt;
      return *scale * ElevationFactor(height);
    }
    case ScaleMode::Projection: {
      if (!HasProjection()) return std::nullopt;
      const auto place = GetElevationFactorPlace(location, heightDifference, notice);
      if (!place) return std::nullopt;
      const auto scale = GetGridScaleFactor(location, notice);
      if (!scale) return std::nullopt;
      const auto elevation = GetElevationFactor(*place, std::nullopt, notice);
      if (!elevation) return std::nullopt;
      return *scale * *elevation;
    }
    default:
      return 1.0;
  }
}

std::optional<double> CProjectionEngine::GetLineAzimuth(const CLocation& start, const CLocation& end,
                                                        FailureNotice notice) {
  const auto from = Convert(CoordinateKind::Grid, ToGridTriple(start), CoordinateKind::LocalGeodetic);
  const auto to = from ? Convert(CoordinateKind::Grid, ToGridTriple(end), CoordinateKind::LocalGeodetic) : std::nullopt;
  if (!to) return Told(notice);
  const double latitudeChange = to->first - from->first;
  const double longitudeChange = geodesy::FoldLongitude(to->second - from->second);
  if (latitudeChange == 0 && longitudeChange == 0) return kNoAzimuth;
  const double middle = (from->first + to->first) / 2;
  const auto meridian = m_primaryTransformer.GetRadiusOfCurvature(middle, 0.0);
  const auto primeVertical =
      meridian ? m_primaryTransformer.GetRadiusOfCurvature(middle, std::numbers::pi / 2) : std::nullopt;
  if (!primeVertical) {
    FailFrom(m_primaryTransformer);
    return Told(notice);
  }
  // The mid-latitude azimuth, within some seconds of the geodesic's over 20 km, which moves the radius by less than
  // a part in ten million.
  return std::atan2(longitudeChange * std::cos(middle) * *primeVertical, latitudeChange * *meridian);
}

std::optional<double> CProjectionEngine::GetLineCombinedScaleFactor(const CLocation& start, const CLocation& end,
                                                                    double heightDifference, FailureNotice notice) {
  if (m_scaleMode != static_cast<int>(ScaleMode::Projection) || !start.HasPosition() || !end.HasPosition()) {
    return GetCombinedScaleFactor(start, heightDifference, notice);
  }
  if (!HasProjection()) return std::nullopt;
  const bool bothHeights = start.HasElevation() && end.HasElevation();
  const CLocation middle((start.x + end.x) / 2, (start.y + end.y) / 2, bothHeights ? (start.z + end.z) / 2 : start.z);
  const auto place = bothHeights ? GetElevationFactorPlace(middle, kUnset, notice)
                                 : GetElevationFactorPlace(start, heightDifference, notice);
  if (!place) return std::nullopt;

  const auto scale = GetLineGridScaleFactor(start, middle, end, notice);
  if (!scale) return std::nullopt;
  const auto azimuth = GetLineAzimuth(start, end, notice);
  if (!azimuth) return std::nullopt;
  const auto elevation =
      GetElevationFactor(*place, *azimuth == kNoAzimuth ? std::nullopt : std::optional(*azimuth), notice);
  if (!elevation) return std::nullopt;
  return *scale * *elevation;
}

std::optional<double> CProjectionEngine::GetLineGridScaleFactor(const CLocation& start, const CLocation& middle,
                                                                const CLocation& end, FailureNotice notice) {
  // A grid line is its grid length over the geodesic between its ends, exact on every projection and length. Simpson's
  // rule of the point factor along the chord holds only where the factor changes slowly along the line: on 30 km of
  // Mercator at 60° it is 11 ppm out, as the factor changes by 1 % and the geodesic bows away from the chord. Ground
  // coordinates keep their own factor, which counts from the project point's; a short line needs no more than Simpson.
  if (!UsesGroundCoordinates() && start.HorizontalDistanceTo(end) >= kShortestGeodesicLine) {
    const auto from = Convert(CoordinateKind::Grid, ToGridTriple(start), CoordinateKind::LocalGeodetic);
    const auto to =
        from ? Convert(CoordinateKind::Grid, ToGridTriple(end), CoordinateKind::LocalGeodetic) : std::nullopt;
    if (!to) return Told(notice);
    const auto geodesic =
        m_primaryTransformer.ComputeGeodesicAzimuth({from->first, from->second}, {to->first, to->second}, 0);
    if (!geodesic) {
      FailFrom(m_primaryTransformer);
      return Told(notice);
    }
    if (geodesic->distance > 0) return start.HorizontalDistanceTo(end) / geodesic->distance;
  }
  double weightedScale = 0;
  for (const auto& [at, weight] : {std::pair{start, 1.0}, std::pair{middle, 4.0}, std::pair{end, 1.0}}) {
    const auto scale = GetGridScaleFactor(at, notice);
    if (!scale) return std::nullopt;
    weightedScale += weight * *scale;
  }
  return weightedScale / kSimpsonWeights;
}

std::optional<double> CProjectionEngine::GetMeasuredLineScaleFactor(const CLocation& start, double direction,
                                                                    double groundDistance, double heightDifference,
                                                                    FailureNotice notice) {
  auto factor = GetCombinedScaleFactor(start, heightDifference, notice);
  if (!factor || !IsSet(direction) || !IsSet(groundDistance) || !start.HasPosition()) return factor;
  // The far end found with the factor at the station is some decimetres out on 10 km of transverse Mercator, and
  // hundreds of metres on 30 km of Mercator at 60°; each round takes the line's change of factor along that error.
  for (int round = 0; round < kMeasuredLineRounds && factor; ++round) {
    CLocation end = start.PointAtDirectionDistance(direction, groundDistance * *factor, false);
    end.z = start.HasElevation() && IsSet(heightDifference) ? start.z + heightDifference : kUnset;
    const double previous = *factor;
    factor = GetLineCombinedScaleFactor(start, end, heightDifference, notice);
    if (factor && std::abs(*factor - previous) * groundDistance < kMeasuredLineEndTolerance) break;
  }
  return factor;
}

bool CProjectionEngine::GroundToGridDistance(double& distance, const std::optional<CLocation>& location,
                                             double heightDifference, FailureNotice notice) {
  const auto factor = GetCombinedScaleFactor(location, heightDifference, notice);
  if (!factor) return false;
  distance *= *factor;
  return true;
}

bool CProjectionEngine::GridToGroundDistance(double& distance, const std::optional<CLocation>& location,
                                             double heightDifference, FailureNotice notice) {
  const auto factor = GetCombinedScaleFactor(location, heightDifference, notice);
  if (!factor || *factor == 0) return false;
  distance /= *factor;
  return true;
}

std::nullopt_t CProjectionEngine::Told(FailureNotice notice, bool groundFailed) const {
  if (notice == FailureNotice::Quiet) return std::nullopt;
  const QString text = GetErrorText();
  MessageBoxTextType(groundFailed ? LoadResourceString(kGroundDefinitionUnreadable) + "\n" + text : text,
                     MessageStyle::Error);
  return std::nullopt;
}

QString CProjectionEngine::GetVerticalModeText(int mode) {
  switch (mode) {
    case 0:
      return LoadResourceString(kZoneWithDatumChosen);
    case 1:
      return LoadResourceString(kZoneWithNetworkDatumChosen);
    case 2:
      return LoadResourceString(kSiteChosen);
    default:
      return {};
  }
}

QString CProjectionEngine::GetGroundGridText(bool ground) {
  return LoadResourceString(ground ? kGroundCoordinatesInUse : kGridCoordinatesInUse);
}

std::optional<double> CProjectionEngine::GetReductionHeight(const CLocation& grid) {
  switch (static_cast<ScaleMode>(m_scaleMode)) {
    case ScaleMode::FixedWithElevation:
      return grid.HasElevation() ? grid.z : m_origin.third;
    case ScaleMode::Projection: {
      if (m_horizontalMode != static_cast<int>(HorizontalProjectionMode::MapProjection) || !HasMapProjection()) {
        return std::nullopt;
      }
      double height = m_origin.third;
      if (grid.HasElevation()) {
        const auto wgs84 = Convert(CoordinateKind::Grid, ToGridTriple(grid), CoordinateKind::Wgs84);
        height = wgs84 ? wgs84->third : grid.z;
      }
      if (UsesGroundCoordinates()) {
        const auto offset = GetGroundHeightOffset();
        if (!offset) return std::nullopt;
        height -= *offset;
      }
      return height;
    }
    default:
      return std::nullopt;
  }
}

CLocation CProjectionEngine::GroundToGrid(const CLocation& ground) const {
  const auto parameters = GetGroundParameters();
  if (!parameters || !m_primary.HasGroundSetup()) return ground;
  const double scale = parameters->setup.scale;
  const auto& offset = parameters->setup.offset;
  const auto& point = parameters->groundPoint;
  // The ground is the grid scaled by s about the project point, then moved by the offsets.
  return {point.easting + (ground.x + offset.easting - point.easting) / scale,
          point.northing + (ground.y + offset.northing - point.northing) / scale, ground.z};
}

CLocation CProjectionEngine::GridToGround(const CLocation& grid) const {
  const auto parameters = GetGroundParameters();
  if (!parameters || !m_primary.HasGroundSetup()) return grid;
  const double scale = parameters->setup.scale;
  const auto& offset = parameters->setup.offset;
  const auto& point = parameters->groundPoint;
  return {point.easting + scale * (grid.x - point.easting) - offset.easting,
          point.northing + scale * (grid.y - point.northing) - offset.northing, grid.z};
}

bool CProjectionEngine::CanConvertGridToLocal(const CLocation& grid) {
  if (!m_primaryTransformer.HasTransformer()) return true;
  // The transformer's reason is kept for the message that refuses the position.
  return m_primaryTransformer.Convert(CoordinateKind::Grid, ToGridTriple(grid), CoordinateKind::LocalGeodetic) ||
         FailFrom(m_primaryTransformer);
}

geodesy::Vector3 CProjectionEngine::GeodeticToEarthCentred(double latitude, double longitude, double height) {
  const double radius = PrimeVerticalRadius(latitude);
  const double horizontal = (radius + height) * std::cos(latitude);
  return {horizontal * std::cos(longitude), horizontal * std::sin(longitude),
          ((1 - kEarthCentredEccentricitySquared) * radius + height) * std::sin(latitude)};
}

Coordinates CProjectionEngine::EarthCentredToGeodetic(const geodesy::Vector3& point) {
  const double p = std::hypot(point.x, point.y);
  // Bowring's step, in atan2 so that it holds on the axis, starts within 1e-9 rad of the latitude for heights up to
  // some hundred kilometres; the fixed point of tan φ = (Z + e²·N·sin φ) / p, which the conversion the other way
  // satisfies exactly, then takes it to the last bit at a rate of e² a round.
  const double theta = std::atan2(point.z * kEarthCentredSemiMajorAxis, p * kEarthCentredSemiMinorAxis);
  const double sinTheta = std::sin(theta);
  const double cosTheta = std::cos(theta);
  double latitude =
      std::atan2(point.z + kSecondEccentricitySquared * kEarthCentredSemiMinorAxis * sinTheta * sinTheta * sinTheta,
                 p - kEccentricitySquaredTimesAxis * cosTheta * cosTheta * cosTheta);
  for (int round = 0; round < kEarthCentredRounds; ++round) {
    const double next =
        std::atan2(point.z + kEarthCentredEccentricitySquared * PrimeVerticalRadius(latitude) * std::sin(latitude), p);
    const bool settled = std::abs(next - latitude) < kEarthCentredLatitudeTolerance;
    latitude = next;
    if (settled) break;
  }
  // Along the normal, which is as well conditioned at the poles as at the equator, where p / cos φ is not.
  const double sine = std::sin(latitude);
  const double height = p * std::cos(latitude) + point.z * sine -
                        PrimeVerticalRadius(latitude) * (1 - kEarthCentredEccentricitySquared * sine * sine);
  // On the axis every longitude is the same place; 0 is the one that is given.
  const double longitude = p == 0 ? 0 : std::atan2(point.y, point.x);
  return {latitude, longitude, height};
}

}  // namespace corvane
