/*
 * Recomputes levelling sights from their readings and carries heights along a run of them.
 * ReduceSightReadings turns the live readings of one sight into a mean reading, a distance and a
 * worst residual, and ApplySightFigures puts these into the reduced record. TakePreviousSight
 * hands on the height from the sight before, so a run must be worked through in order, each sight
 * finished before the next takes from it. Both end in ReduceHeights, so a sight's height follows
 * from whichever input came last. IsSameSight tells whether a recomputed record really differs
 * from another.
 */
#include "corvane/document/sight_recompute.h"

#include <cmath>
#include <memory>

#include "corvane/setup/reading_set.h"
#include "corvane/setup/trig_reading.h"

namespace corvane {
namespace {

using Observation = CSurveyFileRecordLevelingObservation;
using Reduced = CSurveyFileRecordLevelingReduced;

/// A trigonometric reading as the levelling core keeps it once reduced: the reading equivalent and the distance.
std::optional<LEV_Residual_Raw_Observation_Node> TrigonometricNodeOf(const Observation& reading,
                                                                     const LevelTargetLookup& targets) {
  // Without a lookup the target cannot be found, so a trigonometric reading is refused; the other
  // methods do not use it.
  if (!targets) return std::nullopt;
  const auto pointing = LevelFaceMean(reading.GetFace1ZenithAngle(), reading.GetFace1SlopeDistance(),
                                      reading.GetFace2ZenithAngle(), reading.GetFace2SlopeDistance());
  if (!pointing) return std::nullopt;
  const auto reduced = ReduceLevelTrigObservation(targets(reading.m_Target), pointing->zenith, pointing->slopeDistance);
  if (!reduced) return std::nullopt;
  LEV_Residual_Raw_Observation_Node node;
  node.method = static_cast<std::uint32_t>(reading.m_eMethod);
  // The raw angles and slope distance are not kept in the node: these two slots carry the reduced
  // figures in their place.
  node.Slot(6) = reduced->reading;
  node.Slot(7) = reduced->horizontalDistance;
  return node;
}

std::optional<LEV_Residual_Raw_Observation_Node> NodeOf(const Observation& reading, const LevelTargetLookup& targets) {
  switch (reading.m_eMethod) {
    case LevelMethod::ThreeWire:
      return LEV_Residual_Raw_Observation_Node::ThreeWire(reading.GetUpperWire(), reading.GetCentreWire(),
                                                          reading.GetLowerWire(), reading.GetStadiaConstant());
    case LevelMethod::SingleWire:
      // A single wire supplies a reading but no distance.
      return LEV_Residual_Raw_Observation_Node::SingleWire(reading.GetCentreWire());
    case LevelMethod::ElectronicLevel:
      return LEV_Residual_Raw_Observation_Node::Electronic(reading.GetVerticalReading(),
                                                           reading.GetHorizontalDistance());
    case LevelMethod::Trigonometric:
    case LevelMethod::TrigonometricAlternating:
      return TrigonometricNodeOf(reading, targets);
    default:
      // One reading of an unknown method makes AddReadings refuse the whole sight, rather than
      // form a mean without it.
      return std::nullopt;
  }
}

/// Adds the readings to the side of the set; false for one that cannot be reduced here, and for readings of another
/// method or target than the first, which belong to no one mean.
template <class Node>
bool AddReadings(std::span<const Observation* const> readings, std::vector<std::unique_ptr<Node>>& side,
                 const LevelTargetLookup& targets) {
  const Observation* first = nullptr;
  for (const Observation* reading : readings) {
    // Deleted readings are passed over before the first is chosen, so they neither set the method
    // and target nor clash with them.
    if (!reading || reading->IsDeleted()) continue;
    if (!first) first = reading;
    if (reading->m_eMethod != first->m_eMethod || reading->m_Target != first->m_Target) return false;
    std::optional<LEV_Residual_Raw_Observation_Node> values = NodeOf(*reading, targets);
    // The side may be partly filled on failure; the caller then drops the whole set.
    if (!values) return false;
    auto node = std::make_unique<Node>();
    node->reading = std::make_unique<LEV_Residual_Raw_Observation_Node>(*values);
    side.push_back(std::move(node));
  }
  // A sight whose readings are all deleted has no mean and counts as a failure.
  return !side.empty();
}

// An unset operand makes the result unset, so a gap in a run shows as missing heights and not as
// wrong ones.
double Sum(double first, double second) {
  return IsSet(first) && IsSet(second) ? first + second : kUnset;
}

double Difference(double first, double second) {
  return IsSet(first) && IsSet(second) ? first - second : kUnset;
}

// A backsight on a point at 100.000 reading 1.500 puts the instrument at 101.500; a foresight from
// there reading 2.200 puts its point at 99.300.
void ReduceHeights(Reduced& sight) {
  if (sight.m_eBacksightOrForesight == LevelSight::Backsight) {
    sight.m_ComputedHeightOfInstrument = Sum(sight.m_BSEL, sight.m_VD);
  } else {
    sight.m_FSEL = Difference(sight.m_ComputedHeightOfInstrument, sight.m_VD);
  }
}

}  // namespace

std::optional<SightFigures> ReduceSightReadings(LevelSight sight, std::span<const Observation* const> readings,
                                                const LevelTargetLookup& targets) {
  LEV_Residual_Set set({});
  const bool foresight = sight == LevelSight::Foresight;
  if (foresight) {
    // The order matters: the readings go in first, then the means are formed, and the worst
    // residual is asked for only once they exist. The first step to fail ends the chain.
    if (!AddReadings(readings, set.m_foresights, targets) || !set.ComputeFMeans() || !set.ComputeFReadingMean()) {
      return std::nullopt;
    }
    return SightFigures{set.m_foresightReadingMeanForHeights, set.m_meanForesightDistance,
                        WorstResidualOfSide(set, true)};
  }
  if (!AddReadings(readings, set.m_backsights, targets) || !set.ComputeBMeans() || !set.ComputeBReadingMean()) {
    return std::nullopt;
  }
  return SightFigures{set.m_backsightReadingMeanForHeights, set.m_meanBacksightDistance,
                      WorstResidualOfSide(set, false)};
}

// Computed figures are compared within a tolerance, so that rounding in a recomputation does not
// pass for a change: readings of 1.2345670 and 1.2345674 are the same. Two unset values match, but
// an unset one never matches a set one. Descriptions that differ only in case also count as the
// same.
bool IsSameSight(const Reduced& sight, const Reduced& other) {
  constexpr double kResiduals = 1e-7;  // metres
  constexpr double kHeights = 1e-6;
  constexpr double kDistances = 0.001;
  const auto same = [](double a, double b, double tolerance) {
    return IsSet(a) == IsSet(b) && (!IsSet(a) || std::abs(a - b) < tolerance);
  };
  return sight.GetId() == other.GetId() && sight.m_LoopIdObserved == other.m_LoopIdObserved &&
         sight.m_eBacksightOrForesight == other.m_eBacksightOrForesight &&
         sight.m_PointObserved == other.m_PointObserved && sight.m_eShotType == other.m_eShotType &&
         sight.m_Description.compare(other.m_Description, Qt::CaseInsensitive) == 0 &&
         sight.m_ObservationList == other.m_ObservationList &&
         same(sight.m_ComputedWorstResidual, other.m_ComputedWorstResidual, kResiduals) &&
         same(sight.m_VD, other.m_VD, kHeights) &&
         same(sight.m_ComputedHeightOfInstrument, other.m_ComputedHeightOfInstrument, kHeights) &&
         same(sight.m_BSEL, other.m_BSEL, kHeights) && same(sight.m_FSEL, other.m_FSEL, kHeights) &&
         same(sight.m_HD_BS, other.m_HD_BS, kDistances) && same(sight.m_HD_FS, other.m_HD_FS, kDistances);
}

void ApplySightFigures(Reduced& sight, const SightFigures& figures) {
  sight.m_VD = figures.reading;
  sight.m_ComputedWorstResidual = figures.worstResidual;
  // Only the distance of the sight's own side is written; the other field keeps what it held.
  if (sight.m_eBacksightOrForesight == LevelSight::Backsight) {
    sight.m_HD_BS = figures.distance;
  } else {
    sight.m_HD_FS = figures.distance;
  }
  // Comes last because the heights are worked out from the m_VD set above. The starting height
  // must already be in the record, or come later through TakePreviousSight.
  ReduceHeights(sight);
}

// A foresight takes over the instrument height of the backsight before it, and a backsight takes
// the elevation that the foresight before it found: 99.300 with a backsight reading of 1.100 gives
// a new instrument height of 100.400. Two sights of the same side in a row have nothing to hand
// on; the result is then false and the record is unchanged.
bool TakePreviousSight(Reduced& sight, const Reduced& previous) {
  const LevelSight side = sight.m_eBacksightOrForesight;
  if (side == LevelSight::Foresight && previous.m_eBacksightOrForesight == LevelSight::Backsight) {
    sight.m_ComputedHeightOfInstrument = previous.m_ComputedHeightOfInstrument;
  } else if (side == LevelSight::Backsight && previous.m_eBacksightOrForesight == LevelSight::Foresight) {
    sight.m_BSEL = previous.m_FSEL;
  } else {
    return false;
  }
  ReduceHeights(sight);
  return true;
}

}  // namespace corvane
