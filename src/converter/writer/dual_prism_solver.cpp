/*
 * Finds the tip of a two-prism pole by extending the line through both prisms. InitDualPrismSolver
 * comes first, then the caller fills in the records and positions; SolveDualPrism reduces each
 * shot to a prism position and extends the line from A through B by the known rod height.
 * DualPrismDistances then reads lengths from the solved positions. The three share the solver
 * struct, and a failed solve leaves its positions untouched.
 */
#include "converter/writer/dual_prism_solver.h"

#include <cmath>
#include <numbers>

#include "converter/geometry/observation_reduction.h"
#include "framework/angles.h"
#include "jobfile/records/observation_records.h"
#include "jobfile/records/setup_records.h"

namespace converter {
namespace {

double Normalized(double angle) {
  return mod2PI(angle);
}

CLocation Unplaced() {
  CLocation location;
  // The unset elevation marks the location as not solved, which DualPrismDistances relies on; the
  // zeros are no real coordinates.
  location.Assign(0, 0, kUnset);
  return location;
}

/// The height of the instrument's axis above the mark; an unknown height counts as none.
double AxisHeight(const CSurveyFileRecordStationSetup& setup) {
  const double measured = setup.m_heightOfInstrumentMeasured;
  const double radius = setup.m_heightOfInstrumentInstrumentRadius;
  const double slant = setup.m_heightOfInstrumentInstrumentSlantOffset;
  double height = measured;
  // Without both radius and offset the slant height cannot be reduced, and the measured value is
  // used as it stands.
  if (setup.m_heightOfInstrumentMeasureMethod == HeightMethod::BottomNotch && IsSet(radius) && IsSet(slant)) {
    height = std::sqrt(measured * measured - radius * radius) + slant;
  }
  return IsSet(height) ? height : 0.0;
}

double BacksightDirection(const DualPrismSolver& solver) {
  if (IsSet(solver.setup->m_backsightAzimuth)) return solver.setup->m_backsightAzimuth;
  const double east = solver.backsight.easting - solver.station.easting;
  const double north = solver.backsight.northing - solver.station.northing;
  // The arguments give an angle counter-clockwise from east, the convention in which PrismPosition
  // takes its cosine for easting and its sine for northing.
  return Normalized(std::atan2(north, east));
}

/// The prism's position from the station, or nothing when the shot has no horizontal distance.
std::optional<CLocation> PrismPosition(const DualPrismSolver& solver,
                                       const CSurveyFileRecordRepetitionObservation& shot,
                                       const CSurveyFileRecordConventionalTarget& target) {
  const CSurveyFileRecordStationSetup& setup = *solver.setup;
  CObservationReduction reduction;
  reduction.m_rawHorizontalAngle = shot.m_angleRight;
  reduction.m_rawZenithAngle = shot.m_zenithAngle;
  reduction.m_rawSlopeDistance = shot.m_slopeDistance;
  reduction.m_prismConstant = target.m_prismConstant;
  reduction.m_targetKind = target.m_prismType;
  reduction.m_curvatureAndRefraction = setup.m_setupFlags.testFlag(SetupFlag::EarthCurvature);
  reduction.m_refractionCoefficient = setup.m_earthRefractionCorrectionFactor;
  // The correction is passed on only when the setup asks for it; otherwise the reduction keeps its
  // initial value.
  if (setup.m_setupFlags.testFlag(SetupFlag::ApplyPpm)) reduction.m_ppm = setup.m_ppmFactor;
  reduction.Reduce();
  if (!IsSet(reduction.m_horizontalDistance)) return std::nullopt;

  // Angles to the right turn clockwise while directions turn counter-clockwise, hence the minus.
  // With a circle correction of 0 and the backsight due north (90°), an angle of 30° gives
  // direction 60°, east of north.
  const double direction =
      Normalized(setup.GetCorrectedInstrumentCircle() + BacksightDirection(solver) - reduction.m_horizontalAngle);
  CLocation position;
  // The rod height is not subtracted, so this is the prism itself and not the point below it.
  // Without a station elevation the plan position is still given.
  position.Assign(solver.station.easting + reduction.m_horizontalDistance * std::cos(direction),
                  solver.station.northing + reduction.m_horizontalDistance * std::sin(direction),
                  IsSet(solver.station.elevation)
                      ? solver.station.elevation + reduction.m_verticalDistance + AxisHeight(setup)
                      : kUnset);
  return position;
}

double SlopeDistance(const CLocation& from, const CLocation& to) {
  return std::sqrt(std::pow(to.easting - from.easting, 2) + std::pow(to.northing - from.northing, 2) +
                   std::pow(to.elevation - from.elevation, 2));
}

}  // namespace

void InitDualPrismSolver(DualPrismSolver& solver) {
  // Clears the borrowed record pointers and the error too, so it must run before the inputs are
  // set, and again before the solver is reused: SolveDualPrism never resets the error.
  solver = DualPrismSolver{};
  solver.station = solver.backsight = Unplaced();
  solver.positionA = solver.positionB = solver.positionC = Unplaced();
}

// Source: the pole's tip lies on the line through both prisms, at the known rod height below the prism it belongs to.
bool SolveDualPrism(DualPrismSolver& solver) {
  if (!solver.offset || !solver.setup || !solver.prismA || !solver.prismB || !solver.targetA || !solver.targetB) {
    solver.error = DualPrismError::InputMissing;
    return false;
  }
  const std::optional<CLocation> a = PrismPosition(solver, *solver.prismA, *solver.targetA);
  const std::optional<CLocation> b = PrismPosition(solver, *solver.prismB, *solver.targetB);
  // The error is left as it was here and where no single rod height is known, so callers must go
  // by the return value.
  if (!a || !b) return false;
  const double spacing = SlopeDistance(*a, *b);

  double beyondB = 0;
  // Exactly one of the two bits must be set; with both or neither, no branch below matches.
  const DualPrismFlags known =
      solver.offset->m_DualPrismOffsetFlags & (DualPrismFlag::PrismAHeightKnown | DualPrismFlag::PrismBHeightKnown);
  if (known == DualPrismFlag::PrismAHeightKnown) {
    // A's rod height runs from A to the tip, so the part between the prisms is taken off. A height
    // of 2.0 with a spacing of 0.5 leaves 1.5 beyond B.
    beyondB = solver.targetA->m_userHeightOfRod - spacing;
  } else if (known == DualPrismFlag::PrismBHeightKnown) {
    beyondB = solver.targetB->m_userHeightOfRod;
  } else {
    return false;
  }
  // Written as a negated comparison so that a NaN spacing is refused as well. It must precede the
  // division by the spacing.
  if (!(spacing >= DualPrismSolver::kShortestPrismSpacing)) {
    solver.error = DualPrismError::PrismsTooClose;
    return false;
  }

  // In units of the spacing: 1.5 beyond B at a spacing of 0.5 gives 3, so the tip lies three times
  // the step from A to B past B. A negative factor puts it back towards A.
  const double factor = beyondB / spacing;
  solver.positionA = *a;
  solver.positionB = *b;
  solver.positionC.Assign(b->easting + factor * (b->easting - a->easting),
                          b->northing + factor * (b->northing - a->northing),
                          b->elevation + factor * (b->elevation - a->elevation));
  return true;
}

DualPrismLengths DualPrismDistances(const DualPrismSolver& solver) {
  DualPrismLengths lengths;
  if (solver.positionA.IsSet3D() && solver.positionB.IsSet3D()) {
    lengths.prismToPrism = SlopeDistance(solver.positionA, solver.positionB);
  }
  // Tested apart from the first pair, so one length can be present without the other. As a
  // distance it carries no sign, even if the tip lies on A's side of B.
  if (solver.positionB.IsSet3D() && solver.positionC.IsSet3D()) {
    lengths.prismToTip = SlopeDistance(solver.positionB, solver.positionC);
  }
  return lengths;
}

}  // namespace converter
