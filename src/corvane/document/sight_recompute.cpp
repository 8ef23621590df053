#include "corvane/document/sight_recompute.h"

#include <memory>

#include "corvane/setup/reading_set.h"

namespace corvane {
namespace {

using Observation = CSurveyFileRecordLevelingObservation;
using Reduced = CSurveyFileRecordLevelingReduced;

std::optional<LEV_Residual_Raw_Observation_Node> NodeOf(const Observation& reading) {
  switch (reading.m_eMethod) {
    case LevelMethod::ThreeWire:
      return LEV_Residual_Raw_Observation_Node::ThreeWire(reading.GetUpperWire(), reading.GetCentreWire(),
                                                          reading.GetLowerWire(), reading.GetStadiaConstant());
    case LevelMethod::SingleWire:
      return LEV_Residual_Raw_Observation_Node::SingleWire(reading.GetCentreWire());
    case LevelMethod::ElectronicLevel:
      return LEV_Residual_Raw_Observation_Node::Electronic(reading.GetVerticalReading(),
                                                           reading.GetHorizontalDistance());
    default:
      return std::nullopt;
  }
}

/// Adds the readings to the side of the set; false for one that cannot be reduced here.
template <class Node>
bool AddReadings(std::span<const Observation* const> readings, std::vector<std::unique_ptr<Node>>& side) {
  for (const Observation* reading : readings) {
    if (!reading || reading->IsDeleted()) continue;
    std::optional<LEV_Residual_Raw_Observation_Node> values = NodeOf(*reading);
    if (!values) return false;
    auto node = std::make_unique<Node>();
    node->reading = std::make_unique<LEV_Residual_Raw_Observation_Node>(*values);
    side.push_back(std::move(node));
  }
  return !side.empty();
}

double Sum(double first, double second) {
  return IsSet(first) && IsSet(second) ? first + second : kUnset;
}

double Difference(double first, double second) {
  return IsSet(first) && IsSet(second) ? first - second : kUnset;
}

void ReduceHeights(Reduced& sight) {
  if (sight.m_eBacksightOrForesight == LevelSight::Backsight) {
    sight.m_ComputedHeightOfInstrument = Sum(sight.m_BSEL, sight.m_VD);
  } else {
    sight.m_FSEL = Difference(sight.m_ComputedHeightOfInstrument, sight.m_VD);
  }
}

}  // namespace

std::optional<SightFigures> ReduceSightReadings(LevelSight sight, std::span<const Observation* const> readings) {
  LEV_Residual_Set set({});
  const bool foresight = sight == LevelSight::Foresight;
  if (foresight) {
    if (!AddReadings(readings, set.m_foresights) || !set.ComputeFMeans() || !set.ComputeFReadingMean()) {
      return std::nullopt;
    }
    return SightFigures{set.m_foresightReadingMeanForHeights, set.m_meanForesightDistance,
                        WorstResidualOfSide(set, true)};
  }
  if (!AddReadings(readings, set.m_backsights) || !set.ComputeBMeans() || !set.ComputeBReadingMean()) {
    return std::nullopt;
  }
  return SightFigures{set.m_backsightReadingMeanForHeights, set.m_meanBacksightDistance,
                      WorstResidualOfSide(set, false)};
}

void ApplySightFigures(Reduced& sight, const SightFigures& figures) {
  sight.m_VD = figures.reading;
  sight.m_ComputedWorstResidual = figures.worstResidual;
  if (sight.m_eBacksightOrForesight == LevelSight::Backsight) {
    sight.m_HD_BS = figures.distance;
  } else {
    sight.m_HD_FS = figures.distance;
  }
  ReduceHeights(sight);
}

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
