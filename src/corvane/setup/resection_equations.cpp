/*
 * Turns reduced shots into weighted linear equations and solves them for the station shift and the
 * face orientations. Linearise walks the counting sets of each observation and collects distance,
 * direction and height rows from both faces, leaving out those whose values are unset.
 * AdjustResection sums the rows into normal equations and solves them, holding unknowns at zero if
 * the full system is singular.
 */
#include "corvane/setup/resection_equations.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "corvane/setup/grid_scaling.h"
#include "framework/angles.h"
#include "geometry/matrix.h"

namespace corvane {
namespace {

constexpr double kPerMillion = 1e-6;
/// The uncertainty of refraction in a height difference, per metre of sight.
constexpr double kRefractionError = 5e-5;
/// Nearer points give no better heights, since the taped heights of instrument and target prevail.
constexpr double kShortestWeightedSight = 30.0;
constexpr double kSingularDeterminant = 0.001;

double Squared(double value) {
  return value * value;
}

/// A precision of zero would give an infinite weight.
ObservationPrecisions WithoutZeros(ObservationPrecisions precisions) {
  // Centering and vertical angle may stay at zero, as they only add to other terms of a variance.
  const ObservationPrecisions defaults;
  if (precisions.horizontalAngle <= 0) precisions.horizontalAngle = defaults.horizontalAngle;
  if (precisions.distance <= 0) precisions.distance = defaults.distance;
  return precisions;
}

// Sums each row's weighted products into a symmetric matrix and a right side, so the rows
// themselves are not needed for solving.
struct NormalEquations {
  explicit NormalEquations(std::span<const ResectionRow> rows) {
    for (const ResectionRow& row : rows) {
      for (unsigned i = 0; i < kResectionUnknowns; ++i) {
        const double weighted = row.weight * row.coefficients[i];
        rightSide[i] += weighted * row.misclosure;
        for (unsigned j = 0; j < kResectionUnknowns; ++j)
          matrix.SetAt(j, i, matrix.GetAt(j, i) + weighted * row.coefficients[j]);
      }
    }
  }

  // Replaces the unknown's equation by 1 * x = 0 and removes it from the others, which are then
  // solved as if it did not exist. Its cofactor comes out as 1, which is no measure of its
  // precision.
  void HoldAtZero(unsigned unknown) {
    for (unsigned i = 0; i < kResectionUnknowns; ++i) {
      matrix.SetAt(i, unknown, 0);
      matrix.SetAt(unknown, i, 0);
    }
    matrix.SetAt(unknown, unknown, 1);
    rightSide[unknown] = 0;
  }

  [[nodiscard]] std::optional<ResectionAdjustment> Solve() const {
    CMatrix inverse = matrix;
    if (std::abs(matrix.Determinant()) < kSingularDeterminant || !inverse.Inverse()) return std::nullopt;
    ResectionAdjustment adjustment;
    for (unsigned i = 0; i < kResectionUnknowns; ++i) {
      adjustment.cofactors[i] = inverse.GetAt(i, i);
      for (unsigned j = 0; j < kResectionUnknowns; ++j) adjustment.unknowns[i] += inverse.GetAt(j, i) * rightSide[j];
    }
    return adjustment;
  }

