#pragma once

#include <array>
#include <functional>
#include <optional>

#include "corvane/setup/level_loop.h"
#include "corvane/setup/level_messages.h"

namespace corvane {

class CSmartTarget;

/// Finds the target that a trigonometric reading's target record describes; null for none.
using LevelTargetLookup = std::function<const CSmartTarget*(const CDbId&)>;

/// The ten values in which a reading arrives: upper, middle and lower wire and stadia factor (a single-wire reading
/// in the middle slot), electronic reading and distance, and face-1 zenith, face-1 slope distance, face-2 zenith and
/// face-2 slope distance.
using LevelReadingValues = std::array<double, 10>;

/// The height-of-collimation reduction: readings become reading sets, and the newest set becomes a shot with its
/// height of instrument or elevation. Complaints follow the quiet-flag rule with the loop's name as the source.

[[nodiscard]] bool CheckBacksightOrForesight(const LevelComplaints& complaints, int value);
[[nodiscard]] bool CheckReadingMethod(const LevelComplaints& complaints, int value);
[[nodiscard]] bool CheckShotType(const LevelComplaints& complaints, int value);

/// One pointing as the loop keeps it.
[[nodiscard]] std::optional<LEV_LB_Raw_Observation> MakeRawReading(const LevelComplaints& complaints,
                                                                   const QString& loopName, int sight, int method,
                                                                   const LevelReadingValues& values,
                                                                   const CDbId& target);

/// Averages the loop's readings of that direction that are not yet averaged (the peg-test readings for a peg-test
/// set) into a set, appended to the loop as a backsight, foresight or peg-test set. The run's stadia factor is taken
/// from the first three-wire reading when unset. Null, with the loop unchanged, when nothing can be averaged.
LEV_Records_Other_Than_LL_node* MakeReadingSet(const LevelComplaints& complaints, CLevelLoopObject& loop,
                                               const CDbId& recordId, LevelSight sight, const QString& pointName,
                                               LevelShotType shotType, const QString& description, double& stadiaFactor,
                                               const LevelTargetLookup& targets = {});

/// Reduces the loop's newest set to a shot, appended to the loop. A backsight fixes the height of instrument from
/// the elevation (the loop's opening elevation when unset); a turning or benchmark foresight carries the elevation
/// on; a sideshot or stake takes its elevation and leaves both alone. Null when the set cannot be reduced.
LEV_Records_Other_Than_LL_node* MakeShotRecord(const LevelComplaints& complaints, CLevelLoopObject& loop,
                                               const CDbId& recordId, double& heightOfInstrument, double& elevation);

}  // namespace corvane
