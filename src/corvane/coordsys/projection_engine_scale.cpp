#include <cmath>

#include "corvane/coordsys/projection_engine.h"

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

std::optional<double> CProjectionEngine::GetGridScaleFactor(const std::optional<CLocation>& location) {
  geodesy::LatLon place{m_origin.first, m_origin.second};
  if (location && location->HasPosition()) {
    const auto local = Convert(CoordinateKind::Grid, ToGridTriple(*location), CoordinateKind::LocalGeodetic);
    if (!local) return std::nullopt;
    place = {local->first, local->second};
  }
  const auto atPlace = GetGridScaleFactorAt(place.latitude, place.longitude);
  if (!atPlace) return std::nullopt;
  if (!UsesGroundCoordinates()) return atPlace->scale;

  const auto reference = GetGroundReferencePlace();
  if (!reference) {
    Fail();
    return std::nullopt;
  }
  const auto atReference = GetGridScaleFactorAt(reference->latitude, reference->longitude);
  if (!atReference) return std::nullopt;
  // Only the change of grid scale from the project point, where the ground scale makes the factor 1.
  return 1 - (atReference->scale - atPlace->scale);
}

std::optional<double> CProjectionEngine::GetGroundHeightOffset() {
  const auto reference = GetGroundReferencePlace();
  if (!reference) {
    Fail();
    return std::nullopt;
  }
  const auto atReference = GetGridScaleFactorAt(reference->latitude, reference->longitude);
  if (!atReference) return std::nullopt;
  const double radius = PrimeVerticalRadius(reference->latitude);
  return radius * atReference->scale - radius;
}

std::optional<double> CProjectionEngine::GetElevationFactorHeight(const std::optional<CLocation>& location,
                                                                  double heightDifference) {
  std::optional<Coordinates> wgs84;
  if (location && location->HasPosition3D()) {
    wgs84 = Convert(CoordinateKind::Grid, ToGridTriple(*location), CoordinateKind::Wgs84);
  } else {
    wgs84 = Convert(CoordinateKind::LocalGeodetic, m_origin, CoordinateKind::Wgs84);
  }
  if (!wgs84) return std::nullopt;
  double height = wgs84->third;
  if (UsesGroundCoordinates()) {
    const auto offset = GetGroundHeightOffset();
    if (!offset) return std::nullopt;
    height -= *offset;
  }
  if (IsSet(heightDifference)) height += heightDifference / 2;
  return height;
}

std::optional<double> CProjectionEngine::GetCombinedScaleFactor(const std::optional<CLocation>& location,
                                                                double heightDifference) {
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
      const auto height = GetElevationFactorHeight(location, heightDifference);
      if (!height) return std::nullopt;
      const auto scale = GetGridScaleFactor(location);
      if (!scale) return std::nullopt;
      return *scale * ElevationFactor(*height);
    }
    default:
      return 1.0;
  }
}

bool CProjectionEngine::GroundToGridDistance(double& distance, const std::optional<CLocation>& location,
                                             double heightDifference) {
  const auto factor = GetCombinedScaleFactor(location, heightDifference);
  if (!factor) return false;
  distance *= *factor;
  return true;
}

bool CProjectionEngine::GridToGroundDistance(double& distance, const std::optional<CLocation>& location,
                                             double heightDifference) {
  const auto factor = GetCombinedScaleFactor(location, heightDifference);
  if (!factor || *factor == 0) return false;
  distance /= *factor;
  return true;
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
  // Bowring's single step.
  const double p = std::hypot(point.x, point.y);
  const double theta = std::atan(point.z * kEarthCentredSemiMajorAxis / (p * kEarthCentredSemiMinorAxis));
  const double sinTheta = std::sin(theta);
  const double cosTheta = std::cos(theta);
  const double latitude =
      std::atan((point.z + kSecondEccentricitySquared * kEarthCentredSemiMinorAxis * sinTheta * sinTheta * sinTheta) /
                (p - kEccentricitySquaredTimesAxis * cosTheta * cosTheta * cosTheta));
  const double longitude = 2 * std::atan(point.y / (point.x + p));
  return {latitude, longitude, p / std::cos(latitude) - PrimeVerticalRadius(latitude)};
}

}  // namespace corvane
