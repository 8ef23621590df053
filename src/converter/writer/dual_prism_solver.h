#pragma once

#include <optional>

#include "converter/geometry/location.h"
#include "converter/namespace.h"

namespace jobfile {
struct CSurveyFileRecordConventionalDualPrismOffset;
struct CSurveyFileRecordConventionalTarget;
struct CSurveyFileRecordRepetitionObservation;
struct CSurveyFileRecordStationSetup;
}  // namespace jobfile

namespace converter {

enum class DualPrismError { None = 0, PrismsTooClose = 1, InputMissing = 2 };

/// The tip C of a pole that carries two prisms, A and B, on the line from A through B: from the two prism
/// observations, the station's and the backsight's positions, and the rod height of one of the prisms. The records are
/// borrowed. Positions are easting, northing and elevation in metres.
struct DualPrismSolver {
  /// The least distance between the prisms from which the pole's direction is taken.
  static constexpr double kShortestPrismSpacing = 0.1;

  const jobfile::CSurveyFileRecordConventionalDualPrismOffset* offset = nullptr;
  const jobfile::CSurveyFileRecordStationSetup* setup = nullptr;
  const jobfile::CSurveyFileRecordRepetitionObservation* prismA = nullptr;
  const jobfile::CSurveyFileRecordRepetitionObservation* prismB = nullptr;
  const jobfile::CSurveyFileRecordConventionalTarget* targetA = nullptr;
  const jobfile::CSurveyFileRecordConventionalTarget* targetB = nullptr;
  CLocation station;
  /// Used only when the setup has no backsight azimuth.
  CLocation backsight;

  CLocation positionA;
  CLocation positionB;
  CLocation positionC;
  DualPrismError error = DualPrismError::None;
};

/// Clears the inputs and results.
void InitDualPrismSolver(DualPrismSolver& solver);
/// False when an input is missing, a prism has no position, neither rod height is known, or the prisms are too close.
[[nodiscard]] bool SolveDualPrism(DualPrismSolver& solver);

struct DualPrismLengths {
  std::optional<double> prismToPrism;  ///< From A to B.
  std::optional<double> prismToTip;    ///< From B to C.
};
/// The slope distances between the solved positions; a distance is missing when either of its points has no elevation.
[[nodiscard]] DualPrismLengths DualPrismDistances(const DualPrismSolver& solver);

}  // namespace converter