  CMatrix matrix{kResectionUnknowns};
  ResectionVector rightSide{};
};

}  // namespace

/// One shot, beside the line that the present coordinates give.
struct ResectionEquations::Sight {
  // All but the line are references, so a sight must not outlive the loop pass in Linearise that
  // makes it.
  const CShotData& shot;
  const CSmartTarget& target;
  const CLocation& station;
  const CLocation& point;
  Inverse line;
};

// With weight 4, misclosure 0.03 and a row product of 0.01 the result is 4 * 0.02² = 0.0016.
double ResectionRow::WeightedSquaredResidual(const ResectionVector& unknowns) const {
  return weight *
         Squared(misclosure - std::inner_product(coefficients.begin(), coefficients.end(), unknowns.begin(), 0.0));
}

ResectionEquations::ResectionEquations(const StationSetupParameterBlock& setup, const ObservationPrecisions& precisions,
                                       const GridScaling* scaling)
    : m_setup(setup), m_precisions(WithoutZeros(precisions)), m_scaling(scaling) {}

std::vector<ResectionRow> ResectionEquations::Linearise(std::span<const ResectionEngineDataV2> observations,
                                                        const CLocation& station) {
  std::vector<ResectionRow> rows;
  const auto add = [&](const std::optional<ResectionRow>& row) {
    if (row) rows.push_back(*row);
  };
  for (const ResectionEngineDataV2& observation : observations) {
    const CLocation point = observation.GetLocation();
    const Inverse line = station.InverseTo(point);
    for (const CRepSet* set : observation.CountingSets()) {
      for (const CShotData* shot : {&set->m_foresightFace1, &set->m_foresightFace2}) {
        const Sight sight{*shot, observation.m_target, station, point, line};
        // Both rows use the sine and cosine of the line, so a line without a direction gives
        // neither.
        if (observation.m_useHorizontal && IsSet(line.direction)) {
          add(DistanceRow(sight));
          add(DirectionRow(sight));
        }
        if (observation.m_useVertical && station.HasElevation() && point.HasElevation()) add(HeightRow(sight));
      }
    }
  }
  return rows;
}

std::optional<ResectionRow> ResectionEquations::DistanceRow(const Sight& sight) const {
  const CShotData& shot = sight.shot;
  if (!IsSet(shot.m_horizontalDistance)) return std::nullopt;
  const double slopeDistance = std::hypot(shot.m_horizontalDistance, shot.m_verticalDistance);
  const double slopeError = m_precisions.distance + m_precisions.distancePpm * kPerMillion * slopeDistance;
  // Adds the centering errors of both ends, the slope error projected onto the horizontal, and the
  // effect of a zenith angle error, which grows with the height difference. At 500 m, 0.002 m plus
  // 2 ppm makes a slope error of 0.003 m.
  const double variance = 2 * Squared(m_precisions.centering) +
                          Squared(slopeError * std::sin(shot.m_reducedZenithAngle)) +
                          Squared(shot.m_verticalDistance * m_precisions.verticalAngle);

  ResectionRow row{.misclosure = shot.m_horizontalDistance - sight.line.distance, .weight = 1 / variance};
  // Moving the station towards the point shortens the line, hence the minus signs.
  row.coefficients[kEasting] = -std::cos(sight.line.direction);
  row.coefficients[kNorthing] = -std::sin(sight.line.direction);
  return row;
}

std::optional<ResectionRow> ResectionEquations::DirectionRow(const Sight& sight) {
  if (!IsSet(sight.shot.m_reducedHorizontalAngle)) return std::nullopt;
  const auto [distance, direction] = sight.line;
  // Subtracting from a right angle turns a clockwise reading from north into an anticlockwise one
  // from east. A reading of 30° becomes 60°; against a computed direction of 50° the misclosure is
  // 10°, and the coefficient of -1 makes the orientation -10°, the reading minus the azimuth of
  // 40°.
  const double misclosure = SignedAngle(kHalfPi - sight.shot.m_reducedHorizontalAngle - direction);
  if (!m_firstDirectionMisclosure) m_firstDirectionMisclosure = misclosure;

  // After a first misclosure of 179°, one of -179° becomes 179° + 2° = 181°. Left as it was, it
  // would seem to disagree by 358°.
  ResectionRow row{
      .misclosure = *m_firstDirectionMisclosure + SignedAngle(misclosure - *m_firstDirectionMisclosure),
      .weight = 1 / (Squared(m_precisions.horizontalAngle) + 2 * Squared(m_precisions.centering / distance))};
  // A sideways move turns the line by the move over the distance: 0.01 m at 100 m is 0.0001
  // radians.
  row.coefficients[kEasting] = std::sin(direction) / distance;
  row.coefficients[kNorthing] = -std::cos(direction) / distance;
  // The unreduced zenith angle tells the face: up to 180° is face 1, beyond it face 2.
  row.coefficients[sight.shot.m_zenithAngle <= kPi ? kFace1Turn : kFace2Turn] = -1;
  return row;
}

std::optional<ResectionRow> ResectionEquations::HeightRow(const Sight& sight) const {
  const double instrumentAxis = sight.station.z + ZeroIfUnset(m_setup.m_instrumentHeight.GetHeight());
  // For a station at 100 m, instrument 1.5 m, point 103 m and target 2 m, the rise is 105 - 101.5
  // = 3.5 m. A measured 3.48 m gives a misclosure of -0.02 m, which raises the station by 0.02 m.
  const double rise = sight.point.z + ZeroIfUnset(sight.target.GetTotalHeight()) - instrumentAxis;
  if (!IsSet(sight.shot.m_verticalDistance)) return ZenithRow(sight, rise);
  return VerticalRow(sight.shot.m_verticalDistance - rise, sight.shot.m_horizontalDistance);
}

/// For a shot without a distance, whose zenith angle the reduction could not correct for curvature and refraction.
std::optional<ResectionRow> ResectionEquations::ZenithRow(const Sight& sight, double rise) const {
  if (sight.shot.m_reducedZenithAngle < kOneArcSecond || !IsSet(sight.line.direction)) return std::nullopt;
  double distance = sight.line.distance;
  // The angle was observed over the ground distance, so the grid distance is converted, or kept
  // where no conversion is available.
  if (m_scaling) distance = m_scaling->GridToGroundDistance(sight.station, distance, rise).value_or(distance);

  // The distance is taken at the sight's mean height.
  const double curvature = CurvatureAngle(distance, ZeroIfUnset(sight.station.z) + rise / 2);
  double computed = std::atan2(rise, distance);
  // Curvature lowers the sighted target and refraction lifts it again. With both flags and a
  // coefficient of 0.13, the net change is -0.87 of the curvature angle.
  if (m_setup.m_flags.testFlag(SetupFlag::EarthCurvature)) computed -= curvature;
  if (m_setup.m_flags.testFlag(SetupFlag::Refraction))
    computed += curvature * ZeroIfUnset(m_setup.m_refractionCoefficient);
  const double observed = kHalfPi - sight.shot.m_reducedZenithAngle;
  // Expressed as a height at the target, so that it can share VerticalRow with measured height
  // differences: 0.0001 radians at 200 m is 0.02 m.
  return VerticalRow(std::tan(observed - computed) * distance, distance);
}

ResectionRow ResectionEquations::VerticalRow(double misclosure, double distance) const {
  // A 10 m sight is weighted as one of 30 m, and a zero distance cannot make the weight infinite.
  const double length = std::max(distance, kShortestWeightedSight);
  ResectionRow row{.misclosure = misclosure,
                   .weight = 1 / (Squared(length * kRefractionError) + Squared(length * m_precisions.verticalAngle))};
  row.coefficients[kElevation] = -1;
  return row;
}

std::optional<ResectionAdjustment> AdjustResection(std::span<const ResectionRow> rows) {
  // Tried in order, so the full system comes first and both unknowns are held only as a last
  // resort. Without face-2 directions that unknown's row is all zeros, and the second attempt
  // takes over.
  static const std::vector<ResectionUnknown> kAttempts[] = {{}, {kFace2Turn}, {kElevation}, {kElevation, kFace2Turn}};
  const NormalEquations complete(rows);
  for (const auto& held : kAttempts) {
    // Holding overwrites the matrix, so each attempt starts from a fresh copy.
    NormalEquations equations = complete;
    for (const ResectionUnknown unknown : held) equations.HoldAtZero(unknown);
    if (const auto adjustment = equations.Solve()) return adjustment;
  }
  // Easting, northing and the face-1 orientation are never held, so rows that leave one of them
  // open end here.
  return std::nullopt;
}

}  // namespace corvane
