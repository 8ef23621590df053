#pragma once

#include <optional>
#include <span>

#include "corvane/namespace.h"
#include "jobfile/records/level_records.h"

namespace corvane {

/// What a sight's readings give by the height-of-collimation method. Metres.
struct SightFigures {
  double reading = kUnset;   ///< The mean staff reading that heights are computed from.
  double distance = kUnset;  ///< The mean sight distance; unset for single-wire readings.
  double worstResidual = kUnset;
};

/// The figures of a sight from its readings that were not withdrawn (deleted ones are). None when a reading is
/// trigonometric, which needs its target to be reduced, or when no reading is left.
[[nodiscard]] std::optional<SightFigures> ReduceSightReadings(
    LevelSight sight, std::span<const CSurveyFileRecordLevelingObservation* const> readings);

/// Gives the sight its new figures: a backsight's height of instrument and a foresight's elevation follow from them.
void ApplySightFigures(CSurveyFileRecordLevelingReduced& sight, const SightFigures& figures);

/// Gives the sight the height that the sight before it in its loop now passes on: a foresight the backsight's height
/// of instrument, a backsight the elevation of the foresight on which the line turned. False, with the sight as it
/// was, when the one does not build on the other.
bool TakePreviousSight(CSurveyFileRecordLevelingReduced& sight, const CSurveyFileRecordLevelingReduced& previous);

}  // namespace corvane
