#pragma once

// What the stake routines remember for the surveyor: what they hand to one another until the program ends, and the
// staking values that the profile keeps. Lengths are metres; a plain int that names a choice is a position in the list
// that offers it.

#include <memory>

#include <QString>

#include "corvane/namespace.h"
#include "platform/unset.h"

namespace corvane {

class CCorvaneDoc;

/// The staking values that the profile keeps.
struct StakingValues {
  bool interpolateByCrossSlope = false;  ///< Between templates; otherwise by elevation.
  int useCurbDitch = 0;
  double curbHeight = 0.0;
  double curbOffset = 0.0;
  double leftSlope = 0.0;
  double leftWidth = 0.0;
  double rightSlope = 0.0;
  double rightWidth = 0.0;
  double catchPointOffset = 0.0;
  double cutSlope = 3.0;
  double fillSlope = 3.0;
  bool coarseMode = true;
  bool showResults = true;
  bool autoAdvance = false;
  int autoAdvancePattern = 0;
  int gnssMapMode = 0;
  int mapMode = 1;
};

/// The station stepping of the station pickers of line staking, which the stake pages step back. Metres.
struct StationSteppingValues {
  double startStation = kUnset;  ///< Of the design line.
  double endStation = kUnset;
  double interval = kUnset;
  double nextStation = kUnset;  ///< The station picked, plus the interval.
  /// The station picked: taking the step back returns to it, also when the step stopped short at a junction.
  double pickedStation = kUnset;
  /// Set when the picker moves on to `nextStation`, until the step is taken back or the picker is entered again: a
  /// way back through several pages takes the step back once.
  bool steppedOn = false;
};

/// What the line-based stake setups remember of the line staked last. Directions are radians counter-clockwise from
/// grid east.
struct StakeLineValues {
  int kind = 0;  ///< 0 a polyline, 1 two points picked on the map.
  QString startPointName;
  QString secondPointName;
  double direction = 0;
  bool secondPointGiven = true;
  double startStation = 0;
  double spiralLength = kUnset;  ///< Of the spiral staked last.
};

/// What road staking remembers until the program ends. Metres; the point index is 0 for the centreline, -k and +k for
/// the k-th template point on the left and on the right.
struct RoadStakeValues {
  double autoAdvanceStart = kUnset;
  double autoAdvanceEnd = kUnset;
  int pointIndex = 0;
  bool offsetLeft = false;
  bool horizontalOffsetOn = false;
  double horizontalOffset = 0;
  bool verticalOffsetOn = false;
  double verticalOffset = 0;
};

/// What offset staking remembers until the program ends, beside the section that the profile keeps. Metres.
struct OffsetStakeValues {
  int pointKind = 1;  ///< The left edge.
  double station = kUnset;
  double startStation = kUnset;
  double interval = kUnset;
  bool horizontalOffsetOn = false;
  double horizontalOffset = 0;
  int curbShape = 0;
  double autoAdvanceStart = kUnset;
  double autoAdvanceEnd = kUnset;
};

/// What one stake routine hands to the next, for this run only.
struct StakeMemory {
  StakeLineValues stakeLine;
  StationSteppingValues stationStepping;
  QString lastStakeTargetName;  ///< The point that a stake routine stakes now.
  QString lastStakedPointName;
  QString nextStakePointName;  ///< The point that staking, or the search for the next point, goes to next.
  RoadStakeValues roadStake;
  OffsetStakeValues offsetStake;
};

/// The stake routines' memory of this run.
[[nodiscard]] StakeMemory& StakeMemoryOfTheRun();

/// Remembers the name of a stake point just stored as the job's last stored point, from which the next stake and the
/// other screens number on, and as the last staked point.
void RememberStakedPointName(CCorvaneDoc& job, const QString& name);

/// The staking values, which `RememberStakingValues` has read and written with the globals.
[[nodiscard]] StakingValues& RememberedStakingValues();
/// Has the staking values read and written with the globals, under their keys.
void RememberStakingValues();

}  // namespace corvane
