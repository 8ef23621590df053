#pragma once

#include <optional>
#include <span>

#include "corvane/namespace.h"
#include "corvane/setup/reading_reduction.h"
#include "jobfile/records/level_records.h"

namespace corvane {

/// What a sight's readings give by the height-of-collimation method. Metres.
struct SightFigures {
  double reading = kUnset;   ///< The mean staff reading that heights are computed from.
  double distance = kUnset;  ///< The mean sight distance; unset for single-wire readings.
  double worstResidual = kUnset;
};

/// The figures of a sight from its readings that were not withdrawn (deleted ones are). A trigonometric reading is
/// reduced with the target that `targets` finds for it. None when the readings differ in method or target, when a
/// reading is trigonometric and there is no lookup, or when no reading is left.
[[nodiscard]] std::optional<SightFigures> ReduceSightReadings(
    LevelSight sight, std::span<const CSurveyFileRecordLevelingObservation* const> readings,
    const LevelTargetLookup& targets = {});

/// Whether two versions of a sight say the same, to the resolution that the levelling core works in.
[[nodiscard]] bool IsSameSight(const CSurveyFileRecordLevelingReduced& sight,
                               const CSurveyFileRecordLevelingReduced& other);

/// Gives the sight its new figures: a backsight's height of instrument and a foresight's elevation follow from them.
void ApplySightFigures(CSurveyFileRecordLevelingReduced& sight, const SightFigures& figures);

/// Gives the sight the height that the sight before it in its loop now passes on: a foresight the backsight's height
/// of instrument, a backsight the elevation of the foresight on which the line turned. False, with the sight as it
/// was, when the one does not build on the other.
bool TakePreviousSight(CSurveyFileRecordLevelingReduced& sight, const CSurveyFileRecordLevelingReduced& previous);

}  // namespace corvane
