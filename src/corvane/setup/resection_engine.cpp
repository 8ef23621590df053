/*
 * Finds the station by repeated least squares. Solve clears the old solution, EstimateStation
 * reduces the shots without grid scale for a first position, and Iterate then linearises, adjusts
 * and moves the station until the shift is small. Summarise turns the last adjustment into
 * orientations and standard errors.
 */
#include "corvane/setup/resection_engine.h"

#include <algorithm>
#include <cmath>

#include "corvane/setup/resection_equations.h"
#include "corvane/setup/resection_start.h"

namespace corvane {
namespace {

constexpr int kMaxIterations = 15;
constexpr double kConvergedShift = 0.0001;
/// A shift of the earth's radius: the equations were as good as singular.
constexpr double kLargestShift = 6378000.0;
/// Easting, northing and the face-1 orientation.
constexpr int kHorizontalUnknowns = 3;

struct ResidualSum {
  /// The standard deviation of unit weight; unset without redundancy.
  [[nodiscard]] double UnitError(int redundancy) const {
    return redundancy > 0 ? std::sqrt(squares / redundancy) : kUnset;
  }

  double squares = 0;
  int count = 0;
};

/// Plan and height are independent, so each is scaled by its own residuals.
ResectionSolution Summarise(const CLocation& station, const ResectionAdjustment& adjustment,
                            std::span<const ResectionRow> rows) {
  // A row goes to one sum or the other by its elevation coefficient.
  ResidualSum horizontal;
  ResidualSum vertical;
  for (const ResectionRow& row : rows) {
    ResidualSum& sum = row.IsVertical() ? vertical : horizontal;
    sum.squares += row.WeightedSquaredResidual(adjustment.unknowns);
    ++sum.count;
  }
  const auto face2Directions = std::ranges::count_if(rows, &ResectionRow::IsFace2Direction);

  // Three points sighted on both faces without distances give 6 direction rows, less 3 unknowns
  // and 1 for the face-2 orientation: redundancy 2. Without vertical rows the vertical redundancy
  // is -1, which leaves the height error unset.
  ResectionSolution solution{.station = station,
                             .face1Correction = SignedAngle(adjustment.unknowns[kFace1Turn]),
                             .face2Correction = SignedAngle(adjustment.unknowns[kFace2Turn]),
                             .horizontalRedundancy = horizontal.count - kHorizontalUnknowns - (face2Directions > 0),
                             .verticalRedundancy = vertical.count - 1};
  const double planError = horizontal.UnitError(solution.horizontalRedundancy);
  const double heightError = vertical.UnitError(solution.verticalRedundancy);
  const auto errorOf = [&](ResectionUnknown unknown, double unitError) {
    // A cofactor of 0.0004 with a unit error of 1.5 gives 0.02 * 1.5 = 0.03.
    return IsSet(unitError) ? std::sqrt(adjustment.cofactors[unknown]) * unitError : kUnset;
  };
  solution.precision = {errorOf(kEasting, planError), errorOf(kNorthing, planError), errorOf(kElevation, heightError)};
  solution.face1Precision = errorOf(kFace1Turn, planError);
  // A lone face-2 direction is fitted exactly by its own orientation unknown, so it gets no
  // precision.
  if (face2Directions > 1) solution.face2Precision = errorOf(kFace2Turn, planError);
  return solution;
}

}  // namespace

void ResectionEngineV2::Reset() {
  // The assignment below resets inherited members too, so the observations are moved out first and
  // put back afterwards.
  std::vector<ResectionEngineDataV2> observations = std::move(m_observations);
  *this = {};
  m_observations = std::move(observations);
}

ResectionResult ResectionEngineV2::Solve() {
  m_solution = {};
  const std::optional<CLocation> start = EstimateStation();
  return start ? Iterate(*start) : ResectionResult::NoStartingPosition;
}

std::optional<CLocation> ResectionEngineV2::EstimateStation() {
  // The grid's scale depends on the position, which is not known yet.
  if (!m_block || !ReduceObservations(CLocation::InitNull(), nullptr)) return std::nullopt;
  std::optional<CLocation> station = EstimateStationPosition(m_observations, m_scaling);
  if (station && !m_block->m_flags.testFlag(SetupFlag::HorizontalOnly))
    station->z = EstimateStationElevation(m_observations, *station, ZeroIfUnset(GetInstrumentHeight()));
  return station;
}

ResectionResult ResectionEngineV2::Iterate(CLocation station) {
  // Made once for all rounds, because it keeps the first direction's misclosure as the reference
  // for wrapping the later ones.
  ResectionEquations equations(*m_block, m_precisions, m_scaling);
  for (int iteration = 0; iteration < kMaxIterations; ++iteration) {
    // The scale changes with the position, so the shots are reduced anew each round; without
    // scaling the reduction made for the estimate still holds.
    if (m_scaling && !ReduceObservations(station, m_scaling)) return ResectionResult::Singular;
    const std::vector<ResectionRow> rows = equations.Linearise(m_observations, station);
    const std::optional<ResectionAdjustment> adjustment = AdjustResection(rows);
    if (!adjustment) return ResectionResult::Singular;

    const ResectionVector& shift = adjustment->unknowns;
    if (std::max(std::abs(shift[kEasting]), std::abs(shift[kNorthing])) > kLargestShift)
      return ResectionResult::Singular;
    station = station.AddScaledVector(1, shift[kEasting], shift[kNorthing]);
    if (station.HasElevation()) station.z += shift[kElevation];
    // Negating the less-than makes a NaN shift count as not converged.
    if (!(std::hypot(shift[kEasting], shift[kNorthing], shift[kElevation]) < kConvergedShift)) continue;

    // Summarise takes square roots of the cofactors, so a negative one must stop here.
    if (std::ranges::min(adjustment->cofactors) < 0) return ResectionResult::NegativeVariance;
    // Brings the reduced shots into line with the final station.
    if (!ReduceObservations(station, m_scaling)) return ResectionResult::Singular;
    // The rows were formed about the station before its last shift, and the unknowns are that
    // shift, so the two belong together. Rows formed about the moved station would count the shift
    // twice.
    m_solution = Summarise(station, *adjustment, rows);
    return ResectionResult::Solved;
  }
  return ResectionResult::NotConverged;
}

}  // namespace corvane
