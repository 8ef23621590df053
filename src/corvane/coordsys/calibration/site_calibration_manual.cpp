// Adjustments entered by hand or fixed on one point, and the measures of a solution's quality.

#include <cmath>

#include "corvane/coordsys/calibration/site_calibration.h"

namespace corvane {
namespace {

using components::CoordinateKind;

/// WGS 1984's semi-major axis and first eccentricity squared, for the prime-vertical radius at the base point.
constexpr double kBaseSemiMajorAxis = 6378137.0;
constexpr double kBaseEccentricitySquared = 0.006694380004260835;

double PrimeVerticalRadius(double latitude) {
  const double sine = std::sin(latitude);
  return kBaseSemiMajorAxis / std::sqrt(1 - kBaseEccentricitySquared * sine * sine);
}

struct Squares {
  double sum = 0;
  int count = 0;

  [[nodiscard]] double Rms() const { return count == 0 ? kUnset : std::sqrt(sum / count); }
};

/// Over the pairs that have the residual, used or not.
Squares SumOfSquares(const std::vector<CCalibrationPoint>& pairs, double CCalibrationPoint::*residual,
                     bool (CCalibrationPoint::*has)() const) {
  Squares squares;
  for (const auto& pair : pairs) {
    if (!(pair.*has)()) continue;
    squares.sum += pair.*residual * (pair.*residual);
    ++squares.count;
  }
  return squares;
}

}  // namespace

void CHvnLocalizer::SetHorizontalAdjustment(double originNorth, double originEast, double translationNorth,
                                            double translationEast, double scale, double rotation, bool raw) {
  // A rebuild that fails keeps its error, and the adjustment applied below rebuilds again and keeps its own.
  (void)PrepareWithoutAdjustments();
  const geodesy::GridPoint shift = raw ? geodesy::GridPoint{} : RawShift();
  m_horizontal = {.originNorth = originNorth + shift.northing,
                  .originEast = originEast + shift.easting,
                  .translationNorth = translationNorth,
                  .translationEast = translationEast,
                  .rotation = rotation,
                  .scale = scale};
  // The adjustment is its values, which the caller sets on the job's record and checks there; a rebuild that fails
  // keeps its error here and leaves no transformer for the next conversion.
  (void)ApplyHorizontal();
}

void CHvnLocalizer::SetVerticalAdjustment(double originNorth, double originEast, double constant, double slopeNorth,
                                          double slopeEast, bool raw) {
  const geodesy::GridPoint shift = raw ? geodesy::GridPoint{} : RawShift();
  m_vertical = {.originNorth = originNorth + shift.northing,
                .originEast = originEast + shift.easting,
                .slopeNorth = slopeNorth,
                .slopeEast = slopeEast,
                .constant = constant};
  // The adjustment is its values, which the caller sets on the job's record and checks there; a rebuild that fails
  // keeps its error here and leaves no transformer for the next conversion.
  (void)ApplyAdjustments();
}

bool CHvnLocalizer::GetBasePoint(double& latitude, double& longitude, double& height, double& north,
                                 double& east) const {
  if (!m_record.HasRecord()) return false;
  const auto zone = m_record.GetZoneParameters(GridFileCheck::Off);
  if (!zone || !IsSet(zone->latitude) || !IsSet(zone->longitude)) return false;
  latitude = zone->latitude;
  longitude = zone->longitude;
  north = zone->falseNorthing;
  east = zone->falseEasting;
  // The height at which the zone's scale and the elevation factor cancel.
  const double radius = PrimeVerticalRadius(zone->latitude);
  const double scale = IsSet(zone->scaleFactor) ? zone->scaleFactor : 1.0;
  height = radius * scale - radius;
  return true;
}

bool CHvnLocalizer::SetHorizontalFromBasePoint(double north, double east, double scale, double rotation) {
  // A rebuild that fails keeps its error, and the adjustment applied below rebuilds again and keeps its own.
  (void)PrepareWithoutAdjustments();
  double latitude = 0, longitude = 0, height = 0, baseNorth = 0, baseEast = 0;
  if (!GetBasePoint(latitude, longitude, height, baseNorth, baseEast)) {
    return Fail(ProjectionErrorKind::ZoneNotRead, ResultCode::Fail);
  }
  m_horizontal = {.originNorth = baseNorth,
                  .originEast = baseEast,
                  .translationNorth = north - baseNorth,
                  .translationEast = east - baseEast,
                  .rotation = rotation,
                  .scale = scale};
  // The adjustment is its values, which the caller sets on the job's record and checks there; a rebuild that fails
  // keeps its error here and leaves no transformer for the next conversion.
  (void)ApplyHorizontal();
  return true;
}

bool CHvnLocalizer::SetHorizontalFromPoint(double north, double east, double latitude, double longitude, double scale,
                                           double rotation, double& baseNorth, double& baseEast) {
  // A rebuild that fails leaves nothing to project with, and the projection below fails with its error.
  (void)PrepareWithoutAdjustments();
  const auto projected = Project(latitude, longitude, 0, CoordinateKind::Grid);
  if (!projected) return false;
  double baseLatitude = 0, baseLongitude = 0, baseHeight = 0, falseNorth = 0, falseEast = 0;
  if (!GetBasePoint(baseLatitude, baseLongitude, baseHeight, falseNorth, falseEast)) {
    return Fail(ProjectionErrorKind::ZoneNotRead, ResultCode::Fail);
  }
  const double c = scale * std::cos(rotation);
  const double s = scale * std::sin(rotation);
  const double n0 = projected->first - falseNorth;
  const double e0 = projected->second - falseEast;
  // So that, without a ground setup, the given point maps exactly onto north, east.
  m_horizontal = {.originNorth = falseNorth,
                  .originEast = falseEast,
                  .translationNorth = north - falseNorth + s * e0 - c * n0,
                  .translationEast = east - falseEast - c * e0 - s * n0,
                  .rotation = rotation,
                  .scale = scale};
  // A rebuild that fails leaves no transformer, whose conversion below reports it.
  (void)ApplyHorizontal();
  const auto base = Project(baseLatitude, baseLongitude, baseHeight, CoordinateKind::GridHorizontal);
  if (!base) {
    ClearHorizontal();
    return false;
  }
  baseNorth = base->first;
  baseEast = base->second;
  return true;
}

bool CHvnLocalizer::SetVerticalFromPoint(double elevation, double latitude, double longitude, double height) {
  const auto horizontal = Project(latitude, longitude, 0, CoordinateKind::GridHorizontal);
  const auto grid = horizontal ? Project(latitude, longitude, height, CoordinateKind::Grid) : std::nullopt;
  if (!grid) {
    ClearVertical();
    return false;
  }
  const geodesy::GridPoint origin = geodesy::GridPoint{horizontal->first, horizontal->second} + RawShift();
  m_vertical = {.originNorth = origin.northing,
                .originEast = origin.easting,
                .slopeNorth = 0,
                .slopeEast = 0,
                .constant = elevation - grid->third};
  // The adjustment is its values, which the caller sets on the job's record and checks there; a rebuild that fails
  // keeps its error here and leaves no transformer for the next conversion.
  (void)ApplyAdjustments();
  return true;
}

bool CHvnLocalizer::SetVerticalFromBasePoint(double elevation) {
  double latitude = 0, longitude = 0, height = 0, north = 0, east = 0;
  if (!GetBasePoint(latitude, longitude, height, north, east)) {
    return Fail(ProjectionErrorKind::ZoneNotRead, ResultCode::Fail);
  }
  const auto grid = Project(latitude, longitude, height, CoordinateKind::Grid);
  if (!grid) return false;
  m_vertical.constant = IsSet(elevation) ? elevation - grid->third : 0.0;
  m_vertical.slopeNorth = m_vertical.slopeEast = 0;
  // The adjustment is its values, which the caller sets on the job's record and checks there; a rebuild that fails
  // keeps its error here and leaves no transformer for the next conversion.
  (void)ApplyAdjustments();
  return true;
}

bool CHvnLocalizer::SetOnePointAdjustment(double north, double east, double elevation, double latitude,
                                          double longitude, double height, bool horizontal, bool vertical) {
  m_bHorizontalEnabled = horizontal;
  m_bVerticalEnabled = vertical;
  // The point is projected without the adjustments that it is to replace; a rebuild that fails leaves nothing to
  // project with, and the projection below fails with its error.
  (void)PrepareWithoutAdjustments();
  const auto projected = Project(latitude, longitude, height, CoordinateKind::Grid);
  if (!projected) {
    if (vertical) ClearVertical();
    return false;
  }
  const geodesy::GridPoint origin = geodesy::GridPoint{projected->first, projected->second} + RawShift();
  if (horizontal) {
    // Against the projected position and not the raw origin, so that with a ground setup the point lands on its
    // given coordinates.
    m_horizontal = {.originNorth = origin.northing,
                    .originEast = origin.easting,
                    .translationNorth = north - projected->first,
                    .translationEast = east - projected->second,
                    .rotation = 0,
                    .scale = 1};
  }
  if (vertical) {
    m_vertical = {.originNorth = origin.northing,
                  .originEast = origin.easting,
                  .slopeNorth = 0,
                  .slopeEast = 0,
                  .constant = IsSet(elevation) ? elevation - projected->third : 0.0};
  }
  return true;
}

// Quality.

double CHvnLocalizer::GetHorizontalRms() const {
  const auto north =
      SumOfSquares(m_pairs, &CCalibrationPoint::residualNorth, &CCalibrationPoint::HasHorizontalResidual);
  const auto east = SumOfSquares(m_pairs, &CCalibrationPoint::residualEast, &CCalibrationPoint::HasHorizontalResidual);
  return north.count == 0 ? kUnset : std::sqrt(north.sum / north.count + east.sum / east.count);
}

double CHvnLocalizer::GetNorthRms() const {
  return SumOfSquares(m_pairs, &CCalibrationPoint::residualNorth, &CCalibrationPoint::HasHorizontalResidual).Rms();
}

double CHvnLocalizer::GetEastRms() const {
  return SumOfSquares(m_pairs, &CCalibrationPoint::residualEast, &CCalibrationPoint::HasHorizontalResidual).Rms();
}

double CHvnLocalizer::GetVerticalRms() const {
  return SumOfSquares(m_pairs, &CCalibrationPoint::residualVertical, &CCalibrationPoint::HasVerticalResidual).Rms();
}

const CCalibrationPoint* CHvnLocalizer::FindLargestHorizontalResidual() const {
  if (!IsHorizontalComplete()) return nullptr;
  const CCalibrationPoint* largest = nullptr;
  double largestResidual = 0;
  for (const auto& pair : m_pairs) {
    const double residual = pair.GetHorizontalResidual();
    if (IsSet(residual) && residual > largestResidual) {
      largest = &pair;
      largestResidual = residual;
    }
  }
  return largest;
}

const CCalibrationPoint* CHvnLocalizer::FindLargestVerticalResidual() const {
  if (!IsVerticalComplete()) return nullptr;
  const CCalibrationPoint* largest = nullptr;
  double largestResidual = 0;
  for (const auto& pair : m_pairs) {
    if (!pair.HasVerticalResidual()) continue;
    const double residual = std::abs(pair.residualVertical);
    if (residual > largestResidual) {
      largest = &pair;
      largestResidual = residual;
    }
  }
  return largest;
}

std::optional<double> CHvnLocalizer::GetHorizontalResidualRatio(const CCalibrationPoint& pair) const {
  if (!IsHorizontalComplete() || IsHorizontalMinimal() || !pair.HasHorizontalResidual()) return std::nullopt;
  double sum = 0;
  int count = 0;
  for (const auto& other : m_pairs) {
    if (&other == &pair || !other.useHorizontal || !other.HasHorizontalResidual()) continue;
    sum += other.GetHorizontalResidual();
    ++count;
  }
  if (count == 0 || sum <= 0) return std::nullopt;
  return pair.GetHorizontalResidual() / (sum / count);
}

std::optional<double> CHvnLocalizer::GetVerticalResidualRatio(const CCalibrationPoint& pair) const {
  if (!IsVerticalComplete() || IsVerticalMinimal() || !pair.HasVerticalResidual()) return std::nullopt;
  double sum = 0;
  int count = 0;
  for (const auto& other : m_pairs) {
    if (&other == &pair || !other.useVertical || !other.HasVerticalResidual()) continue;
    sum += std::abs(other.residualVertical);
    ++count;
  }
  if (count == 0 || sum <= 0) return std::nullopt;
  return std::abs(pair.residualVertical) / (sum / count);
}

}  // namespace corvane
