/*
 * Gives fixed names to the numbers that the rows' menus send as commands and to the menus
 * themselves, so that rows refer to both by name. The commands are grouped by the kind of value
 * they act on: points, angles, directions and aids to typing a number. A menu that does not vary
 * is a constant, while the angle, direction and distance menus come from functions, because their
 * choice is made at run time.
 */
#pragma once

#include "corvane/namespace.h"
#include "platform/ui/command.h"

// The commands of the input rows' menus, and the menus that several rows share.
namespace corvane {

namespace row_command {

// Points.
inline constexpr ControlId kPointFromList{33179};
inline constexpr ControlId kPointFromMap{32776};
inline constexpr ControlId kPointByDescription{32774};
inline constexpr ControlId kPointDetails{32778};
inline constexpr ControlId kShowPointOnMap{32798};
inline constexpr ControlId kNewPoint{279};
inline constexpr ControlId kMeasureGnssPoint{33454};
inline constexpr ControlId kLocationFromMap{33063};
inline constexpr ControlId kPreviewLocation{32814};
inline constexpr ControlId kElevationFromMap{32868};
inline constexpr ControlId kElevationByDescription{32869};

// Angles.
inline constexpr ControlId kAddHalfTurn{32874};
inline constexpr ControlId kAddQuarterTurn{32875};
inline constexpr ControlId kSubtractQuarterTurn{32876};
inline constexpr ControlId kAddAngle{32877};
inline constexpr ControlId kOtherSideAngle{32895};

// Directions.
inline constexpr ControlId kReverse{32844};
inline constexpr ControlId kQuarterTurnRight{32783};
inline constexpr ControlId kQuarterTurnLeft{32784};
inline constexpr ControlId kTurnRightByAngle{32786};
inline constexpr ControlId kBacksightDirection{32889};

// Entry aids.
inline constexpr ControlId kFeetAndInches{33155};
inline constexpr ControlId kCalculator{32886};
inline constexpr ControlId kPastResult{32896};
inline constexpr ControlId kGroundToGrid{32893};
inline constexpr ControlId kInstrumentOffset{33154};

}  // namespace row_command

// Being constants, these can be handed straight to a row's constructor, as the plain station rows
// do with kNumberMenu.
inline constexpr MenuId kExistingPointMenu{1800};
inline constexpr MenuId kNumberMenu{188};
inline constexpr MenuId kGradeMenu{1810};
inline constexpr MenuId kElevationMenu{1822};
inline constexpr MenuId kVerticalOffsetMenu{1826};

// These two follow the job's angle unit.
[[nodiscard]] MenuId GetAngleMenu();
[[nodiscard]] MenuId GetDirectionMenu();
// The rows with an option button call this with true whenever their option becomes a distance.
[[nodiscard]] MenuId GetDistanceMenu(bool groundToGrid);

}  // namespace corvane
